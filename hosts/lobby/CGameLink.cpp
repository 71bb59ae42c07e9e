/*
 * Carries records between the lobby and one game client's window over an IMirreth link, and
 * reports what the client does to an IGameLinkSink. After Initialize, both Expect and
 * SetRunning(true) must have been called before a client's start record is taken; that record
 * fixes gameWnd_, the target of what Send passes on. Game packets coming in lose a 4-byte command
 * header, and table packets going out get one or are enciphered, by the expected game's style. The
 * client's close or SendLobbyClosed clears gameWnd_, and sends then do nothing until a client
 * links again.
 */
#include "CGameLink.h"

#include <cstring>
#include <vector>

#include "GameCipher.h"
#include "GameLinkRecords.h"
#include "ProcessPacket.h"

CGameLink::CGameLink(IGameLinkSink& sink) : sink_(sink) {}

CGameLink::~CGameLink() {
  if (link_ == nullptr) return;
  link_->UnInitializeLink();
  link_->Release();
}

void* CGameLink::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IMirrethSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IMirrethSink, guid, dwQueryVer);
  return nullptr;
}

bool CGameLink::Initialize() {
  link_ = static_cast<IMirreth*>(CreateMirreth(IID_IMirreth, VER_IMirreth));
  // The sink is set before the link is initialized, so no record can arrive while there is nobody
  // to take it. A failure leaves link_ set, and the destructor still releases it.
  return link_ != nullptr && link_->SetMirrethSink(static_cast<IUnknownEx*>(this)) && link_->InitializeLink();
}

HWND CGameLink::GetLinkWnd() { return link_ ? link_->GetMirrethWnd() : nullptr; }

bool CGameLink::OnProcessData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) {
  // Only the client this lobby started speaks here: the first to say it started while it
  // runs, and from then on that window alone.
  if (gameWnd_ == nullptr) {
    if (wMainCmdID != IPC_MAIN_CONTROL || wSubCmdID != IPC_SUB_CLIENT_START || !running_ || game_ == nullptr ||
        hWndSend == nullptr)
      return false;
    // Set before the callback, because the lobby answers OnGameLinked by sending records at once,
    // and Send drops them while gameWnd_ is null.
    gameWnd_ = hWndSend;
    sink_.OnGameLinked();
    return true;
  }
  if (hWndSend != gameWnd_) return false;
  const auto* data = static_cast<const BYTE*>(pData);
  if (wMainCmdID == IPC_MAIN_SOCKET && wSubCmdID == IPC_SUB_KD_SOCKET_SEND) {
    // The body starts with two WORDs, main and sub command, and the rest is the payload. With
    // wDataSize 10 the sink gets 6 bytes; with exactly 4 it gets a size of 0.
    if (wDataSize < 4) return false;
    WORD main, sub;
    std::memcpy(&main, data, 2);
    std::memcpy(&sub, data + 2, 2);
    sink_.OnGamePacket(main, sub, data + 4, static_cast<WORD>(wDataSize - 4));
    return true;
  }
  if (wMainCmdID == IPC_MAIN_CONTROL && wSubCmdID == IPC_SUB_CLIENT_CLOSE) {
    // Cleared first, so that IsLinked is already false inside OnGameClosed and nothing more is
    // sent to a closing window.
    gameWnd_ = nullptr;
    sink_.OnGameClosed();
  }
  return true;
}

void CGameLink::Send(WORD mainCmdID, WORD subCmdID, const void* data, WORD dataSize) {
  // Without a client this is a silent no-op, so callers need not ask first. It also guards link_,
  // since gameWnd_ is set only by a record that came in over the link.
  if (gameWnd_ == nullptr) return;
  link_->SendData(gameWnd_, mainCmdID, subCmdID, const_cast<void*>(data), dataSize);
}

