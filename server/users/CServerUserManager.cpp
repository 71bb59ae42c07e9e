/*
 * Moves user items between the active list and the free pool. InsertUserItem takes a pooled item
 * or makes one, fills it and indexes it by user id; DeleteUserItem puts it back. The manager owns
 * the items in both lists until its destructor releases them.
 */
#include "CServerUserManager.h"

#include <algorithm>
#include <new>

// 503 is the initial minimum of buckets, not a limit on users.
CServerUserManager::CServerUserManager() : m_UserIDMap(503) {}

CServerUserManager::~CServerUserManager() {
  for (CServerUserItem* item : m_UserItemStore) item->Release();
  for (CServerUserItem* item : m_UserItemActive) item->Release();
}

void* CServerUserManager::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IServerUserManager, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IServerUserManager, Guid, dwQueryVer);
  return nullptr;
}

// Items receive the sink when they are created, so set it before the first insert.
bool CServerUserManager::SetServerUserItemSink(IUnknownEx* pIUnknownEx) {
  if (pIUnknownEx == nullptr) {
    m_pIServerUserItemSink = nullptr;
    return true;
  }
  m_pIServerUserItemSink = QueryInterfaceOf<IServerUserItemSink>(pIUnknownEx);
  return m_pIServerUserItemSink != nullptr;
}

// Deleting a user moves later ones down by one index.
IServerUserItem* CServerUserManager::EnumUserItem(WORD wEnumIndex) {
  return wEnumIndex < m_UserItemActive.size() ? m_UserItemActive[wEnumIndex] : nullptr;
}

IServerUserItem* CServerUserManager::SearchUserItem(LPCWSTR pszNickName) {
  for (CServerUserItem* item : m_UserItemActive)
    if (item->ContrastNickName(pszNickName)) return item;
  return nullptr;
}

IServerUserItem* CServerUserManager::SearchUserItem(DWORD dwUserID) { return SearchUser(dwUserID); }

CServerUserItem* CServerUserManager::SearchUser(DWORD dwUserID) {
  auto it = m_UserIDMap.find(dwUserID);
  return it == m_UserIDMap.end() ? nullptr : it->second;
}

// Only a listed user whose status is already US_NULL can be removed.
bool CServerUserManager::DeleteUserItem(IServerUserItem* pIServerUserItem) {
  if (pIServerUserItem == nullptr || pIServerUserItem->GetUserStatus() != US_NULL) return false;
  // Read before ResetUserItem, which zeroes the id.
  DWORD userId = pIServerUserItem->GetUserID();
  auto it = std::find_if(m_UserItemActive.begin(), m_UserItemActive.end(), [&](CServerUserItem* item) {
    return static_cast<IServerUserItem*>(item) == pIServerUserItem;
  });
  if (it == m_UserItemActive.end()) return false;
  CServerUserItem* item = *it;
  item->ResetUserItem();
  m_UserItemActive.erase(it);
  auto indexed = m_UserIDMap.find(userId);
  // If two active items share an id, the index holds the later one; removing the earlier must not
  // drop that entry.
  if (indexed != m_UserIDMap.end() && indexed->second == item) m_UserIDMap.erase(indexed);
  m_UserItemStore.push_back(item);
  return true;
}

// Pools everyone without a status check or a reset; InsertUserItem resets them on reuse.
bool CServerUserManager::DeleteUserItem() {
  m_UserItemStore.insert(m_UserItemStore.end(), m_UserItemActive.begin(), m_UserItemActive.end());
  m_UserItemActive.clear();
  m_UserIDMap.clear();
  return true;
}

bool CServerUserManager::InsertUserItem(IServerUserItem** pIServerUserResult, tagUserInfo& UserInfo,
                                        tagUserInfoPlus& UserInfoPlus) {
  CServerUserItem* item = nullptr;
  if (m_UserItemStore.empty()) {
    item = new (std::nothrow) CServerUserItem();
    if (item == nullptr) return false;
    item->SetServerUserItemSink(m_pIServerUserItemSink);
  } else {
    item = m_UserItemStore.back();
    m_UserItemStore.pop_back();
    item->ResetUserItem();
  }
  item->FillUserItem(UserInfo, UserInfoPlus);
  m_UserItemActive.push_back(item);
  m_UserIDMap[UserInfo.dwUserID] = item;
  if (pIServerUserResult) *pIServerUserResult = item;
  return true;
}
