/*
 * Keeps the users of one table as pooled items, each reachable through its chair slot or the list
 * of lookers-on. Entering takes an item from the free list or creates one, fills it and places it;
 * leaving takes it out of its place and returns it to the free list. Status updates can move an
 * item between places, and a move into an occupied chair makes the occupant leave. The sink, when
 * set, is called synchronously from within these changes.
 */
#include "GameUserManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

GameUserItem::GameUserItem() {
  std::memset(&m_UserInfo, 0, sizeof(m_UserInfo));
  m_UserInfo.wTableID = INVALID_TABLE;
  m_UserInfo.wChairID = INVALID_CHAIR;
}

// The value lies 250 bytes into the packed record, which is not a multiple of 8, so it is copied
// out and not read through a cast pointer.
LONGLONG GameUserItem::GetUserScoreC() {
  LONGLONG value;
  std::memcpy(&value, m_UserInfo.cbReserved + 8, sizeof(value));
  return value;
}

GameUserManager::GameUserManager() = default;
GameUserManager::~GameUserManager() = default;

// The pointer is not owned, and null turns the notices off.
bool GameUserManager::SetUserManagerSink(IGameUserManagerSink* sink) {
  m_pSink = sink;
  return true;
}

// Lookers-on need a chair below 300 too, although they do not occupy its slot.
IGameUserItem* GameUserManager::ActiveUserItem(const tagUserInfo& user) {
  if (user.wChairID >= MAX_CHAIR) return nullptr;
  GameUserItem* item = nullptr;
  if (!m_Free.empty()) {
    item = m_Free.back();
    m_Free.pop_back();
  } else {
    auto made = std::unique_ptr<GameUserItem>(new (std::nothrow) GameUserItem());
    if (!made) return nullptr;
    item = made.get();
    // m_Owned holds every item until the manager is destroyed; the chairs, the lookers-on and the
    // free list carry plain pointers into it.
    m_Owned.push_back(std::move(made));
  }
  // Overwrites the whole record, so nothing of a reused item's former user remains.
  item->m_UserInfo = user;
  Place(item);
  if (m_pSink) m_pSink->OnUserItemEnter(item);
  return item;
}

// Expects a chair below 300 unless the user is a looker-on, since the chair is used as an index
// unchecked.
void GameUserManager::Place(GameUserItem* item) {
  if (item->m_UserInfo.cbUserStatus == US_LOOKON) {
    m_Lookon.push_back(item);
    return;
  }
  WORD chair = item->m_UserInfo.wChairID;
  // A user displaced from the chair leaves the table, told like any other.
  if (GameUserItem* former = m_Chairs[chair]; former && former != item) {
    // The slot is emptied before the notice, so a sink asking for this chair meanwhile gets null
    // and not the leaving user.
    m_Chairs[chair] = nullptr;
    Release(former);
  }
  m_Chairs[chair] = item;
}

// Searches by pointer, because UpdateUserStatus has already written the new chair and status into
// the record and these no longer tell the old place.
bool GameUserManager::Unplace(GameUserItem* item) {
  auto found = std::find(m_Lookon.begin(), m_Lookon.end(), item);
  if (found != m_Lookon.end()) {
    m_Lookon.erase(found);
    return true;
  }
  for (GameUserItem*& slot : m_Chairs) {
    if (slot == item) {
      slot = nullptr;
      return true;
    }
  }
  return false;
}

void GameUserManager::Release(GameUserItem* item) {
  m_Free.push_back(item);
  // The notice comes before the wipe, so the sink can still read who left; afterwards the item
  // holds no user.
  if (m_pSink) m_pSink->OnUserItemLeave(item);
  std::memset(&item->m_UserInfo, 0, sizeof(item->m_UserInfo));
  item->m_UserInfo.wTableID = INVALID_TABLE;
  item->m_UserInfo.wChairID = INVALID_CHAIR;
}

