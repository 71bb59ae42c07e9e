/*
 * Turns network events, database answers, timers and user-item changes into packets, database
 * requests and calls on the tables, the match and the robots. A connection gets a binding when it
 * opens and a user item only once the database has answered its logon; later packets are looked up
 * through that binding. Bindings are keyed by the low 16 bits of the socket ID, and the full ID
 * tells an old connection from a new one in the same slot. SetEngines has to run before any event,
 * since the handlers use its pointers unchecked. A closed connection and a closing room both end
 * in LeaveRoom, which settles the user and deletes the item.
 */
#include "CAttemperEngineSink.h"

#include <cstring>

#include "CGameItemContainer.h"
#include "DataBaseRequests.h"
#include "PersonalRoomProtocol.h"
#include "RoomProtocol.h"
#include "TextCompare.h"
#include "clock.h"
#include "text.h"

namespace {

constexpr DWORD LEAVE_REASON_NORMAL = 0;
constexpr const char16_t* kRoomClosing = u"房间正在关闭，请稍后再试！";

// Unix time in whole seconds, used for both a connection's active time and a user's logon time.
DWORD Now() { return static_cast<DWORD>(win32::Clock().UnixSeconds()); }

}  // namespace

CAttemperEngineSink::CAttemperEngineSink(RoomConfig& config, tagOstrelAttrib& attrib)
    : m_Config(config), m_Attrib(attrib), m_UserItemSink(*this), m_MainServiceFrame(*this) {
  // Score, status and item changes of users reach the database and the clients through this sink,
  // so it is set before the first user can exist.
  m_ServerUserManager.SetServerUserItemSink(&m_UserItemSink);
}

CAttemperEngineSink::~CAttemperEngineSink() = default;

// Stores the pointers and nothing more; the start handler already uses m_pTimer, so this comes
// first.
void CAttemperEngineSink::SetEngines(ITCPNetworkEngine* pNetwork, IDataBaseEngine* pDataBase, ITimerEngine* pTimer) {
  m_pNetwork = pNetwork;
  m_pDataBase = pDataBase;
  m_pTimer = pTimer;
}

void* CAttemperEngineSink::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IAttemperEngineSink, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IAttemperEngineSink, Guid, dwQueryVer);
  return nullptr;
}

void* CAttemperEngineSink::UserItemSink::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IServerUserItemSink, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IServerUserItemSink, Guid, dwQueryVer);
  return nullptr;
}

void* CAttemperEngineSink::MainServiceFrame::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IMainServiceFrame, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IMainServiceFrame, Guid, dwQueryVer);
  return nullptr;
}

bool CAttemperEngineSink::OnAttemperEngineStart(IUnknownEx*) {
  // Seconds become milliseconds: 5 gives 5000. A firing handles at most one robot, so this period
  // sets how fast robots take seats or sign up.
  m_pTimer->SetTimer(IDI_ANDROID_SEAT, m_Config.robots.dwSeatSeconds * 1000, 0xFFFFFFFF, 0);
  return true;
}

bool CAttemperEngineSink::OnAttemperEngineConclude(IUnknownEx*) {
  // Whoever is still present leaves, so their visits are closed and their scores written.
  CloseRoom();
  // Comes after CloseRoom, because the status packets of leaving users still go to the remaining
  // robots through this manager.
  m_AndroidUserManager.ConcludeService();
  return true;
}

bool CAttemperEngineSink::OnEventControl(WORD wControlID, VOID*, WORD) {
  if (wControlID != CT_CLOSE_ROOM) return false;
  CloseRoom();
  return true;
}

// Ends running games, then takes everyone out through LeaveRoom. The flag goes up first: from then
// on new logons and logon answers still on their way are refused, and LeaveRoom tells the match
// that the room closed. A second call, from the conclude after a control request, finds nobody
// left.
void CAttemperEngineSink::CloseRoom() {
  m_bClosing = true;
  // A game broken off by the room's end is ended as a dismissed one, never as a flight.
  for (auto& table : m_Tables)
    if (table->IsGameRunning()) table->DismissTableGame();
  // The users are copied out first, because LeaveRoom deletes them from the manager being
  // enumerated and a walk by index could then skip some.
  std::vector<IServerUserItem*> present;
  for (WORD i = 0; IServerUserItem* user = m_ServerUserManager.EnumUserItem(i); ++i) present.push_back(user);
  for (IServerUserItem* user : present) LeaveRoom(user, LEAVE_REASON_NORMAL);
}

// Finds the slot by the low 16 bits, then compares the whole ID. If 0x00020005 has gone and
// 0x00030005 now holds slot 5, a late answer for the first finds the slot but not its own ID and
// gets nullptr.
CAttemperEngineSink::Binding* CAttemperEngineSink::BindingOf(DWORD dwSocketID) {
  auto it = m_Bindings.find(static_cast<WORD>(dwSocketID & 0xFFFF));
  if (it == m_Bindings.end() || it->second.dwSocketID != dwSocketID) return nullptr;
  return &it->second;
}

