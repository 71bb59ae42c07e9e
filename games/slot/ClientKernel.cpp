#include "ClientKernel.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "text.h"
#include "link.h"
#include "window.h"

namespace slot {

namespace {

constexpr WORD kSocketHead = 4;
constexpr WORD kMaxSocketData = 16376;

template <typename T>
T ReadAt(const BYTE* data, std::size_t offset) {
  T value;
  std::memcpy(&value, data + offset, sizeof(T));
  return value;
}

}  // namespace

ClientKernel::ClientKernel(IClientKernelSink* sink) : m_pSink(sink) {
  m_Users.SetUserManagerSink(this);
  m_LinkWnd.SetProcessMessageSink(this);
}

ClientKernel::~ClientKernel() { m_LinkWnd.UnInitializeLink(); }

bool ClientKernel::SearchCommandLine(const WCHAR* commandLine, const WCHAR* key, WCHAR* value, std::size_t capacity) {
  if (commandLine == nullptr || *commandLine == 0 || key == nullptr || value == nullptr || capacity == 0) return false;
  std::u16string found;
  if (!SearchCommandItem(commandLine, key, found, capacity)) return false;
  std::memcpy(value, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
  return true;
}

bool ClientKernel::InitClientKernel(const WCHAR* commandLine) {
  if (commandLine == nullptr) return false;
  WCHAR value[32];
  if (SearchCommandLine(commandLine, u"/Transmittal:", value, 32)) {
    m_hLobbyWnd = win32::HandleFromDecimal(value);
    if (m_hLobbyWnd != nullptr && !IsWindow(m_hLobbyWnd)) {
      std::fprintf(stderr, "Pelk2: no lobby window in %s\n", win32::Utf16ToUtf8(commandLine).c_str());
      m_hLobbyWnd = nullptr;
    }
  }
  if (m_hLobbyWnd == nullptr) return true;
  return m_LinkWnd.InitializeLink();
}

bool ClientKernel::IsLookonMode() const {
  return m_pMeUserItem == nullptr || m_pMeUserItem->GetUserStatus() == US_LOOKON;
}

bool ClientKernel::SendClientStart() {
  if (IsStandalone()) return false;
  return m_LinkWnd.SendData(m_hLobbyWnd, IPC_MAIN_CONTROL, IPC_SUB_CLIENT_START);
}

bool ClientKernel::CloseLink() {
  if (IsStandalone()) return false;
  m_LinkWnd.SendData(m_hLobbyWnd, IPC_MAIN_CONTROL, IPC_SUB_CLIENT_CLOSE);
  m_LinkWnd.UnInitializeLink();
  m_hLobbyWnd = nullptr;
  return true;
}

bool ClientKernel::SendGameOption() {
  if (IsStandalone()) return false;
  tagGameOption option{static_cast<BYTE>(m_bAllowLookon ? 1 : 0), kGameFrameVersion, m_dwClientVersion};
  SendSocketData(MDM_GF_FRAME, SUB_GF_GAME_OPTION, &option, sizeof(option));
  return true;
}

bool ClientKernel::SendSocketData(WORD main, WORD sub) { return SendSocketData(main, sub, nullptr, 0); }

bool ClientKernel::SendSocketData(WORD main, WORD sub, const void* data, WORD size) {
  if (IsStandalone()) return false;
  if (data == nullptr) size = 0;
  if (size > kMaxSocketData) return false;
  std::vector<BYTE> buffer(kSocketHead + size);
  std::memcpy(buffer.data(), &main, 2);
  std::memcpy(buffer.data() + 2, &sub, 2);
  if (size > 0) std::memcpy(buffer.data() + kSocketHead, data, size);
  return m_LinkWnd.SendData(m_hLobbyWnd, IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_SEND, buffer.data(),
                            static_cast<WORD>(buffer.size()));
}

bool ClientKernel::SetGameAttribute(WORD kind, WORD chairs, DWORD clientVersion, const WCHAR* name) {
  m_wKindID = kind;
  m_wChairCount = chairs;
  m_dwClientVersion = clientVersion;
  m_GameName = name ? std::u16string(name).substr(0, 31) : std::u16string();
  return true;
}

bool ClientKernel::OnProcessMessage(WORD main, WORD sub, VOID* pData, WORD size, HWND) {
  const auto* data = static_cast<const BYTE*>(pData);
  if (data == nullptr) size = 0;
  switch (main) {
    case IPC_MAIN_SOCKET:
      if (!OnIPCSocket(sub, data, size) && m_pSink) m_pSink->CloseGameWindow();
      return true;
    case IPC_MAIN_CONTROL:
      return OnIPCControl(sub);
    case IPC_MAIN_CONFIG:
      return OnIPCConfig(sub, data, size);
    case IPC_MAIN_USER:
      return OnIPCUser(sub, data, size);
    case 5:
      return true;
    default:
      return false;
  }
}

bool ClientKernel::OnIPCSocket(WORD sub, const BYTE* data, WORD size) {
  if (sub != IPC_SUB_KD_SOCKET_RECV || size < kSocketHead) return false;
  WORD main = ReadAt<WORD>(data, 0);
  WORD gameSub = ReadAt<WORD>(data, 2);
  const BYTE* payload = size > kSocketHead ? data + kSocketHead : nullptr;
  WORD payloadSize = size - kSocketHead;
  bool handled = m_pSink && m_pSink->OnEventGameMessage(main, gameSub, payload, payloadSize);
  if (handled || main != MDM_GF_FRAME) return handled;
  switch (gameSub) {
    case SUB_GF_GAME_STATUS:
      if (payloadSize != 2) return false;
      m_cbGameStatus = payload[0];
      m_bAllowLookon = payload[1] != 0;
      return true;
    case SUB_GF_GAME_SCENE:
      return m_pSink && m_pSink->OnEventSceneMessage(m_cbGameStatus, false, payload, payloadSize);
    case SUB_GF_SYSTEM_MESSAGE: {
      if (payloadSize < 4) return false;
      WORD type = ReadAt<WORD>(payload, 0);
      WORD length = ReadAt<WORD>(payload, 2);
      if (payloadSize != 4 + 2 * length) return false;
      std::u16string text(length, u'\0');
      if (length) std::memcpy(text.data(), payload + 4, 2 * length);
      if (m_pSink) m_pSink->OnSystemMessage(text.c_str(), length, type);
      if (type & 0x200) {
        m_cbState = 0;
        CloseLink();
        if (m_pSink) m_pSink->CloseGameWindow();
      }
      return true;
    }
    case 2:
    case 10:
    case 11:
    case 102:
    case 201:
      return true;
    default:
      return false;
  }
}

bool ClientKernel::OnIPCControl(WORD sub) {
  switch (sub) {
    case IPC_SUB_LOBBY_CLOSED:
      m_hLobbyWnd = nullptr;
      if (m_pSink) m_pSink->CloseGameWindow();
      return true;
    case 101:
    case 200:
    case 201:
      return true;
    default:
      return false;
  }
}

bool ClientKernel::OnIPCConfig(WORD sub, const BYTE* data, WORD size) {
  switch (sub) {
    case 100:
    case 101:
    case 103:
      return true;
    case IPC_SUB_SERVER_ATTRIBUTE:
      if (size != sizeof(tagServerAttribute)) return false;
      std::memcpy(&m_ServerAttribute, data, sizeof(m_ServerAttribute));
      m_ServerAttribute.szServerName[31] = 0;
      m_dwMeUserID = m_ServerAttribute.dwUserID;
      return true;
    case IPC_SUB_CONFIG_FINISH:
      m_cbState = 1;
      return true;
    case IPC_SUB_USER_RIGHT:
      if (size < 4) return false;
      m_ServerAttribute.dwUserRight = ReadAt<DWORD>(data, 0);
      return true;
    default:
      return false;
  }
}

void ClientKernel::ForgetOwnUser() {
  m_cbState = 0;
  m_bAllowLookon = false;
  m_cbGameStatus = 0;
  m_pMeUserItem = nullptr;
  m_dwMeUserID = 0;
  m_ServerAttribute.wTableID = 0;
  m_ServerAttribute.wChairID = 0;
  m_ServerAttribute.dwUserRight = 0;
  m_ServerAttribute.dwMasterRight = 0;
}

bool ClientKernel::OnIPCUser(WORD sub, const BYTE* data, WORD size) {
  switch (sub) {
    case IPC_SUB_USER_COME: {
      tagUserInfo user;
      if (!ReadUserEnter(data, size, user)) return false;
      user.dwCounters[4] = 0;
      m_Users.ActiveUserItem(user);
      return true;
    }
    case IPC_SUB_USER_SCORE: {
      if (size != sizeof(tagIpcUserScore)) return false;
      tagIpcUserScore score;
      std::memcpy(&score, data, sizeof(score));
      if (IGameUserItem* item = m_Users.SearchUserByUserID(score.dwUserID)) {
        score.Score.dwCounters[4] = item->GetUserCounterE();  // the fifth counter stays
        m_Users.UpdateUserScore(item, score.Score);
      }
      return true;
    }
    case IPC_SUB_USER_STATUS: {
      if (size != sizeof(tagIpcUserStatus)) return false;
      tagIpcUserStatus status;
      std::memcpy(&status, data, sizeof(status));
      IGameUserItem* item = m_Users.SearchUserByUserID(status.dwUserID);
      if (item == nullptr) return true;
      if (status.cbUserStatus <= US_FREE) {
        if (item == m_pMeUserItem || status.dwUserID == m_dwMeUserID) {
          ForgetOwnUser();
          if (m_pSink) m_pSink->ReservedOperation();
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
      return size == 8;
    case 104:
      return true;
    default:
      return false;
  }
}

void ClientKernel::OnUserItemEnter(IGameUserItem* item) {
  if (m_pSink == nullptr || item == nullptr) return;
  if (m_pMeUserItem == nullptr && item->GetUserID() == m_dwMeUserID) m_pMeUserItem = item;
  m_pSink->OnEventUserEnter(item, item->GetUserStatus() == US_LOOKON);
}

void ClientKernel::OnUserItemLeave(IGameUserItem* item) {
  if (m_pSink && item) m_pSink->OnEventUserLeave(item, item->GetUserStatus() == US_LOOKON);
}

void ClientKernel::OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock&) {
  if (m_pSink && item) m_pSink->OnEventUserStatus(item, item->GetUserStatus() == US_LOOKON);
}

void ClientKernel::OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock&) {
  if (m_pSink && item) m_pSink->OnEventUserScore(item, item->GetUserStatus() == US_LOOKON);
}

}  // namespace slot
