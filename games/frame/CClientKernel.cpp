/*
 * Turns the lobby's window messages into table state and sink calls, and packs the game's sends
 * for the way back. OnProcessMessage checks the sender and routes to OnSocket, OnConfig or OnUser;
 * user records go into m_Users, which reports back through the OnUserItem methods, and these pass
 * wrapped users to the sink. The server attribute has to arrive before the own user enters,
 * because its user id is how that user is recognised. m_hLobbyWnd decides whether there is a link
 * at all: while it is null, sends fail and incoming messages are refused.
 */
#include "CClientKernel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Cursors.h"
#include "ProcessPacket.h"

// What the game sees of one user of the table.
class CClientKernel::UserItem final : public IClientUserItem {
 public:
  UserItem(CClientKernel& kernel, IGameUserItem* item) : kernel_(kernel), item_(item) {}
  const tagUserInfo* GetUserInfo() override { return item_->GetUserInfo(); }
  DWORD GetUserID() override { return item_->GetUserID(); }
  DWORD GetGameID() override { return item_->GetGameID(); }
  const WCHAR* GetUserNickname() override { return item_->GetNickName(); }
  bool HasControlRight() override {
    // Wrap gives one wrapper per item, so comparing addresses is enough to tell the own user; a
    // master right held by this client says nothing about the others.
    return kernel_.m_pMeUserItem == this && kernel_.m_ServerAttribute.dwMasterRight != 0;
  }
  bool HasMemberRight() override { return item_->GetUserAttribB() > 0; }
  WORD GetChairID() override { return item_->GetChairID(); }
  BYTE GetUserState() override { return item_->GetUserStatus(); }
  LONGLONG GetUserScoreValue() override { return item_->GetUserScore(); }

 private:
  CClientKernel& kernel_;
  IGameUserItem* item_;
};

namespace {

// Copies instead of casting, because fields in a packed record may lie at offsets unfit for direct
// access to T.
template <typename T>
T ReadAt(const BYTE* data, std::size_t offset) {
  T value;
  std::memcpy(&value, data + offset, sizeof(T));
  return value;
}

inline constexpr WORD kSocketHeadSize = 4;
// The link record's room less the socket head.
inline constexpr WORD kMaxSocketData = IPC_DATA_SIZE - kSocketHeadSize;

}  // namespace

CClientKernel::CClientKernel() { m_Users.SetUserManagerSink(this); }

// The user manager loses its sink before the members go: m_Wrappers is destroyed ahead of m_Users,
// so a late callback would reach a map that no longer exists.
CClientKernel::~CClientKernel() {
  m_LinkWnd.UnInitializeLink();
  m_Users.SetUserManagerSink(nullptr);
}

void* CClientKernel::QueryInterface(const GUID& guid, DWORD version) {
  QUERYINTERFACE(IClientKernel, guid, version);
  QUERYINTERFACE_IUNKNOWNEX(IClientKernel, guid, version);
  return nullptr;
}

// The lobby handle is stored last, after the link window exists. A failure on the way thus leaves
// the kernel standalone, and a message arriving too early is refused.
bool CClientKernel::InitClientKernel(const std::u16string& commandLine, IClientKernelSink* sink) {
  m_pSink = sink;
  bool named = false;
  HWND lobby = LobbyWindowFromCommandLine(commandLine, &named);
  if (!named) return true;
  if (lobby == nullptr || !IsWindow(lobby)) return false;
  m_LinkWnd.SetProcessMessageSink(this);
  if (!m_LinkWnd.InitializeLink()) return false;
  m_hLobbyWnd = lobby;
  return true;
}

// The farewell needs both the link and the handle, so it is sent before they are dropped. A second
// call finds the kernel standalone and returns false.
bool CClientKernel::CloseLink() {
  if (IsStandalone()) return false;
  m_LinkWnd.SendData(m_hLobbyWnd, IPC_MAIN_CONTROL, IPC_SUB_CLIENT_CLOSE);
  m_LinkWnd.UnInitializeLink();
  m_hLobbyWnd = nullptr;
  return true;
}

bool CClientKernel::SendClientStart() {
  if (IsStandalone()) return false;
  return m_LinkWnd.SendData(m_hLobbyWnd, IPC_MAIN_CONTROL, IPC_SUB_CLIENT_START);
}