bool GameUserManager::DeleteUserItem(IGameUserItem* pItem) {
  auto* item = static_cast<GameUserItem*>(pItem);
  if (item == nullptr || item->m_UserInfo.wChairID >= MAX_CHAIR) return false;
  if (item->m_UserInfo.cbUserStatus == US_LOOKON) {
    auto found = std::find(m_Lookon.begin(), m_Lookon.end(), item);
    if (found == m_Lookon.end()) return false;
    m_Lookon.erase(found);
  } else {
    // An item that is not in the slot its record names is refused, so a stale pointer cannot empty
    // another user's chair.
    if (m_Chairs[item->m_UserInfo.wChairID] != item) return false;
    m_Chairs[item->m_UserInfo.wChairID] = nullptr;
  }
  Release(item);
  return true;
}

bool GameUserManager::ResetUserItems() {
  // Records are not wiped here; ActiveUserItem replaces them on reuse.
  for (GameUserItem* item : m_Lookon) m_Free.push_back(item);
  m_Lookon.clear();
  for (GameUserItem*& item : m_Chairs) {
    if (item) m_Free.push_back(item);
    item = nullptr;
  }
  return true;
}

bool GameUserManager::UpdateUserScore(IGameUserItem* pItem, const tagUserScoreBlock& score) {
  auto* item = static_cast<GameUserItem*>(pItem);
  if (item == nullptr) return false;
  tagUserInfo& info = item->m_UserInfo;
  // The old values are saved before the overwrite, because the sink gets the item with its new
  // score and the previous one beside it.
  tagUserScoreBlock previous{info.lScore, info.lGrade, info.lInsure, {}};
  std::memcpy(previous.dwCounters, info.dwCounters, sizeof(previous.dwCounters));
  info.lScore = score.lScore;
  info.lGrade = score.lGrade;
  info.lInsure = score.lInsure;
  std::memcpy(info.dwCounters, score.dwCounters, sizeof(info.dwCounters));
  if (m_pSink) m_pSink->OnUserItemScore(item, previous);
  return true;
}

bool GameUserManager::UpdateUserStatus(IGameUserItem* pItem, const tagUserStatusBlock& status) {
  auto* item = static_cast<GameUserItem*>(pItem);
  if (item == nullptr) return false;
  tagUserInfo& info = item->m_UserInfo;
  tagUserStatusBlock previous{info.wTableID, info.wChairID, info.cbUserStatus};
  info.wTableID = status.wTableID;
  info.wChairID = status.wChairID;
  info.cbUserStatus = status.cbUserStatus;
  // A user who moves changes place in the list too, so the table and later leaves find
  // it where its status says.
  bool placeable = info.cbUserStatus == US_LOOKON || info.wChairID < MAX_CHAIR;
  // Going from chair 2 to 5, or between looking on and sitting, is a move; going from US_SIT to
  // US_READY in the same chair is not.
  bool moved =
      previous.wChairID != info.wChairID || (previous.cbUserStatus == US_LOOKON) != (info.cbUserStatus == US_LOOKON);
  // Place runs only if the item was found in a chair or the list, so a freed item is not put back.
  // If the new chair was taken, its user's leave notice precedes this status notice.
  if (placeable && moved && Unplace(item)) Place(item);
  if (m_pSink) m_pSink->OnUserItemStatus(item, previous);
  return true;
}

IGameUserItem* GameUserManager::GetTableUserItem(WORD chair) { return chair < MAX_CHAIR ? m_Chairs[chair] : nullptr; }

// Chairs are tried in ascending order before the lookers-on, and the first match wins. Empty
// chairs are null and skipped.
template <typename Match>
IGameUserItem* GameUserManager::Search(Match match) {
  for (GameUserItem* item : m_Chairs)
    if (item && match(item->m_UserInfo)) return item;
  for (GameUserItem* item : m_Lookon)
    if (match(item->m_UserInfo)) return item;
  return nullptr;
}

IGameUserItem* GameUserManager::SearchUserByUserID(DWORD userID) {
  return Search([&](const tagUserInfo& u) { return u.dwUserID == userID; });
}

IGameUserItem* GameUserManager::SearchUserByGameID(DWORD gameID) {
  return Search([&](const tagUserInfo& u) { return u.dwGameID == gameID; });
}

IGameUserItem* GameUserManager::SearchUserByNickName(const WCHAR* nickname) {
  if (nickname == nullptr) return nullptr;
  std::u16string_view wanted(nickname);
  // Compares the characters exactly, so case matters.
  return Search([&](const tagUserInfo& u) { return std::u16string_view(u.szNickName) == wanted; });
}
