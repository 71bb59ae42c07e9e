/*
 * Acts as the client end of a connection that exists just as an id: messages come in through
 * OnSocketRead and answers go out through SendToServer to the manager. A false result from
 * OnSocketRead makes the manager remove the robot, so handlers return true for what they merely
 * ignore. Place is called once per object; after that each stay runs from the logon's finish,
 * which looks up the server's user item, to RepositUserItem, which clears the stay and changes the
 * socket id. A send can end the stay before it returns, so state read earlier may be gone
 * afterwards. Timer records move between the robot's active list and a pool shared by all robots.
 */
#include "CAndroidUserItem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RoomProtocol.h"
#include "text.h"

CAndroidUserItem::TimerItemBuffer CAndroidUserItem::m_TimerItemBuffer;

CAndroidUserItem::CAndroidUserItem() = default;

CAndroidUserItem::~CAndroidUserItem() {
  // The active list holds plain pointers, so its records must go back to the shared pool before
  // the list disappears.
  KillAllTimers();
  if (m_pIAndroidGameSink) m_pIAndroidGameSink->Release();
}

void* CAndroidUserItem::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IAndroidUserItem, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IAndroidUserItem, Guid, dwQueryVer);
  return nullptr;
}

// The robot takes over the sink and releases it in its destructor; the manager pointers are just
// borrowed. Until this call the index is 0xFFFF and nothing can be sent.
void CAndroidUserItem::Place(WORD wAndroidIndex, IServerUserManager* pIServerUserManager,
                             IAndroidUserManager* pIAndroidUserManager, IAndroidGameSink* pIAndroidGameSink) {
  m_wAndroidIndex = wAndroidIndex;
  m_pIServerUserManager = pIServerUserManager;
  m_pIAndroidUserManager = pIAndroidUserManager;
  m_pIAndroidGameSink = pIAndroidGameSink;
}

// Table and chair are read from the server's user item and not from the cached fields, so they are
// current even before a status message arrives. Without a user the invalid marks are returned.
WORD CAndroidUserItem::GetTableID() { return m_pIServerUserItem ? m_pIServerUserItem->GetTableID() : INVALID_TABLE; }
WORD CAndroidUserItem::GetChairID() { return m_pIServerUserItem ? m_pIServerUserItem->GetChairID() : INVALID_CHAIR; }

bool CAndroidUserItem::PerformSaveScore(SCORE lScore) {
  // The bank move keeps the sum: what leaves the score reaches the bank.
  if (m_pIServerUserItem == nullptr || lScore <= 0 || lScore > m_pIServerUserItem->GetUserScore()) return false;
  // Saving 300 out of a score of 1000 passes -300 for the score and +300 for the bank. The checks
  // above keep the score from going below zero and stop a negative amount from reversing the
  // direction.
  return m_pIServerUserItem->ModifyUserInsure(-lScore, lScore, 0);
}

bool CAndroidUserItem::PerformTakeScore(SCORE lScore) {
  // The mirror of PerformSaveScore: here the bank balance is the upper limit, and the signs are
  // exchanged.
  if (m_pIServerUserItem == nullptr || lScore <= 0 || lScore > m_pIServerUserItem->GetUserInsure()) return false;
  return m_pIServerUserItem->ModifyUserInsure(lScore, -lScore, 0);
}