// Carries the version given to SetGameAttribute, which therefore has to be called before the
// configuration finishes; otherwise the version sent is 0.
bool CClientKernel::SendGameOption() {
  tagGameOption option{0, kGameFrameVersion, m_dwClientVersion};
  return SendSocketData(MDM_GF_FRAME, SUB_GF_GAME_OPTION, &option, sizeof(option));
}

bool CClientKernel::SetGameAttribute(WORD kindID, WORD chairCount, DWORD clientVersion, HICON icon, const WCHAR* title) {
  // The game's icon becomes the program's: the frame window shows it.
  if (icon) SetProgramIcon(icon);
  m_wKindID = kindID;
  m_wChairCount = std::min<WORD>(chairCount, MAX_CHAIR);
  m_dwClientVersion = clientVersion;
  m_Title = title ? std::u16string(title).substr(0, 31) : std::u16string();
  return true;
}

// Puts main and sub command, 2 bytes each, before the data: 8 bytes of data leave as a 12-byte
// record. Null data counts as empty whatever size is given, and data that would not fit the link
// record with its head is refused, not cut.
bool CClientKernel::SendSocketData(WORD mainCmdID, WORD subCmdID, const void* data, WORD dataSize) {
  if (IsStandalone()) return false;
  if (data == nullptr) dataSize = 0;
  if (dataSize > kMaxSocketData) return false;
  std::vector<BYTE> buffer(kSocketHeadSize + dataSize);
  std::memcpy(buffer.data(), &mainCmdID, 2);
  std::memcpy(buffer.data() + 2, &subCmdID, 2);
  if (dataSize > 0) std::memcpy(buffer.data() + kSocketHeadSize, data, dataSize);
  return m_LinkWnd.SendData(m_hLobbyWnd, IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_SEND, buffer.data(),
                            static_cast<WORD>(buffer.size()));
}

bool CClientKernel::SendUserReady(const void* data, WORD dataSize) {
  if (m_pMeUserItem == nullptr) return false;
  return SendSocketData(MDM_GF_FRAME, SUB_GF_USER_READY, data, dataSize);
}

// The record is text size in bytes, colour, sender id, then the text, at offsets 0, 2, 6 and 10.
// The size includes the terminator: "hi" gives (2 + 1) * 2 = 6 and a 16-byte record. Text beyond
// 127 units is cut.
bool CClientKernel::SendChatMessage(const WCHAR* text) {
  if (m_pMeUserItem == nullptr || text == nullptr) return false;
  std::u16string chat(text);
  if (chat.size() > 127) chat.resize(127);
  WORD textBytes = static_cast<WORD>((chat.size() + 1) * 2);
  std::vector<BYTE> buffer(10 + textBytes, 0);
  DWORD colour = 0;
  DWORD sender = m_pMeUserItem->GetUserID();
  std::memcpy(buffer.data(), &textBytes, 2);
  std::memcpy(buffer.data() + 2, &colour, 4);
  std::memcpy(buffer.data() + 6, &sender, 4);
  // The terminator is not copied; the zero-filled buffer already holds it.
  std::memcpy(buffer.data() + 10, chat.data(), chat.size() * 2);
  return SendSocketData(MDM_GF_FRAME, 10, buffer.data(), static_cast<WORD>(buffer.size()));
}

// Without an own user the client counts as looking on, so a scene that arrives before that user
// enters is reported as a looker-on's.
bool CClientKernel::IsLookonMode() { return m_pMeUserItem == nullptr || m_pMeUserItem->GetUserState() == US_LOOKON; }

WORD CClientKernel::GetMeChairID() { return m_pMeUserItem ? m_pMeUserItem->GetChairID() : INVALID_CHAIR; }

IClientUserItem* CClientKernel::GetTableUserItem(WORD chairID) {
  IGameUserItem* item = m_Users.GetTableUserItem(chairID);
  return item ? Wrap(item) : nullptr;
}