void CGameLink::SendServerAttribute(const LogonInfo& logon, const RoomInfo& room, WORD tableID, WORD chairID) {
  tagServerAttribute attribute{};
  attribute.wTableID = tableID;
  attribute.wChairID = chairID;
  attribute.dwUserID = logon.dwUserID;
  attribute.dwUserRight = logon.dwUserRight;
  attribute.dwMasterRight = logon.dwMasterRight;
  attribute.wServerType = room.wServerType;
  attribute.wServerWord2 = room.wKindID;
  attribute.wServerWord3 = room.wChairCount;
  attribute.dwServerValue = static_cast<DWORD>(room.lCellScore);
  std::memcpy(attribute.szServerName, room.szServerName, sizeof attribute.szServerName);
  Send(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof attribute);
}

void CGameLink::SendConfigFinish() { Send(IPC_MAIN_CONFIG, IPC_SUB_CONFIG_FINISH, nullptr, 0); }

void CGameLink::SendUserCome(const RoomUser& user) {
  tagUserInfo info{};
  info.dwUserID = user.dwUserID;
  info.dwGameID = user.dwGameID;
  std::memcpy(info.szNickName, user.szNickName, sizeof info.szNickName);
  info.cbGender = user.cbGender;
  info.cbMemberOrder = user.cbMemberOrder;
  info.wTableID = user.wTableID;
  info.wChairID = user.wChairID;
  info.cbUserStatus = user.cbUserStatus;
  info.lScore = user.lScore;
  info.lGrade = user.lGrade;
  info.lInsure = user.lInsure;
  std::memcpy(info.dwCounters, user.dwCounters, sizeof user.dwCounters);
  BYTE buffer[kUserEnterFixedSize + 4 + 64];
  WORD size = WriteUserEnter(info, buffer, sizeof buffer);
  // A size of 0 from WriteUserEnter means there is no record to send.
  if (size > 0) Send(IPC_MAIN_USER, IPC_SUB_USER_COME, buffer, size);
}

void CGameLink::SendUserStatus(DWORD userID, WORD tableID, WORD chairID, BYTE status) {
  tagIpcUserStatus ipc{userID, tableID, chairID, status, {}};
  Send(IPC_MAIN_USER, IPC_SUB_USER_STATUS, &ipc, sizeof ipc);
}

void CGameLink::SendUserScore(const RoomUser& user) {
  tagIpcUserScore ipc{};
  ipc.dwUserID = user.dwUserID;
  ipc.Score.lScore = user.lScore;
  ipc.Score.lGrade = user.lGrade;
  ipc.Score.lInsure = user.lInsure;
  std::memcpy(ipc.Score.dwCounters, user.dwCounters, sizeof user.dwCounters);
  Send(IPC_MAIN_USER, IPC_SUB_USER_SCORE, &ipc, sizeof ipc);
}

void CGameLink::SendTablePacket(WORD mainCmdID, WORD subCmdID, const BYTE* data, WORD dataSize) {
  if (gameWnd_ == nullptr || game_ == nullptr) return;
  std::vector<BYTE> record;
  if (game_->style == SocketStyle::Enciphered) {
    record = EncipherGamePacket(mainCmdID, subCmdID, data, dataSize);
  } else {
    // The plain form is main command, sub command, then the data, so 10 bytes of data make a
    // record of 14.
    record.resize(4 + std::size_t{dataSize});
    std::memcpy(record.data(), &mainCmdID, 2);
    std::memcpy(record.data() + 2, &subCmdID, 2);
    // An empty packet may come with a null pointer, which memcpy must not be given even for 0
    // bytes.
    if (dataSize > 0) std::memcpy(record.data() + 4, data, dataSize);
  }
  // Checked on the full size before the cast to WORD below, where 65535 + 4 = 65539 would turn
  // into 3. A record that does not fit is dropped whole, not cut.
  if (record.empty() || record.size() > IPC_DATA_SIZE) return;
  Send(IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_RECV, record.data(), static_cast<WORD>(record.size()));
}

void CGameLink::SendLobbyClosed() {
  Send(IPC_MAIN_CONTROL, IPC_SUB_LOBBY_CLOSED, nullptr, 0);
  gameWnd_ = nullptr;
}
