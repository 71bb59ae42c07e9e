/*
 * Turns the lobby's requests into gameserver packets on a TCP socket, and the packets that come
 * back into calls on an IServerSessionSink. Connect makes the socket on first use, and the
 * socket's link event tells the sink when a logon can be sent. Incoming packets are sorted by main
 * command: logon, config and user records are checked for size and unpacked, while frame and game
 * packets go through unread. Packets of a wrong size or an unknown command are dropped without a
 * word to the sink.
 */
#include "CServerSession.h"

#include <cstring>

#include "RoomProtocol.h"
#include "text.h"

CServerSession::CServerSession(IServerSessionSink& sink) : sink_(sink) {}

CServerSession::~CServerSession() {
  if (socket_ == nullptr) return;
  // The sink is taken off before the socket closes, so that closing cannot call back into an
  // object being destroyed or on into its owner.
  socket_->SetTCPSocketSink(nullptr);
  socket_->CloseSocket();
  socket_->Release();
}

void* CServerSession::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITCPSocketSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITCPSocketSink, guid, dwQueryVer);
  return nullptr;
}

bool CServerSession::Connect(DWORD address, WORD port) {
  // The socket is kept across connections: Close only closes it, and the next Connect uses it
  // again with the sink already set.
  if (socket_ == nullptr) {
    socket_ = static_cast<ITCPSocket*>(CreateTCPSocket(IID_ITCPSocket, VER_ITCPSocket));
    if (socket_ == nullptr) return false;
    if (!socket_->SetTCPSocketSink(static_cast<IUnknownEx*>(this))) return false;
  }
  // This tells only how the call itself went; the connection's result, with its error code,
  // reaches the sink through OnEventTCPSocketLink.
  return socket_->Connect(address, port) == ITCPSocket::kConnectSuccess;
}

namespace {

// Takes a record only when the size matches exactly, and otherwise leaves `record` unset, so
// callers must read it only after true. The bytes are copied because the packet buffer need not be
// aligned for T. T must be plain data laid out as on the wire.
template <typename T>
bool ReadRecord(const BYTE* data, WORD size, T& record) {
  if (size != sizeof(T)) return false;
  std::memcpy(&record, data, sizeof(T));
  return true;
}

}  // namespace

bool CServerSession::SendLogon(DWORD userID, const WCHAR* passwordDigest) {
  CMD_GR_LogonUserID logon;
  // Zeroed as a whole, since the struct is sent byte for byte and fields left unset would carry
  // stack contents.
  std::memset(&logon, 0, sizeof logon);
  logon.dwPlazaVersion = VERSION_PLAZA;
  logon.dwFrameVersion = VERSION_FRAME;
  logon.dwUserID = userID;
  // Room for 32 digits and a terminator. A longer digest is cut at 32 and a shorter one is padded
  // with zeros, so the fixed field is always terminated.
  WCHAR digest[33] = {};
  for (int i = 0; i < 32 && passwordDigest[i] != 0; ++i) digest[i] = passwordDigest[i];
  std::memcpy(logon.szPassword, digest, sizeof digest);
  bool sent = Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, &logon, sizeof logon);
  std::memset(digest, 0, sizeof digest);
  std::memset(&logon, 0, sizeof logon);
  return sent;
}

bool CServerSession::SendSitDown(WORD tableID, WORD chairID) {
  CMD_GR_UserSitDown sit{tableID, chairID};
  return Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, &sit, sizeof sit);
}

bool CServerSession::SendStandUp(WORD tableID, WORD chairID) {
  CMD_GR_UserStandUp stand{tableID, chairID, 1};
  return Send(MDM_GR_USER, SUB_GR_USER_STANDUP, &stand, sizeof stand);
}

bool CServerSession::SendTablePacket(WORD mainCmdID, WORD subCmdID, const void* data, WORD dataSize) {
  // The game client's packets come through here, so only frame and game commands pass; the client
  // cannot log on or change seats in the lobby's name.
  if (mainCmdID != MDM_GF_FRAME && mainCmdID != MDM_GF_GAME) return false;
  return Send(mainCmdID, subCmdID, data, dataSize);
}

bool CServerSession::Send(WORD mainCmdID, WORD subCmdID, const void* data, WORD dataSize) {
  // Before the first Connect there is no socket, and a send simply returns false.
  return socket_ != nullptr && socket_->SendData(mainCmdID, subCmdID, data, dataSize);
}

void CServerSession::Close() {
  if (socket_) socket_->CloseSocket();
}

bool CServerSession::OnEventTCPSocketLink(WORD, INT nErrorCode) {
  sink_.OnSessionLink(nErrorCode);
  return true;
}

bool CServerSession::OnEventTCPSocketShut(WORD, BYTE cbShutReason) {
  sink_.OnSessionShut(cbShutReason);
  return true;
}