// Creates the wrapper at first sight and returns the same pointer for that item afterwards. The
// map owns the wrappers, so the game and the sink must not delete them.
IClientUserItem* CClientKernel::Wrap(IGameUserItem* item) {
  auto& wrapper = m_Wrappers[item];
  if (!wrapper) wrapper = std::make_unique<UserItem>(*this, item);
  return wrapper.get();
}

bool CClientKernel::OnProcessMessage(WORD mainCmdID, WORD subCmdID, VOID* pData, WORD dataSize, HWND hWndSend) {
  // Only the lobby that started this client speaks to it.
  if (m_hLobbyWnd == nullptr || hWndSend != m_hLobbyWnd) return false;
  const auto* data = static_cast<const BYTE*>(pData);
  switch (mainCmdID) {
    case IPC_MAIN_SOCKET:
      // A false from OnSocket, be it a malformed record or a scene refused by the sink, is
      // answered with a close request. The message itself still counts as handled.
      if (!OnSocket(subCmdID, data, dataSize) && m_pSink) m_pSink->OnKernelClose();
      return true;
    case IPC_MAIN_CONTROL:
      if (subCmdID == IPC_SUB_LOBBY_CLOSED) {
        // The link is dropped before the sink hears of it, so a CloseLink made in response sends
        // nothing to a lobby that has gone.
        m_LinkWnd.UnInitializeLink();
        m_hLobbyWnd = nullptr;
        if (m_pSink) m_pSink->OnKernelClose();
        return true;
      }
      return subCmdID == 101 || subCmdID == 200 || subCmdID == 201;
    case IPC_MAIN_CONFIG:
      return OnConfig(subCmdID, data, dataSize);
    case IPC_MAIN_USER:
      return OnUser(subCmdID, data, dataSize);
    case 5:
      return true;
    default:
      return false;
  }
}

bool CClientKernel::OnSocket(WORD subCmdID, const BYTE* data, WORD dataSize) {
  if (subCmdID != IPC_SUB_KD_SOCKET_RECV || data == nullptr || dataSize < kSocketHeadSize) return false;
  WORD main = ReadAt<WORD>(data, 0);
  WORD sub = ReadAt<WORD>(data, 2);
  const BYTE* body = data + kSocketHeadSize;
  WORD bodySize = static_cast<WORD>(dataSize - kSocketHeadSize);
  if (main == MDM_GF_FRAME) return OnFrameMessage(sub, body, bodySize);
  // A game message the game refuses is the game's business; the link goes on.
  if (main == MDM_GF_GAME && m_pSink) m_pSink->OnKernelGameMessage(sub, body, bodySize);
  return true;
}

bool CClientKernel::OnFrameMessage(WORD subCmdID, const BYTE* data, WORD dataSize) {
  switch (subCmdID) {
    case SUB_GF_GAME_STATUS:
      // One byte of status and one for whether looking on is allowed. The status is kept because
      // the scene message is handed on together with it.
      if (dataSize != 2) return false;
      m_cbGameStatus = data[0];
      m_bAllowLookon = data[1] != 0;
      return true;
    case SUB_GF_GAME_SCENE:
      return m_pSink ? m_pSink->OnKernelSceneMessage(m_cbGameStatus, IsLookonMode(), data, dataSize) : true;
    case SUB_GF_SYSTEM_MESSAGE: {
      if (dataSize < 4) return false;
      WORD type = ReadAt<WORD>(data, 0);
      WORD length = ReadAt<WORD>(data, 2);
      // The length counts 16-bit units and must match the record exactly: 5 units need 4 + 10 = 14
      // bytes. The text is then copied into a string, which adds the terminator the sink's pointer
      // needs.
      if (dataSize != 4 + 2 * length) return false;
      std::u16string text(length, u'\0');
      std::memcpy(text.data(), data + 4, 2 * length);
      if (m_pSink) m_pSink->OnKernelSystemMessage(text.c_str(), length, type);
      // This bit ends the session. The text is delivered first, then the link is closed, and last
      // the sink is told.
      if (type & 0x200) {
        m_bConfigComplete = false;
        CloseLink();
        if (m_pSink) m_pSink->OnKernelClose();
      }
      return true;
    }
    default:
      return true;
  }
}