// Gives nullptr for a user without a seat. This counts on INVALID_TABLE lying past the end of
// m_Tables.
CTableFrame* CAttemperEngineSink::TableOf(IServerUserItem* pIServerUserItem) {
  WORD table = pIServerUserItem->GetTableID();
  return table < m_Tables.size() ? m_Tables[table].get() : nullptr;
}

// The one place where robots and network clients part: a robot's packet goes to the robot manager,
// any other to the network engine. The cast only suits the manager's parameter type.
bool CAttemperEngineSink::SendSocketData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData,
                                         WORD wDataSize) {
  if (IsAndroidSocket(dwSocketID))
    return m_AndroidUserManager.SendDataToClient(dwSocketID, wMainCmdID, wSubCmdID, const_cast<VOID*>(pData),
                                                 wDataSize);
  return m_pNetwork->SendData(dwSocketID, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CAttemperEngineSink::SendUserData(IServerUserItem* pIServerUserItem, WORD wMainCmdID, WORD wSubCmdID,
                                       const VOID* pData, WORD wDataSize) {
  if (pIServerUserItem == nullptr) return false;
  auto it = m_Bindings.find(pIServerUserItem->GetBindIndex());
  // The slot may have been taken by a newer connection since the user was bound, so it must still
  // point at this very user, or the packet would reach a stranger.
  if (it == m_Bindings.end() || it->second.pIServerUserItem != pIServerUserItem) return false;
  return SendSocketData(it->second.dwSocketID, wMainCmdID, wSubCmdID, pData, wDataSize);
}

// Reaches connections with a logged-on user, robots included. A null pExcept leaves nobody out,
// since bindings without a user are passed over anyway.
void CAttemperEngineSink::SendRoomData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize,
                                       IServerUserItem* pExcept) {
  // The IDs are gathered before the first send, so a send that changes m_Bindings cannot upset the
  // walk over it.
  std::vector<DWORD> sockets;
  for (auto& [index, binding] : m_Bindings)
    if (binding.pIServerUserItem != nullptr && binding.pIServerUserItem != pExcept) sockets.push_back(binding.dwSocketID);
  for (DWORD socket : sockets) SendSocketData(socket, wMainCmdID, wSubCmdID, pData, wDataSize);
}

void CAttemperEngineSink::SendRequestFailure(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, LONG lCode,
                                             const std::u16string& text) {
  CMD_GR_RequestFailure failure{};
  failure.lErrorCode = lCode;
  CopyText(failure.szDescribe, text);
  // Only the used part of the text is sent, with its terminator: for "abc", with a 4-byte LONG and
  // 2-byte WCHAR, 4 + 4 * 2 = 12 bytes.
  WORD size = static_cast<WORD>(sizeof(LONG) + (lstrlenW(failure.szDescribe) + 1) * sizeof(WCHAR));
  SendSocketData(dwSocketID, wMainCmdID, wSubCmdID, &failure, size);
}

void CAttemperEngineSink::SendSystemMessage(DWORD dwSocketID, WORD wType, const std::u16string& text) {
  CMD_CM_SystemMessage message{};
  message.wType = wType;
  CopyText(message.szString, text);
  // The length counts the terminator: "Hi" gives 3, and the packet is then 4 bytes of head plus 3
  // * 2 bytes of text, 10 in all.
  message.wLength = static_cast<WORD>(lstrlenW(message.szString) + 1);
  SendSocketData(dwSocketID, MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, &message,
                 static_cast<WORD>(4 + message.wLength * sizeof(WCHAR)));
}

// A snapshot of the user as he is now. Seat and status are part of it, so it must be built after
// the change it is meant to show.
tagUserEnter CAttemperEngineSink::UserEnterOf(IServerUserItem* u) {
  tagUserEnter enter{};
  enter.dwUserID = u->GetUserID();
  enter.dwGameID = u->GetGameID();
  CopyText(enter.szNickName, u->GetNickName());
  enter.cbGender = u->GetGender();
  enter.cbMemberOrder = u->GetMemberOrder();
  enter.wTableID = u->GetTableID();
  enter.wChairID = u->GetChairID();
  enter.cbUserStatus = u->GetUserStatus();
  enter.lScore = u->GetUserScore();
  enter.lInsure = u->GetUserInsure();
  const tagUserInfo* info = u->GetUserInfo();
  enter.dwWinCount = info->dwWinCount;
  enter.dwLostCount = info->dwLostCount;
  enter.dwDrawCount = info->dwDrawCount;
  enter.dwFleeCount = info->dwFleeCount;
  return enter;
}

// --- Connections ----------------------------------------------------------------------

bool CAttemperEngineSink::OnEventTCPNetworkBind(DWORD dwClientAddr, DWORD dwSocketID) {
  Binding binding;
  binding.dwSocketID = dwSocketID;
  binding.dwClientAddr = dwClientAddr;
  binding.dwActiveTime = Now();
  binding.pIServerUserItem = nullptr;
  // Replaces whatever the slot held. Answers meant for an earlier connection in this slot no
  // longer match the stored ID.
  m_Bindings[static_cast<WORD>(dwSocketID & 0xFFFF)] = binding;
  return true;
}

// A connection that closes while its logon is with the database has no user yet, so only the
// binding goes; OnLogonSuccess then finds no binding and closes the visit.
bool CAttemperEngineSink::OnEventTCPNetworkShut(DWORD, DWORD, DWORD dwSocketID) {
  Binding* binding = BindingOf(dwSocketID);
  if (binding == nullptr) return true;
  // Taken out now, because the erase below ends the life of the binding.
  IServerUserItem* user = binding->pIServerUserItem;
  std::memset(binding->szPassword, 0, sizeof binding->szPassword);
  // Erased before LeaveRoom, so that the packets announcing the departure are not sent to the
  // closed connection.
  m_Bindings.erase(static_cast<WORD>(dwSocketID & 0xFFFF));
  if (user != nullptr) LeaveRoom(user, LEAVE_REASON_NORMAL);
  return true;
}

// Takes a user out of match, table, database visit and manager, in that order. The item is deleted
// at the end, so callers must not use the pointer afterwards.
void CAttemperEngineSink::LeaveRoom(IServerUserItem* pIServerUserItem, DWORD dwReason) {
  // The match hears of it while seat and item are still whole, and learns whether the user quit or
  // the room closed.
  if (m_pMatch)
    m_pMatch->OnUserQuitGame(pIServerUserItem, m_bClosing ? MATCH_QUIT_ROOM_CLOSED : MATCH_QUIT_BY_USER, nullptr, 0);
  // Standing up comes before WriteVariation, so a score change it causes is still written with
  // this visit.
  if (CTableFrame* table = TableOf(pIServerUserItem)) table->StandUpUser(pIServerUserItem);
  WriteVariation(pIServerUserItem);
  DWORD userId = pIServerUserItem->GetUserID();
  auto binding = m_Bindings.find(pIServerUserItem->GetBindIndex());
  // Cleared only if the slot is still this user's; after a shut it is gone or may belong to
  // someone else. Once cleared, the status change below is no longer sent to the leaver himself.
  if (binding != m_Bindings.end() && binding->second.pIServerUserItem == pIServerUserItem)
    binding->second.pIServerUserItem = nullptr;
  // Raises the status event, which tells the rest of the room that the user has gone.
  pIServerUserItem->SetUserStatus(US_NULL, INVALID_TABLE, INVALID_CHAIR);
  // Closes the visit opened at logon, named by its in-out index. It is posted after the score
  // write, so the two requests are queued in that order.
  DBR_GR_LeaveGameServer leave{userId, pIServerUserItem->GetInoutIndex(), dwReason};
  m_pDataBase->PostDataBaseRequest(DBR_GR_LEAVE_GAME_SERVER, 0, &leave, sizeof leave);
  m_InsureWritten.erase(userId);
  m_ServerUserManager.DeleteUserItem(pIServerUserItem);
}

// Posts the score change not yet written, as a difference and not as a balance. Robots are never
// written, and with nothing pending no request is made.
void CAttemperEngineSink::WriteVariation(IServerUserItem* pIServerUserItem) {
  if (pIServerUserItem->IsAndroidUser() || !pIServerUserItem->IsVariation()) return;
  DBR_GR_WriteGameScore write{};
  write.dwUserID = pIServerUserItem->GetUserID();
  write.dwInoutIndex = pIServerUserItem->GetInoutIndex();
  tagVariationInfo variation{};
  if (!pIServerUserItem->DistillVariation(variation)) return;
  // A match played on its own score moves that score, which the match keeps; the balance
  // in the database changes only by the fee and the award.
  IMatchScoreRule* rule = QueryInterfaceOf<IMatchScoreRule>(m_pMatch);
  // Only score and revenue are zeroed: a win of 500 with 20 revenue is written as 0 and 0, while
  // the rest of the variation still goes to the database.
  if (rule != nullptr && rule->PlaysOnMatchScore()) variation.lScore = variation.lRevenue = 0;
  write.VariationInfo = variation;
  m_pDataBase->PostDataBaseRequest(DBR_GR_WRITE_GAME_SCORE, 0, &write, sizeof write);
}

// Splits the command and hands it to the handler of its main command. False means the packet is
// unacceptable and costs the client the connection; a request that is merely declined gets a
// failure packet and true.
bool CAttemperEngineSink::OnEventTCPNetworkRead(DWORD dwCommand, VOID* pData, WORD wDataSize, DWORD dwSocketID) {
  // The handlers below use BindingOf without testing for null and rely on this check.
  if (BindingOf(dwSocketID) == nullptr) return false;
  // The main command is in the low word and the sub command in the high one: 0x00030001 is main 1,
  // sub 3.
  WORD main = static_cast<WORD>(dwCommand & 0xFFFF), sub = static_cast<WORD>(dwCommand >> 16);
  switch (main) {
    case MDM_GR_LOGON:
      return OnLogon(sub, pData, wDataSize, dwSocketID);
    case MDM_GR_USER:
      return OnUser(sub, pData, wDataSize, dwSocketID);
    case MDM_GF_FRAME:
      return OnFrame(sub, pData, wDataSize, dwSocketID);
    case MDM_GF_GAME:
      return OnGame(sub, pData, wDataSize, dwSocketID);
    case MDM_GR_MATCH:
      // Match requests need a logged-on user, which is checked here; the personal-room handler
      // makes the same check itself.
      if (m_pMatch && BindingOf(dwSocketID)->pIServerUserItem)
        return m_pMatch->OnEventSocketMatch(sub, pData, wDataSize, BindingOf(dwSocketID)->pIServerUserItem, dwSocketID);
      return false;
    case MDM_GR_PERSONAL:
      if (m_pPersonal) return OnPersonal(sub, pData, wDataSize, dwSocketID);
      return false;
    default:
      return false;  // the dispatch engine tells the refusal and closes the connection
  }
}

// --- Logon ----------------------------------------------------------------------------

bool CAttemperEngineSink::OnLogon(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID) {
  if (wSubCmdID != SUB_GR_LOGON_USERID || wDataSize != sizeof(CMD_GR_LogonUserID)) return false;
  Binding* binding = BindingOf(dwSocketID);
  // One logon per connection: a second one, while the first is pending or after it succeeded, is
  // refused as a bad packet.
  if (binding->pIServerUserItem != nullptr || binding->bLogonPending) return false;
  // Worked on as a copy, so the terminators can be forced and the password wiped without touching
  // the caller's buffer.
  CMD_GR_LogonUserID logon;
  std::memcpy(&logon, pData, sizeof logon);
  // Both texts have room for 32 characters and a terminator, and may arrive without one; the
  // copies and the digest check need it.
  logon.szMachineID[32] = 0;
  logon.szPassword[32] = 0;
  bool robot = IsAndroidSocket(dwSocketID);
  // User ID 0 is refused for robots too, but only people must bring a password digest. The
  // connection stays open, so the client can try again.
  if (logon.dwUserID == 0 || (!robot && !ostrel::IsPasswordDigest(logon.szPassword))) {
    std::memset(logon.szPassword, 0, sizeof logon.szPassword);
    SendRequestFailure(dwSocketID, MDM_GR_LOGON, SUB_GR_LOGON_FAILURE, 3, u"登录数据有误，密码须为 MD5 摘要！");
    return true;
  }
  if (m_bClosing) {
    std::memset(logon.szPassword, 0, sizeof logon.szPassword);
    SendRequestFailure(dwSocketID, MDM_GR_LOGON, SUB_GR_LOGON_FAILURE, 4, kRoomClosing);
    if (robot) m_AndroidUserManager.DeleteAndroidUserItem(dwSocketID);
    return true;
  }
  // Marks an answer as awaited. OnLogonSuccess takes an answer without this mark as one for a
  // visitor who has left.
  binding->bLogonPending = true;
  if (robot) {
    // A robot is looked up by user ID alone. The socket ID goes along as the context and comes
    // back with the answer as dwContextID.
    DBR_GR_LogonAndroid request{logon.dwUserID};
    return m_pDataBase->PostDataBaseRequest(DBR_GR_LOGON_ANDROID, dwSocketID, &request, sizeof request);
  }
  DBR_GR_LogonUserID request{};
  request.dwUserID = logon.dwUserID;
  request.dwClientAddr = binding->dwClientAddr;
  lstrcpynW(request.szPassword, logon.szPassword, 33);
  lstrcpynW(request.szMachineID, logon.szMachineID, 33);
  // Kept until the answer arrives, because the user item needs it then. Success, failure and shut
  // each wipe it.
  lstrcpynW(binding->szPassword, logon.szPassword, 33);
  std::memset(logon.szPassword, 0, sizeof logon.szPassword);
  bool posted = m_pDataBase->PostDataBaseRequest(DBR_GR_LOGON_USERID, dwSocketID, &request, sizeof request);
  // Wiping right after the post relies on PostDataBaseRequest taking its own copy, as do the other
  // requests here, which are all locals.
  std::memset(request.szPassword, 0, sizeof request.szPassword);
  return posted;
}

// For logon and personal-room answers the context is the socket ID; match answers find their user
// by the ID inside the data, so they get no context.
bool CAttemperEngineSink::OnEventDataBase(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) {
  switch (wRequestID) {
    case DBO_GR_LOGON_SUCCESS:
      return OnLogonSuccess(dwContextID, pData, wDataSize);
    case DBO_GR_LOGON_FAILURE:
      return OnLogonFailure(dwContextID, pData, wDataSize);
    case DBO_GR_PERSONAL_PARAMETER:
    case DBO_GR_USER_ROOM_SCORE:
      return OnPersonalDataBase(wRequestID, dwContextID, pData, wDataSize);
    default:
      return OnMatchDataBase(wRequestID, pData, wDataSize);
  }
}

bool CAttemperEngineSink::OnLogonFailure(DWORD dwSocketID, VOID* pData, WORD wDataSize) {
  if (wDataSize != sizeof(DBO_GR_LogonFailure)) return false;
  auto* failure = static_cast<DBO_GR_LogonFailure*>(pData);
  Binding* binding = BindingOf(dwSocketID);
  // The connection has gone and nobody is left to tell, which is no error.
  if (binding == nullptr) return true;
  binding->bLogonPending = false;
  std::memset(binding->szPassword, 0, sizeof binding->szPassword);
  // The text is read up to its terminator below, so one is forced at the last place.
  failure->szDescribe[127] = 0;
  SendRequestFailure(dwSocketID, MDM_GR_LOGON, SUB_GR_LOGON_FAILURE, failure->lResultCode, failure->szDescribe);
  // The robot goes after the failure packet, since that packet is delivered through the robot
  // manager.
  if (IsAndroidSocket(dwSocketID)) m_AndroidUserManager.DeleteAndroidUserItem(dwSocketID);
  return true;
}

// The database has already opened a visit when this answer comes, so each way out without a user
// must close that visit again. The checks are made here and not at the request, because the room
// may have changed in between.
bool CAttemperEngineSink::OnLogonSuccess(DWORD dwSocketID, VOID* pData, WORD wDataSize) {
  if (wDataSize != sizeof(DBO_GR_LogonSuccess)) return false;
  DBO_GR_LogonSuccess success;
  std::memcpy(&success, pData, sizeof success);
  Binding* binding = BindingOf(dwSocketID);
  auto closeVisit = [&] {
    DBR_GR_LeaveGameServer leave{success.UserInfo.dwUserID, success.dwInoutIndex, LEAVE_REASON_NORMAL};
    m_pDataBase->PostDataBaseRequest(DBR_GR_LEAVE_GAME_SERVER, 0, &leave, sizeof leave);
  };
  // Also true when a newer connection holds the slot, since BindingOf compares the whole socket
  // ID.
  if (binding == nullptr || !binding->bLogonPending) {
    closeVisit();  // the connection left meanwhile
    return true;
  }
  binding->bLogonPending = false;
  // Needs a live binding, so it is used only after the check above. It returns true: the visit is
  // closed and the client told, but the connection stays.
  auto refuse = [&](const std::u16string& text) {
    std::memset(binding->szPassword, 0, sizeof binding->szPassword);
    closeVisit();
    SendRequestFailure(dwSocketID, MDM_GR_LOGON, SUB_GR_LOGON_FAILURE, 4, text);
    if (IsAndroidSocket(dwSocketID)) m_AndroidUserManager.DeleteAndroidUserItem(dwSocketID);
    return true;
  };
  if (m_bClosing) return refuse(kRoomClosing);
  // The same user may have come in over another connection while this logon was pending; the one
  // already present stays.
  if (m_ServerUserManager.SearchUserItem(DWORD{success.UserInfo.dwUserID}) != nullptr)
    return refuse(u"您已经在此房间中了！");
  if (success.UserInfo.lScore < m_Config.option.lMinEnterScore)
    return refuse(FormatString(u"进入房间至少需要 %I64d 游戏币！", static_cast<SCORE>(m_Config.option.lMinEnterScore)));
  // The newcomer is not counted yet: with a limit of 200 the 200th gets in at a count of 199, and
  // the next is refused.
  if (m_ServerUserManager.GetUserItemCount() >= m_Config.option.wMaxPlayer) return refuse(u"房间已满！");

  tagUserInfoPlus plus;
  // Fields not set below start as zero.
  std::memset(&plus, 0, sizeof plus);
  plus.dwLogonTime = Now();
  plus.dwInoutIndex = success.dwInoutIndex;
  // The same 16-bit key as in m_Bindings; SendUserData and LeaveRoom find the connection by it.
  plus.wBindIndex = static_cast<WORD>(dwSocketID & 0xFFFF);
  plus.dwClientAddr = binding->dwClientAddr;
  // The room can add rights to those the database gave, but not take any away.
  plus.dwUserRight = success.dwUserRight | m_Config.option.dwAttachUserRight;
  plus.dwMasterRight = success.dwMasterRight;
  plus.lRestrictScore = m_Config.option.lRestrictScore;
  plus.bAndroidUser = success.bAndroid ? 1 : 0;
  lstrcpynW(plus.szPassword, binding->szPassword, 33);
  std::memset(binding->szPassword, 0, sizeof binding->szPassword);
  IServerUserItem* user = nullptr;
  bool inserted = m_ServerUserManager.InsertUserItem(&user, success.UserInfo, plus);
  // Wiped before the result is looked at, so the refusal path leaves no copy behind either.
  std::memset(plus.szPassword, 0, sizeof plus.szPassword);
  if (!inserted) return refuse(u"服务器繁忙，请稍后再试！");
  // From here on the connection counts as logged on and receives what SendRoomData sends.
  binding->pIServerUserItem = user;
  user->GetTimeInfo()->dwEndGameTimer = plus.dwLogonTime;  // waiting since the logon
  // Nothing of this visit's insurance change has been posted yet; the score event measures against
  // this number.
  m_InsureWritten[user->GetUserID()] = 0;
  // The bag as stored; an item of an unknown model or a serial already present stays out.
  CGameItemContainer* bag = user->GetUserItemContainer();
  // Stops at 64 items even if the answer claims more.
  for (WORD i = 0; i < success.wItemCount && i < 64; ++i) {
    _stItem item = success.Items[i];
    CGameItem* built = bag->buildItem(user->GetUserID(), user->GetUserItemSequence(), item, nullptr);
    short slot = bag->getFirstEmptySlot();
    // A full bag gives a negative slot, which must be caught before the cast: -1 would become slot
    // 255. An item that finds no place is handed back to the bag, so it is not lost in memory.
    if (built != nullptr && (slot < 0 || !bag->setGameItem(static_cast<BYTE>(slot), built))) bag->freeItem(built);
  }

  // The client is told in a fixed order: its rights, the room's settings, the others present,
  // itself, and last that the logon is finished.
  CMD_GR_LogonSuccess logon{user->GetUserID(), user->GetUserRight(), user->GetMasterRight()};
  SendSocketData(dwSocketID, MDM_GR_LOGON, SUB_GR_LOGON_SUCCESS, &logon, sizeof logon);
  CMD_GR_ConfigServer config{};
  config.wServerID = m_Config.option.wServerID;
  config.wKindID = m_Config.option.wKindID;
  config.wTableCount = static_cast<WORD>(m_Tables.size());
  config.wChairCount = m_Attrib.wChairCount;
  config.wServerType = m_Config.option.wServerType;
  config.dwServerRule = m_Config.option.dwServerRule;
  config.lCellScore = m_Config.option.lCellScore;
  CopyText(config.szServerName, m_Config.option.szServerName);
  SendSocketData(dwSocketID, MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER, &config, sizeof config);
  // The newcomer sees everyone present; everyone else sees the newcomer.
  std::vector<IServerUserItem*> present;
  for (WORD i = 0; IServerUserItem* other = m_ServerUserManager.EnumUserItem(i); ++i) present.push_back(other);
  for (IServerUserItem* other : present) {
    // The newcomer is left out here, as the room-wide packet below includes him.
    if (other == user) continue;
    tagUserEnter enter = UserEnterOf(other);
    SendSocketData(dwSocketID, MDM_GR_USER, SUB_GR_USER_ENTER, &enter, sizeof enter);
  }
  // Set before the snapshot below, so that everyone sees the newcomer as free and without a seat.
  user->SetUserStatus(US_FREE, INVALID_TABLE, INVALID_CHAIR);
  tagUserEnter self = UserEnterOf(user);
  SendRoomData(MDM_GR_USER, SUB_GR_USER_ENTER, &self, sizeof self, nullptr);
  // The match comes before the finish packet, so whatever it sends on entry reaches the client as
  // part of the logon.
  if (m_pMatch) m_pMatch->OnUserEnterRoom(user);
  SendSocketData(dwSocketID, MDM_GR_LOGON, SUB_GR_LOGON_FINISH, nullptr, 0);
  return true;
}

// --- Seats, frame and game ---------------------------------------------------------------

bool CAttemperEngineSink::OnUser(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID) {
  IServerUserItem* user = BindingOf(dwSocketID)->pIServerUserItem;
  if (user == nullptr) return false;
  switch (wSubCmdID) {
    case SUB_GR_USER_RULE:
      return wDataSize == sizeof(CMD_GR_UserRule);
    case SUB_GR_USER_SITDOWN: {
      if (wDataSize != sizeof(CMD_GR_UserSitDown)) return false;
      CMD_GR_UserSitDown sit;
      std::memcpy(&sit, pData, sizeof sit);
      // In a match room a seat is asked of the match: the request signs the user up.
      if (m_pMatch) {
        // The table and chair asked for play no part here.
        m_pMatch->OnUserJoinGame(user, 0);
        return true;
      }
      if (CTableFrame* current = TableOf(user)) {
        if (current->IsGameRunning()) {
          SendRequestFailure(dwSocketID, MDM_GR_USER, SUB_GR_REQUEST_FAILURE, 1, u"游戏进行中，不能换位置！");
          return true;
        }
        // The old seat is given up before the new one is tried, so a user whose new seat is
        // refused is left without one.
        current->StandUpUser(user);
      }
      CTableFrame* table = nullptr;
      // INVALID_TABLE asks for any table and gets the first that takes someone. A number past the
      // last table leaves the pointer null and is declined below.
      if (sit.wTableID == INVALID_TABLE) {
        for (auto& t : m_Tables)
          if (t->CanSitDown()) {
            table = t.get();
            break;
          }
      } else if (sit.wTableID < m_Tables.size()) {
        table = m_Tables[sit.wTableID].get();
      }
      if (table == nullptr || !table->SitDownUser(sit.wChairID, user, nullptr, 0)) {
        // SitDownUser says only yes or no, so the reason is told from the score: with a minimum of
        // 1000, a user holding 900 is told about the coins, anyone else about the seat.
        std::u16string why = user->GetUserScore() < m_Config.option.lMinTableScore
                                 ? FormatString(u"坐下游戏至少需要 %I64d 游戏币！",
                                                static_cast<SCORE>(m_Config.option.lMinTableScore))
                                 : std::u16string(u"这个位置不能坐下，请换一个位置！");
        SendRequestFailure(dwSocketID, MDM_GR_USER, SUB_GR_REQUEST_FAILURE, 2, why);
      }
      return true;
    }
    case SUB_GR_USER_STANDUP: {
      if (wDataSize != sizeof(CMD_GR_UserStandUp)) return false;
      CTableFrame* table = TableOf(user);
      if (table == nullptr) return true;
      // Only someone who is playing is held back; a user at the same table with another status may
      // leave during the game.
      if (table->IsGameRunning() && user->GetUserStatus() == US_PLAYING) {
        SendRequestFailure(dwSocketID, MDM_GR_USER, SUB_GR_REQUEST_FAILURE, 1, u"游戏进行中，不能离开！");
        return true;
      }
      table->StandUpUser(user);
      return true;
    }
    default:
      return false;
  }
}

bool CAttemperEngineSink::OnFrame(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID) {
  IServerUserItem* user = BindingOf(dwSocketID)->pIServerUserItem;
  if (user == nullptr) return false;
  CTableFrame* table = TableOf(user);
  switch (wSubCmdID) {
    case SUB_GF_GAME_OPTION:
      if (wDataSize != sizeof(CMD_GF_GameOption)) return false;
      // A packet from a user who has just lost his seat is let pass, so that bad timing does not
      // cost him the connection.
      if (table == nullptr) return true;
      user->SetClientReady(true);
      return table->OnUserGameOption(user);
    case SUB_GF_USER_READY:
      return table == nullptr || table->OnUserReady(user);
    case SUB_GF_USER_CHAT: {
      // The head, then as many characters as its length says (terminator included) and
      // no byte more: at most 127 characters and the terminator.
      constexpr WORD head = offsetof(CMD_GF_UserChat, szChatString);
      if (wDataSize < head) return false;
      WORD length = 0;
      std::memcpy(&length, pData, sizeof length);
      // For "hi" the length is 3 and the packet must be exactly the head plus 6 bytes. Length 0
      // fails, since even an empty text counts its terminator.
      return length >= 1 && length <= sizeof(CMD_GF_UserChat::szChatString) / sizeof(WCHAR) &&
             wDataSize == head + length * sizeof(WCHAR);
    }
    default:
      return false;
  }
}

bool CAttemperEngineSink::OnGame(WORD wSubCmdID, VOID* pData, WORD wDataSize, DWORD dwSocketID) {
  IServerUserItem* user = BindingOf(dwSocketID)->pIServerUserItem;
  if (user == nullptr) return false;
  CTableFrame* table = TableOf(user);
  // As in OnFrame, a packet that comes after the user left the table is ignored; at a table, the
  // table judges it.
  if (table == nullptr) return true;
  return table->OnGameMessage(wSubCmdID, pData, wDataSize, user);
}

// --- Timers ---------------------------------------------------------------------------

bool CAttemperEngineSink::OnEventTimer(DWORD dwTimerID, DWORD dwBindParameter) {
  if (dwTimerID == IDI_ANDROID_INOUT || dwTimerID == IDI_ANDROID_PULSE)
    return m_AndroidUserManager.OnEventTimerPulse(dwTimerID, dwBindParameter);
  if (dwTimerID == IDI_ANDROID_SEAT) {
    if (m_pMatch)
      SignUpOneAndroid();
    else
      SeatOneAndroid();
    return true;
  }
  // Asked before the table ranges, so a match timer whose ID lies above IDI_TABLE_FRAME_START is
  // not taken for a table's.
  if (m_pMatch && OnMatchTimer(dwTimerID, dwBindParameter)) return true;
  if (dwTimerID >= IDI_TABLE_FRAME_START) {
    // Each table owns 256 timer IDs in a row: offset 517 is timer 5 of table 2, as 2 * 256 = 512.
    // A table number past the end falls through to false.
    DWORD table = (dwTimerID - IDI_TABLE_FRAME_START) / 256;
    if (table < m_Tables.size()) return m_Tables[table]->OnTimer((dwTimerID - IDI_TABLE_FRAME_START) % 256, dwBindParameter);
  }
  return false;
}

// Seats the first free robot, one per call. With neither robot rule set, none is seated.
void CAttemperEngineSink::SeatOneAndroid() {
  DWORD rule = m_Config.option.dwServerRule;
  if ((rule & (SR_ALLOW_ANDROID_ATTEND | SR_ALLOW_ANDROID_SIMULATE)) == 0) return;
  IServerUserItem* robot = nullptr;
  for (WORD i = 0; IServerUserItem* user = m_ServerUserManager.EnumUserItem(i); ++i)
    if (user->IsAndroidUser() && user->GetUserStatus() == US_FREE) {
      robot = user;
      break;
    }
  if (robot == nullptr) return;
  // Robots play along at tables where people sit; seat holders also take empty tables.
  CTableFrame* chosen = nullptr;
  // A table with people ends the search at once, while an empty one is only remembered. With both
  // rules set, table 0 empty and table 2 occupied, table 0 is noted first and table 2 then
  // replaces it.
  for (auto& table : m_Tables) {
    if (!table->CanSitDown()) continue;
    if ((rule & SR_ALLOW_ANDROID_ATTEND) && table->GetPeopleCount() > 0) {
      chosen = table.get();
      break;
    }
    if ((rule & SR_ALLOW_ANDROID_SIMULATE) && chosen == nullptr) chosen = table.get();
  }
  // No particular chair is asked for. A robot that is refused stays free and is a candidate again
  // at the next firing.
  if (chosen) chosen->SitDownUser(INVALID_CHAIR, robot, nullptr, 0);
}

// --- User item changes ------------------------------------------------------------------

bool CAttemperEngineSink::UserItemSink::OnEventUserItemScore(IServerUserItem* u, BYTE cbReason) {
  CAttemperEngineSink& o = m_Owner;
  if (cbReason == SCORE_REASON_INSURE && !u->IsAndroidUser()) {
    tagVariationInfo record{};
    u->QueryRecordInfo(record);
    SCORE& written = o.m_InsureWritten[u->GetUserID()];
    // The record holds a running total, so only the part not yet posted is sent. At 300 with 200
    // written, 100 is posted as an increase; if the total then falls to 250, 50 is posted as a
    // decrease.
    SCORE change = record.lInsure - written;
    if (change != 0) {
      DBR_GR_UserInsure insure{u->GetUserID(), change > 0 ? change : -change, change > 0};
      o.m_pDataBase->PostDataBaseRequest(DBR_GR_USER_INSURE, 0, &insure, sizeof insure);
      // Without this the next event would post the same amount again.
      written = record.lInsure;
    }
  } else {
    o.WriteVariation(u);
  }
  CMD_GR_UserScore score{};
  score.dwUserID = u->GetUserID();
  score.UserScore.lScore = u->GetUserScore();
  score.UserScore.lGrade = u->GetUserGrade();
  score.UserScore.lInsure = u->GetUserInsure();
  const tagUserInfo* info = u->GetUserInfo();
  score.UserScore.dwWinCount = info->dwWinCount;
  score.UserScore.dwLostCount = info->dwLostCount;
  score.UserScore.dwDrawCount = info->dwDrawCount;
  score.UserScore.dwFleeCount = info->dwFleeCount;
  score.UserScore.dwMedal = info->dwMedal;
  score.UserScore.dwExperience = info->dwExperience;
  score.UserScore.lLoveLiness = info->lLoveLiness;
  o.SendRoomData(MDM_GR_USER, SUB_GR_USER_SCORE, &score, sizeof score, nullptr);
  return true;
}

bool CAttemperEngineSink::UserItemSink::OnEventUserItemStatus(IServerUserItem* u, WORD, WORD) {
  // Clients get the new seat and status only; the former table and chair are not passed on.
  CMD_GR_UserStatus status{u->GetUserID(), u->GetTableID(), u->GetChairID(), u->GetUserStatus()};
  m_Owner.SendRoomData(MDM_GR_USER, SUB_GR_USER_STATUS, &status, sizeof status, nullptr);
  return true;
}

// Writes the item as it stands now, under the user's ID and current item sequence. Robots' items
// are not stored.
bool CAttemperEngineSink::UserItemSink::OnEventUserItemChange(IServerUserItem* u, _stItem& Item, bool, bool) {
  if (u->IsAndroidUser()) return true;
  DBR_GR_WriteUserItem write{};
  write.dwUserID = u->GetUserID();
  write.dwItemSequence = u->GetUserItemSequence();
  write.Item = Item;
  m_Owner.m_pDataBase->PostDataBaseRequest(DBR_GR_WRITE_USER_ITEM, 0, &write, sizeof write);
  return true;
}

// --- The service frame for plug-ins ------------------------------------------------------

bool CAttemperEngineSink::MainServiceFrame::SendSocketMessage(DWORD dwSocketID, LPCWSTR pszMessage, WORD wType, BOOL) {
  // A null text is sent as an empty message, since the string parameter cannot be built from null.
  m_Owner.SendSystemMessage(dwSocketID, wType, pszMessage ? pszMessage : u"");
  return true;
}

bool CAttemperEngineSink::MainServiceFrame::SendUserMessage(IServerUserItem* pIServerUserItem, LPCWSTR pszMessage,
                                                            WORD wType) {
  if (pIServerUserItem == nullptr) return false;
  auto it = m_Owner.m_Bindings.find(pIServerUserItem->GetBindIndex());
  if (it == m_Owner.m_Bindings.end()) return false;
  m_Owner.SendSystemMessage(it->second.dwSocketID, wType, pszMessage ? pszMessage : u"");
  return true;
}

bool CAttemperEngineSink::MainServiceFrame::SendUserData(IServerUserItem* pIServerUserItem, WORD wMainCmdID,
                                                         WORD wSubCmdID, VOID* pData, WORD wDataSize) {
  return m_Owner.SendUserData(pIServerUserItem, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CAttemperEngineSink::MainServiceFrame::SendRoomData(DWORD dwTarget, WORD wMainCmdID, WORD wSubCmdID, VOID* pData,
                                                         WORD wDataSize) {
  // Without one of these bits nothing is sent. Any one of them reaches the whole room, as the
  // target is not narrowed further.
  if ((dwTarget & (BG_ALL_CLIENT | BG_COMPUTER | BG_MOBILE)) == 0) return false;
  m_Owner.SendRoomData(wMainCmdID, wSubCmdID, pData, wDataSize, nullptr);
  return true;
}