bool CServerSession::OnEventTCPSocketRead(WORD, DWORD dwCommand, VOID* pData, WORD wDataSize) {
  // The main command is the low word and the sub command the high one: 0x000A0064 is main 100, sub
  // 10.
  const WORD main = LOWORD(dwCommand), sub = HIWORD(dwCommand);
  const auto* data = static_cast<const BYTE*>(pData);
  switch (main) {
    case MDM_GR_LOGON: {
      CMD_GR_LogonSuccess success;
      if (sub == SUB_GR_LOGON_SUCCESS && ReadRecord(data, wDataSize, success)) {
        sink_.OnLogonSuccess({success.dwUserID, success.dwUserRight, success.dwMasterRight});
      } else if (sub == SUB_GR_LOGON_FAILURE && wDataSize >= 4 && wDataSize <= sizeof(CMD_GR_RequestFailure)) {
        // The text may be cut short on the wire, so any size from the bare 4-byte code up to the
        // full record is taken, and the part not received stays zero.
        CMD_GR_RequestFailure failure{};
        std::memcpy(&failure, data, wDataSize);
        std::u16string text;
        WCHAR describe[128];
        std::memcpy(describe, failure.szDescribe, sizeof describe);
        // Reads only the units that arrived: 14 bytes are the code and (14 - 4) / 2 = 5 units, and
        // a bare code gives an empty text.
        for (std::size_t i = 0; i < (wDataSize - 4u) / 2 && describe[i] != 0; ++i) text += describe[i];
        sink_.OnLogonFailure(failure.lErrorCode, win32::Utf16ToUtf8(text));
      } else if (sub == SUB_GR_LOGON_FINISH) {
        sink_.OnLogonFinish();
      }
      return true;
    }
    case MDM_GR_CONFIG: {
      CMD_GR_ConfigServer config;
      if (sub == SUB_GR_CONFIG_SERVER && ReadRecord(data, wDataSize, config)) {
        RoomInfo room;
        room.wKindID = config.wKindID;
        room.wTableCount = config.wTableCount;
        room.wChairCount = config.wChairCount;
        room.wServerType = config.wServerType;
        room.lCellScore = config.lCellScore;
        std::memcpy(room.szServerName, config.szServerName, sizeof room.szServerName);
        // The name comes from the server and may fill the whole field, so the last unit is forced
        // to zero.
        room.szServerName[31] = 0;
        sink_.OnRoomInfo(room);
      }
      return true;
    }
    case MDM_GR_USER:
      OnUserPacket(sub, data, wDataSize);
      return true;
    case MDM_GF_FRAME:
    case MDM_GF_GAME:
      sink_.OnTablePacket(main, sub, data, wDataSize);
      return true;
    case MDM_CM_SYSTEM:
      // Passed on as frame message 200, so it takes the same way to the game client as the table's
      // own packets.
      if (sub == SUB_CM_SYSTEM_MESSAGE) sink_.OnTablePacket(MDM_GF_FRAME, 200, data, wDataSize);
      return true;
    default:
      return true;
  }
}

// Unpacks the user records by sub command. The fixed records must match their size exactly; one
// that does not falls through the chain and is ignored.
void CServerSession::OnUserPacket(WORD subCmdID, const BYTE* data, WORD dataSize) {
  tagUserEnter enter;
  CMD_GR_UserStatus status;
  CMD_GR_UserScore score;
  if (subCmdID == SUB_GR_USER_ENTER && ReadRecord(data, dataSize, enter)) {
    RoomUser user;
    user.dwUserID = enter.dwUserID;
    user.dwGameID = enter.dwGameID;
    std::memcpy(user.szNickName, enter.szNickName, sizeof user.szNickName);
    user.szNickName[31] = 0;
    user.cbGender = enter.cbGender;
    user.cbMemberOrder = enter.cbMemberOrder;
    user.wTableID = enter.wTableID;
    user.wChairID = enter.wChairID;
    user.cbUserStatus = enter.cbUserStatus;
    user.lScore = enter.lScore;
    user.lInsure = enter.lInsure;
    // The order win, lost, draw, flee must be the same here and in the score branch, since both
    // fill the same four counters of a user.
    const DWORD counters[4] = {enter.dwWinCount, enter.dwLostCount, enter.dwDrawCount, enter.dwFleeCount};
    std::memcpy(user.dwCounters, counters, sizeof counters);
    sink_.OnUserEnter(user);
  } else if (subCmdID == SUB_GR_USER_STATUS && ReadRecord(data, dataSize, status)) {
    sink_.OnUserStatus(status.dwUserID, status.wTableID, status.wChairID, status.cbUserStatus);
  } else if (subCmdID == SUB_GR_USER_SCORE && ReadRecord(data, dataSize, score)) {
    const tagUserScore& s = score.UserScore;
    const DWORD counters[4] = {s.dwWinCount, s.dwLostCount, s.dwDrawCount, s.dwFleeCount};
    sink_.OnUserScore(score.dwUserID, s.lScore, s.lGrade, s.lInsure, counters);
  } else if (subCmdID == SUB_GR_REQUEST_FAILURE && dataSize >= 4) {
    // Only the leading code is read; whatever follows it in the packet is not passed on.
    LONG code;
    std::memcpy(&code, data, 4);
    sink_.OnRequestFailure(code);
  }
}