bool CClientKernel::OnConfig(WORD subCmdID, const BYTE* data, WORD dataSize) {
  switch (subCmdID) {
    case 100:
    case 101:
    case 103:
      return true;
    case IPC_SUB_SERVER_ATTRIBUTE:
      if (dataSize != sizeof(tagServerAttribute)) return false;
      std::memcpy(&m_ServerAttribute, data, sizeof(m_ServerAttribute));
      // The name comes from outside and need not be terminated, so its last unit is forced to
      // zero.
      m_ServerAttribute.szServerName[31] = 0;
      return true;
    case IPC_SUB_CONFIG_FINISH:
      m_bConfigComplete = true;
      SendGameOption();  // the server answers with the status and the scene
      return true;
    case IPC_SUB_USER_RIGHT:
      if (dataSize < 4) return false;
      m_ServerAttribute.dwUserRight = ReadAt<DWORD>(data, 0);
      return true;
    default:
      return false;
  }
}

bool CClientKernel::OnUser(WORD subCmdID, const BYTE* data, WORD dataSize) {
  switch (subCmdID) {
    case IPC_SUB_USER_COME: {
      tagUserInfo user;
      if (!ReadUserEnter(data, dataSize, user)) return false;
      m_Users.ActiveUserItem(user);
      return true;
    }
    case IPC_SUB_USER_SCORE: {
      if (dataSize != sizeof(tagIpcUserScore)) return false;
      tagIpcUserScore score;
      std::memcpy(&score, data, sizeof(score));
      // A score for an unknown user is accepted without effect; false is kept for records of the
      // wrong size.
      if (IGameUserItem* item = m_Users.SearchUserByUserID(score.dwUserID)) m_Users.UpdateUserScore(item, score.Score);
      return true;
    }
    case IPC_SUB_USER_STATUS: {
      if (dataSize != sizeof(tagIpcUserStatus)) return false;
      tagIpcUserStatus status;
      std::memcpy(&status, data, sizeof(status));
      IGameUserItem* item = m_Users.SearchUserByUserID(status.dwUserID);
      if (item == nullptr) return true;
      // Status 0 or free means the user left the table. For anyone else one item is deleted, but
      // when it is the own user the whole table state goes.
      if (status.cbUserStatus == 0 || status.cbUserStatus == US_FREE) {
        if (m_pMeUserItem && m_pMeUserItem->GetUserID() == item->GetUserID()) {
          m_bConfigComplete = false;
          m_bAllowLookon = false;
          m_cbGameStatus = 0;
          // Own user and attribute are cleared before the sink resets and the items go, so code
          // called from there no longer sees the old identity. The next server attribute must
          // arrive before an own user can be recognised again.
          m_pMeUserItem = nullptr;
          std::memset(&m_ServerAttribute, 0, sizeof(m_ServerAttribute));
          if (m_pSink) m_pSink->OnKernelReset();
          m_Users.ResetUserItems();
        } else {
          m_Users.DeleteUserItem(item);
        }
      } else {
        m_Users.UpdateUserStatus(item, {status.wTableID, status.wChairID, status.cbUserStatus});
      }
      return true;
    }
    case 103:
      return dataSize == 8;
    case 104:
      return true;
    default:
      return false;
  }
}

void CClientKernel::OnUserItemEnter(IGameUserItem* item) {
  IClientUserItem* user = Wrap(item);
  // The first user whose id matches the server attribute becomes the own user. The test for 0
  // matters because a cleared attribute holds id 0. This happens before the sink call, so the sink
  // can already ask for the own user.
  if (m_pMeUserItem == nullptr && item->GetUserID() == m_ServerAttribute.dwUserID && item->GetUserID() != 0)
    m_pMeUserItem = user;
  if (m_pSink) m_pSink->OnKernelUserEnter(user, IsLookon(item));
}

void CClientKernel::OnUserItemLeave(IGameUserItem* item) {
  if (m_pSink) m_pSink->OnKernelUserLeave(Wrap(item), IsLookon(item));
}

void CClientKernel::OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock& previous) {
  if (m_pSink) m_pSink->OnKernelUserStatus(Wrap(item), previous.cbUserStatus, IsLookon(item));
}

void CClientKernel::OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock&) {
  if (m_pSink) m_pSink->OnKernelUserScore(Wrap(item), IsLookon(item));
}