bool CAndroidUserItem::SendToServer(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  if (m_pIAndroidUserManager == nullptr) return false;
  // The socket id is built at the moment of sending, so it carries the current round. The manager
  // answers true even when the server refused the data; in that case it has already removed this
  // robot, and m_pIServerUserItem is null on return.
  return m_pIAndroidUserManager->SendDataToServer(GetSocketID(), wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CAndroidUserItem::SendSocketData(WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  if (m_pIServerUserItem == nullptr) return false;
  // The result of the send is not passed on, so true means that the robot has a user, not that the
  // data was accepted.
  SendToServer(MDM_GF_GAME, wSubCmdID, pData, wDataSize);
  return true;
}

bool CAndroidUserItem::SendUserReady(VOID* pData, WORD wDataSize) {
  // Ready makes sense just for a seated user who has not declared it yet; every other status is
  // refused without sending.
  if (m_pIServerUserItem == nullptr || m_pIServerUserItem->GetUserStatus() != US_SIT) return false;
  SendToServer(MDM_GF_FRAME, SUB_GF_USER_READY, pData, wDataSize);
  return true;
}

bool CAndroidUserItem::SendChatMessage(DWORD dwTargetUserID, LPCWSTR pszChatString, COLORREF crColor) {
  if (m_pIServerUserItem == nullptr) return false;
  CMD_GF_UserChat chat{};
  // At most 127 characters and a terminator are copied, so longer text is cut. A null text is sent
  // as an empty one.
  lstrcpynW(chat.szChatString, pszChatString ? pszChatString : u"", 128);
  // The length includes the terminator: "hi" counts as 3, and the block sent is the part before
  // the text plus 6 bytes, not the full array.
  chat.wChatLength = static_cast<WORD>(lstrlenW(chat.szChatString) + 1);
  chat.dwChatColor = crColor;
  chat.dwTargetUserID = dwTargetUserID;
  WORD size = static_cast<WORD>(offsetof(CMD_GF_UserChat, szChatString) + chat.wChatLength * sizeof(WCHAR));
  SendToServer(MDM_GF_FRAME, SUB_GF_USER_CHAT, &chat, size);
  return true;
}

bool CAndroidUserItem::SetGameTimer(UINT nTimerID, UINT nElapse) {
  // An id that is already running is restarted in place, so an id occurs at most once in the list
  // and KillGameTimer can stop at the first match.
  for (tagAndroidTimerItem* item : m_TimerItemActive) {
    if (item->dwTimerID == nTimerID) {
      item->dwSecondsLeft = nElapse;
      return true;
    }
  }
  tagAndroidTimerItem* item = nullptr;
  // A used record is taken from the pool before a new one is allocated; both of its fields are
  // overwritten below.
  if (!m_TimerItemBuffer.empty()) {
    item = m_TimerItemBuffer.back();
    m_TimerItemBuffer.pop_back();
  } else {
    item = new (std::nothrow) tagAndroidTimerItem;
    if (item == nullptr) return false;
  }
  *item = {nTimerID, nElapse};
  m_TimerItemActive.push_back(item);
  return true;
}

void CAndroidUserItem::KillAllTimers() {
  // The records are handed to the pool and not freed. Clearing the list afterwards ensures that no
  // record is in both places.
  m_TimerItemBuffer.insert(m_TimerItemBuffer.end(), m_TimerItemActive.begin(), m_TimerItemActive.end());
  m_TimerItemActive.clear();
}

bool CAndroidUserItem::KillGameTimer(UINT nTimerID) {
  // Id 0 means all timers. It answers false, the same as for an id that was not found, so the
  // result does not tell the two apart.
  if (nTimerID == 0) {
    KillAllTimers();
    return false;
  }
  auto it = std::find_if(m_TimerItemActive.begin(), m_TimerItemActive.end(),
                         [&](tagAndroidTimerItem* item) { return item->dwTimerID == nTimerID; });
  if (it == m_TimerItemActive.end()) return false;
  m_TimerItemBuffer.push_back(*it);
  m_TimerItemActive.erase(it);
  return true;
}

// Called once a second by the manager; both parameters are unused. A timer set to 3 goes to 2,
// then to 1, and fires on the third pulse, while 0 and 1 both fire on the next one.
bool CAndroidUserItem::OnTimerPulse(DWORD dwTimerID, UINT nParameter) {
  for (std::size_t i = 0; i < m_TimerItemActive.size();) {
    tagAndroidTimerItem* item = m_TimerItemActive[i];
    if (item->dwSecondsLeft > 1) {
      --item->dwSecondsLeft;
      ++i;
      continue;
    }
    // The id is copied and the record given back before the sink is called, because the sink may
    // set a timer that reuses this very record. The index stays where it is, since the erase moved
    // the next timer into that place.
    DWORD id = item->dwTimerID;
    m_TimerItemActive.erase(m_TimerItemActive.begin() + static_cast<std::ptrdiff_t>(i));
    m_TimerItemBuffer.push_back(item);
    // The sink may set or kill timers; the list is read again from where it stands.
    if (m_pIAndroidGameSink) m_pIAndroidGameSink->OnEventTimer(id);
  }
  return true;
}

bool CAndroidUserItem::OnSocketRead(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  switch (wMainCmdID) {
    case MDM_GR_LOGON:
      if (wSubCmdID == SUB_GR_LOGON_FAILURE) return OnSocketSubLogonFailure(pData, wDataSize);
      if (wSubCmdID == SUB_GR_LOGON_FINISH) return OnSocketSubLogonFinish(pData, wDataSize);
      return true;
    case MDM_GR_USER:
      if (wSubCmdID == SUB_GR_USER_STATUS) return OnSocketSubUserStatus(pData, wDataSize);
      return true;
    case MDM_GF_FRAME:
      return OnSocketFrameMessage(wSubCmdID, pData, wDataSize);
    case MDM_GF_GAME:
      return OnSocketGameMessage(wSubCmdID, pData, wDataSize);
    case MDM_CM_SYSTEM:
      if (wSubCmdID == SUB_CM_SYSTEM_MESSAGE) return OnSocketSubSystemMessage(pData, wDataSize);
      return true;
    // Unknown main commands count as handled; answering false would cost the robot its place in
    // the room.
    default:
      return true;
  }
}

bool CAndroidUserItem::OnSocketSubLogonFailure(VOID*, WORD) { return true; }

bool CAndroidUserItem::OnSocketSubLogonFinish(VOID*, WORD) {
  m_cbGameStatus = 0;
  // The server's user item exists once the logon has succeeded. If it cannot be found, false is
  // returned and the manager removes the robot.
  m_pIServerUserItem = m_pIServerUserManager ? m_pIServerUserManager->SearchUserItem(GetUserID()) : nullptr;
  if (m_pIServerUserItem == nullptr) return false;
  m_wChairID = m_pIServerUserItem->GetChairID();
  m_wTableID = m_pIServerUserItem->GetTableID();
  m_cbUserStatus = m_pIServerUserItem->GetUserStatus();
  BYTE rule[sizeof(CMD_GR_UserRule)] = {};
  SendToServer(MDM_GR_USER, SUB_GR_USER_RULE, rule, sizeof rule);
  // If the send above failed, the manager has already reset this robot and m_wTableID is
  // INVALID_TABLE, so no game is started for a stay that is over.
  if (m_wTableID != INVALID_TABLE) StartGameClient();
  return true;
}

bool CAndroidUserItem::OnSocketSubUserStatus(VOID* pData, WORD wDataSize) {
  if (pData == nullptr || wDataSize < sizeof(CMD_GR_UserStatus)) return false;
  CMD_GR_UserStatus status;
  // The block is copied because the incoming bytes need not be aligned for the structure.
  std::memcpy(&status, pData, sizeof status);
  // Status changes of other users arrive here too and are accepted without effect.
  if (status.dwUserID != GetUserID()) return true;
  m_wTableID = status.wTableID;
  m_wChairID = status.wChairID;
  m_cbUserStatus = status.cbUserStatus;
  // The game side opens and closes on the change between having a table and having none. A move
  // straight from one table to another just updates the seat fields.
  if (m_cbClientStarted != 0 && status.wTableID == INVALID_TABLE)
    CloseGameClient();
  else if (m_cbClientStarted == 0 && status.wTableID != INVALID_TABLE)
    StartGameClient();
  return true;
}

bool CAndroidUserItem::OnSocketSubSystemMessage(VOID* pData, WORD wDataSize) {
  if (pData == nullptr || wDataSize <= 4) return false;
  WORD type, length;
  std::memcpy(&type, pData, 2);
  std::memcpy(&length, static_cast<BYTE*>(pData) + 2, 2);
  // Four bytes of type and length are followed by that many two-byte characters: a length of 5
  // needs exactly 14 bytes. Any other size is refused.
  if (wDataSize != 4u + 2u * length) return false;
  // One of the two close bits is enough. The robot is reset inside this call, so nothing of its
  // state is used afterwards.
  if ((type & (SMT_CLOSE_ROOM | SMT_CLOSE_LINK)) != 0 && m_pIAndroidUserManager)
    m_pIAndroidUserManager->DeleteAndroidUserItem(GetSocketID());
  return true;
}

bool CAndroidUserItem::OnSocketGameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  if (m_pIAndroidGameSink == nullptr) return true;
  return m_pIAndroidGameSink->OnEventGameMessage(wSubCmdID, pData, wDataSize);
}

bool CAndroidUserItem::OnSocketFrameMessage(WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  // The server's own status is preferred; the cached one serves while there is no user item.
  BYTE status = m_pIServerUserItem ? m_pIServerUserItem->GetUserStatus() : m_cbUserStatus;
  switch (wSubCmdID) {
    case SUB_GF_USER_READY:
      if (status < US_READY) SendUserReady(nullptr, 0);
      return true;
    case SUB_GF_GAME_STATUS:
      if (pData == nullptr || wDataSize != sizeof(CMD_GF_GameStatus)) return false;
      // The value is kept for the scene message, which passes it to the sink, so the status
      // message has to come first.
      m_cbGameStatus = static_cast<BYTE*>(pData)[0];
      return true;
    case SUB_GF_GAME_SCENE:
      // With a sink, its answer decides whether the robot stays. Without one, the robot declares
      // itself ready so that the table can start.
      if (m_pIAndroidGameSink)
        return m_pIAndroidGameSink->OnEventSceneMessage(m_cbGameStatus, status == US_LOOKON, pData, wDataSize);
      if (status != US_READY) SendUserReady(nullptr, 0);
      return true;
    default:
      if (m_pIAndroidGameSink) return m_pIAndroidGameSink->OnEventFrameMessage(wSubCmdID, pData, wDataSize);
      return true;
  }
}

void CAndroidUserItem::StartGameClient() {
  // The flag is set before the send because a failed send resets the robot and clears it; setting
  // it afterwards would mark a removed robot as started.
  m_cbClientStarted = 1;
  CMD_GF_GameOption option{0, 0xFFFFFFFF, 0xFFFFFFFF};
  SendToServer(MDM_GF_FRAME, SUB_GF_GAME_OPTION, &option, sizeof option);
}

void CAndroidUserItem::CloseGameClient() {
  // Timers stop before the sink is reset, so none from the old game can fire into the next one.
  KillAllTimers();
  m_cbClientStarted = 0;
  m_cbGameStatus = 0;
  if (m_pIAndroidGameSink) m_pIAndroidGameSink->ResetAndroidSink();
}

// Prepares the object for another user. Clearing the parameters sets the user id to 0, so a caller
// that still needs the id must read it first. Index, managers and sink stay, because they belong
// to the object and not to the stay.
void CAndroidUserItem::RepositUserItem() {
  m_cbClientStarted = 0;
  m_cbGameStatus = 0;
  m_cbUserStatus = US_NULL;
  m_wTableID = INVALID_TABLE;
  m_wChairID = INVALID_CHAIR;
  m_pIServerUserItem = nullptr;
  m_AndroidService = {};
  m_AndroidParameter = {};
  KillAllTimers();
  // A new round changes the upper half of the socket id, so ids from the finished stay no longer
  // match. After 65535 the counter wraps to 0 and is set to 1, which keeps 0 unused.
  ++m_wRoundID;
  if (m_wRoundID == 0) m_wRoundID = 1;
  if (m_pIAndroidGameSink) m_pIAndroidGameSink->ResetAndroidSink();
}
