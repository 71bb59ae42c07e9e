/*
 * Links the game client to the lobby window and turns the lobby's records into calls on the game's
 * sink. OnProcessMessage sorts records by main number: socket records carry server packets for the
 * sink, while config and user records fill m_Own, m_Server and the user manager. The manager's
 * events come back through the OnUserItem methods and go on to the sink. In the other direction
 * SendSocketData frames game packets for the lobby to pass on. The own user's ID must arrive by
 * config record before that user enters, since the entering item is recognised by it.
 */
#include "ClientKernel.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "GameCipher.h"
#include "KernelLog.h"
#include "text.h"

namespace {

// Copies the bytes because a field may lie at an unaligned offset. It checks no length, so callers
// test the size first.
template <typename T>
T ReadAt(const void* data, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(data) + offset, sizeof(T));
  return value;
}

}  // namespace

ClientKernel::ClientKernel(ClientKernelPolicy policy) : m_Policy(std::move(policy)) {}

// This may follow a CloseLink that has already taken the link down.
ClientKernel::~ClientKernel() { m_ProcMsgWnd.UnInitializeLink(); }

// A command line that names no lobby is accepted quietly. One that names a window which does not
// exist is reported, and the kernel then goes on without a lobby and still returns true. Only a
// null line or a link that cannot be set up gives false.
bool ClientKernel::InitClientKernel(const WCHAR* commandLine) {
  if (commandLine == nullptr) return false;
  // Set first, so that the message about a missing lobby window already goes to the policy's file.
  SetKernelLogFile(m_Policy.logFile);
  std::u16string line(commandLine);
  bool named = false;
  HWND lobby = LobbyWindowFromCommandLine(line, &named);
  if (named) {
    if (lobby == nullptr || !IsWindow(lobby)) {
      if (m_Policy.showMessage) {
        m_Policy.showMessage(line);
      } else {
        std::string text = win32::Utf16ToUtf8(line);
        WriteKernelLog("no lobby window: %s", text.c_str());
        std::fprintf(stderr, "No lobby window on the command line: %s\n", text.c_str());
      }
      lobby = nullptr;
    }
  }
  m_hWndLobby = lobby;
  // Both sinks are in place before the link opens, so a record that arrives at once finds its
  // receivers.
  m_UserManager.SetUserManagerSink(this);
  m_ProcMsgWnd.SetProcessMessageSink(this);
  if (m_hWndLobby != nullptr) return m_ProcMsgWnd.InitializeLink();
  return true;
}

bool ClientKernel::SetClientKernelSink(IClientKernelSink* sink) {
  m_pSink = sink;
  return true;
}

bool ClientKernel::SetGameAttribute(WORD kindID, WORD chairCount, DWORD clientVersion, const WCHAR* name) {
  m_wKindID = kindID;
  m_wChairCount = chairCount;
  m_dwClientVersion = clientVersion;
  std::memset(m_szGameName, 0, sizeof(m_szGameName));
  // At most 31 characters are taken; a longer name is cut, and a null name leaves the buffer
  // empty.
  for (int i = 0; name && i < 31 && name[i]; ++i) m_szGameName[i] = name[i];
  return true;
}

// Until the own user has entered, the client counts as looking on, so SendFrameMessage3 sends
// nothing that early.
bool ClientKernel::IsLookonMode() const {
  return m_pMeUserItem == nullptr || m_pMeUserItem->GetUserStatus() == US_LOOKON;
}

WORD ClientKernel::GetMeChairID() const { return m_pMeUserItem ? m_pMeUserItem->GetChairID() : INVALID_CHAIR; }

// ---- records from the lobby ----

bool ClientKernel::OnProcessMessage(WORD main, WORD sub, VOID* data, WORD size, HWND sender) {
  // Only the lobby named on the command line speaks for the server.
  if (m_hWndLobby != nullptr && sender != m_hWndLobby) {
    WriteKernelLog("record %d/%d from a window that is not the lobby refused", main, sub);
    return false;
  }
  switch (main) {
    case IPC_MAIN_SOCKET:
      // False from OnIPCSocket closes the game window, yet the record itself is reported as
      // handled.
      if (!OnIPCSocket(sub, data, size) && m_pSink) {
        char line[128];
        std::snprintf(line, sizeof(line), "main_cmdid=%d sub_cmdid=%d data_size = %d return false", main, sub, size);
        WriteKernelLog("%s", line);
        m_pSink->CloseGameWindow();
      }
      return true;
    case IPC_MAIN_CONTROL:
      return OnIPCControl(sub);
    case IPC_MAIN_CONFIG:
      return OnIPCConfig(sub, data, size);
    case IPC_MAIN_USER:
      return OnIPCUser(sub, data, size);
    // Accepted and ignored.
    case 5:
      return true;
    default:
      return false;
  }
}

bool ClientKernel::OnIPCSocket(WORD sub, const VOID* data, WORD size) {
  if (sub != IPC_SUB_KD_SOCKET_RECV) {
    WriteKernelLog("OnProcessMainSocket FAIL: sub_cmdid=%d != IPC_SUB_KD_SOCKET_RECV", sub);
    return false;
  }
  GamePacket packet;
  if (m_Policy.cipheredPackets) {
    // A record shorter than the cipher head passes this test and goes on to DecipherGamePacket,
    // which can give a reason for the log.
    if (size >= kGameCipherHead && (data == nullptr || m_pSink == nullptr)) return false;
    std::string reason;
    if (!DecipherGamePacket(data, size, packet, reason)) {
      if (!reason.empty()) WriteKernelLog("%s", reason.c_str());
      return false;
    }
  } else {
    // A plain packet is two words, main and sub, followed by the data: a size of 10 leaves 6 bytes
    // of data.
    if (size < 4 || data == nullptr) return false;
    packet.main = ReadAt<WORD>(data, 0);
    packet.sub = ReadAt<WORD>(data, 2);
    packet.data.assign(static_cast<const BYTE*>(data) + 4, static_cast<const BYTE*>(data) + size);
  }
  if (m_pSink == nullptr) return false;
  // Room for the handlers to read a record in place, whatever its length.
  std::vector<BYTE> buffer(packet.data.size() + 8, 0);
  if (!packet.data.empty()) std::memcpy(buffer.data(), packet.data.data(), packet.data.size());
  // The length given to the handlers leaves out the 8 spare bytes behind the data.
  const WORD length = static_cast<WORD>(packet.data.size());
  bool ok = m_pSink->OnEventGameMessage(packet.main, packet.sub, buffer.data(), length);
  if (m_Policy.logEveryPacket)
    WriteKernelLog("OnProcessMainSocket: main=%d sub=%d packet_size=%d wNewSize=%d success=%d", packet.main,
                   packet.sub, length, length, ok ? 1 : 0);
  // The sink gets frame packets first, and only those it refuses are handled here. OnFrameMessage
  // uses m_pSink without a test and relies on the check above.
  if (!ok && packet.main == MDM_GF_FRAME) return OnFrameMessage(packet.sub, buffer.data(), length);
  // For other packets a refusal counts as failure, and so closes the window, only when the policy
  // asks for it.
  return ok || !m_Policy.refusalCloses;
}

// False from here closes the game window whatever refusalCloses says, because OnIPCSocket passes
// the result straight on.
bool ClientKernel::OnFrameMessage(WORD sub, BYTE* data, WORD size) {
  switch (sub) {
    case SUB_GF_GAME_STATUS:
      if (size != 2) return false;
      m_cbGameStatus = data[0];
      m_bAllowLookon = data[1] != 0;
      return true;
    case SUB_GF_GAME_SCENE:
      // The scene is handed over with the status stored by the last SUB_GF_GAME_STATUS, so that
      // packet has to come before the scene it describes.
      return m_pSink->OnEventSceneMessage(m_cbGameStatus, false, data, size);
    case SUB_GF_SYSTEM_MESSAGE: {
      if (size < 4) return false;
      WORD type = ReadAt<WORD>(data, 0);
      WORD length = ReadAt<WORD>(data, 2);
      // The length counts two-byte characters and must fit the record exactly: 5 characters need a
      // size of 14.
      if (size != 4 + 2 * length) return false;
      // The extra zero ends the text, as the record need not carry a terminator.
      std::vector<WCHAR> text(length + 1, 0);
      std::memcpy(text.data(), data + 4, 2u * length);
      m_pSink->OnSystemMessage(text.data(), length, type);
      // The text is shown first, then the lobby is told, and the window closes last.
      if (type & kSystemMessageClose) {
        m_bConfigComplete = false;
        CloseLink();
        m_pSink->CloseGameWindow();
      }
      return true;
    }
    default:
      // Frame packets not known here are accepted unless the policy's own handler refuses them.
      return !m_Policy.takesFrameMessage || m_Policy.takesFrameMessage(sub);
  }
}

bool ClientKernel::OnIPCControl(WORD sub) {
  switch (sub) {
    case IPC_SUB_LOBBY_CLOSED:
      // Dropped before the sink closes the window, so nothing sent during closing goes to the old
      // lobby window.
      m_hWndLobby = nullptr;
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

bool ClientKernel::OnIPCConfig(WORD sub, const VOID* data, WORD size) {
  switch (sub) {
    case 100:
    case 101:
    case 103:
      return true;
    case IPC_SUB_SERVER_ATTRIBUTE: {
      if (size != sizeof(tagServerAttribute) || data == nullptr) return false;
      tagServerAttribute attribute;
      std::memcpy(&attribute, data, sizeof(attribute));
      // OnUserItemEnter compares entering users with the user ID stored here.
      m_Own = {attribute.wTableID, attribute.wChairID, attribute.dwUserID, attribute.dwUserRight,
               attribute.dwMasterRight};
      m_Server.wServerType = attribute.wServerType;
      m_Server.wServerWord2 = attribute.wServerWord2;
      m_Server.wServerWord3 = attribute.wServerWord3;
      m_Server.dwServerValue = attribute.dwServerValue;
      std::memcpy(m_Server.szServerName, attribute.szServerName, sizeof(m_Server.szServerName));
      // The name in the record may fill the whole field without a terminator.
      m_Server.szServerName[31] = 0;
      return true;
    }
    case IPC_SUB_CONFIG_FINISH:
      m_bConfigComplete = true;
      return true;
    case IPC_SUB_USER_RIGHT:
      if (size < 4 || data == nullptr) return false;
      m_Own.dwUserRight = ReadAt<DWORD>(data, 0);
      return true;
    default:
      return false;
  }
}

bool ClientKernel::OnIPCUser(WORD sub, const VOID* data, WORD size) {
  switch (sub) {
    case IPC_SUB_USER_COME: {
      tagUserInfo user;
      if (!ReadUserEnter(data, size, user)) return false;
      // Under this policy the lobby's fifth counter is not used: it starts at 0 here, and
      // IPC_SUB_USER_SCORE writes the item's present value back over the incoming one.
      if (m_Policy.keepFifthCounter) user.dwCounters[4] = 0;
      m_UserManager.ActiveUserItem(user);
      return true;
    }
    case IPC_SUB_USER_SCORE: {
      if (size != sizeof(tagIpcUserScore) || data == nullptr) return false;
      tagIpcUserScore score;
      std::memcpy(&score, data, sizeof(score));
      // A score for a user not in the list is skipped and still counts as handled, so a late
      // record does no harm to the list.
      if (IGameUserItem* item = m_UserManager.SearchUserByUserID(score.dwUserID)) {
        if (m_Policy.keepFifthCounter) score.Score.dwCounters[4] = item->GetUserCounterE();
        m_UserManager.UpdateUserScore(item, score.Score);
      }
      return true;
    }
    case IPC_SUB_USER_STATUS: {
      if (size != sizeof(tagIpcUserStatus) || data == nullptr) return false;
      tagIpcUserStatus status;
      std::memcpy(&status, data, sizeof(status));
      IGameUserItem* item = m_UserManager.SearchUserByUserID(status.dwUserID);
      if (item == nullptr) return true;
      // Both values mean that the user is gone. For another user only that item is deleted; for
      // the own user the whole list is emptied.
      if (status.cbUserStatus == 0 || status.cbUserStatus == US_FREE) {
        if (item == m_pMeUserItem) {
          // The own pointer is cleared before ResetUserItems, so neither the sink's
          // ReservedOperation nor the events of the reset see an own user.
          ResetOwnState();
          if (m_pSink) m_pSink->ReservedOperation();
          m_UserManager.ResetUserItems();
        } else {
          m_UserManager.DeleteUserItem(item);
        }
        return true;
      }
      m_UserManager.UpdateUserStatus(item, {status.wTableID, status.wChairID, status.cbUserStatus});
      return true;
    }
    case 103:
      // Only the size is checked; the content is not used.
      return size == 8;
    case 104:
      return true;
    default:
      return false;
  }
}

// Leaves the lobby window and m_Server alone. Afterwards IsLookonMode is true and GetMeChairID
// gives INVALID_CHAIR until the own user enters again.
void ClientKernel::ResetOwnState() {
  m_bConfigComplete = false;
  m_bAllowLookon = false;
  m_cbGameStatus = 0;
  m_pMeUserItem = nullptr;
  m_Own = {};
}

// ---- user list events ----

void ClientKernel::OnUserItemEnter(IGameUserItem* item) {
  // Without a sink the own user is not noted either, so the sink must be set before the user
  // records arrive.
  if (item == nullptr || m_pSink == nullptr) return;
  // Noted before the sink is called, so the handler can already ask for the own chair.
  if (m_pMeUserItem == nullptr && item->GetUserID() == m_Own.dwUserID) m_pMeUserItem = item;
  m_pSink->OnEventUserEnter(item, IsLookon(item));
}

void ClientKernel::OnUserItemLeave(IGameUserItem* item) {
  if (item == nullptr || m_pSink == nullptr) return;
  // Reported while m_pMeUserItem is still set, so the sink can tell during the call that the own
  // user is leaving.
  m_pSink->OnEventUserLeave(item, IsLookon(item));
  // An item that leaves is reused later: it cannot stay the own one.
  if (item == m_pMeUserItem) m_pMeUserItem = nullptr;
}

void ClientKernel::OnUserItemStatus(IGameUserItem* item, const tagUserStatusBlock&) {
  if (item == nullptr || m_pSink == nullptr) return;
  m_pSink->OnEventUserStatus(item, IsLookon(item));
}

void ClientKernel::OnUserItemScore(IGameUserItem* item, const tagUserScoreBlock&) {
  if (item == nullptr || m_pSink == nullptr) return;
  m_pSink->OnEventUserScore(item, IsLookon(item));
}

// ---- records to the lobby ----

bool ClientKernel::SendSocketData(WORD main, WORD sub) { return SendSocketData(main, sub, nullptr, 0); }

// Puts main and sub in front of the data, so 6 bytes of data become a record of 10. A null pointer
// with a size above 0 sends that many zero bytes.
bool ClientKernel::SendSocketData(WORD main, WORD sub, const void* data, WORD size) {
  if (size > kSocketSendLimit || IsStandalone()) return false;
  std::vector<BYTE> buffer(size + 4u, 0);
  std::memcpy(buffer.data(), &main, 2);
  std::memcpy(buffer.data() + 2, &sub, 2);
  if (size > 0 && data != nullptr) std::memcpy(buffer.data() + 4, data, size);
  // The limit includes the 4 bytes of main and sub, so at most 10228 bytes of data pass here.
  if (buffer.size() > 10232) return false;
  return m_ProcMsgWnd.SendData(m_hWndLobby, IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_SEND, buffer.data(),
                               static_cast<WORD>(buffer.size()));
}

bool ClientKernel::SendProcessData(WORD main, WORD sub) {
  if (IsStandalone()) return false;
  return m_ProcMsgWnd.SendData(m_hWndLobby, main, sub);
}

bool ClientKernel::SendProcessData(WORD main, WORD sub, const void* data, WORD size) {
  if (IsStandalone()) return false;
  return m_ProcMsgWnd.SendData(m_hWndLobby, main, sub, data, size);
}

bool ClientKernel::SendProcessCommand(WORD main, WORD sub, const void* data, WORD size) {
  if (IsStandalone()) return false;
  return m_ProcMsgWnd.SendCommand(m_hWndLobby, main, sub, data, size);
}

bool ClientKernel::SendGameOption() {
  if (IsStandalone()) return false;
  // Zeroed first, so fields not set below go out as 0.
  tagGameOption option{};
  // Echoes the flag last received with SUB_GF_GAME_STATUS.
  option.cbAllowLookon = m_bAllowLookon ? 1 : 0;
  option.dwFrameVersion = kGameFrameVersion;
  option.dwClientVersion = m_dwClientVersion;
  return SendSocketData(MDM_GF_FRAME, SUB_GF_GAME_OPTION, &option, sizeof(option));
}

bool ClientKernel::SendClientStart() {
  if (IsStandalone()) return false;
  return SendProcessData(IPC_MAIN_CONTROL, IPC_SUB_CLIENT_START);
}

// The lobby is told first because the message needs the link that the next step takes down.
bool ClientKernel::CloseLink() {
  if (IsStandalone()) return false;
  SendProcessData(IPC_MAIN_CONTROL, IPC_SUB_CLIENT_CLOSE);
  m_ProcMsgWnd.UnInitializeLink();
  if (m_Policy.closeForgetsLobby) m_hWndLobby = nullptr;
  return true;
}

bool ClientKernel::SendFrameMessage2() {
  if (m_pMeUserItem == nullptr) return false;
  return SendSocketData(MDM_GF_FRAME, SUB_GF_USER_READY);
}

// Someone looking on gets true although nothing is sent, so callers need not treat that case as a
// failure. The record is the 4-byte value followed by the flag as 0 or 1.
bool ClientKernel::SendFrameMessage3(DWORD value, bool flag) {
  if (IsLookonMode()) return true;
  BYTE data[5];
  std::memcpy(data, &value, 4);
  data[4] = flag ? 1 : 0;
  return SendSocketData(MDM_GF_FRAME, 3, data, sizeof(data));
}

// The record holds the text size in bytes, secondValue, firstValue and then the text; note that
// the second value goes first. Text is cut at 127 characters.
bool ClientKernel::SendChatMessage(DWORD firstValue, const WCHAR* text, DWORD secondValue) {
  if (m_pMeUserItem == nullptr) return false;
  WORD characters = 0;
  while (text && characters < 127 && text[characters]) ++characters;
  // The terminator is counted: "Hi" gives 6 text bytes and a record of 16. A null text goes out as
  // the terminator alone.
  WORD textBytes = static_cast<WORD>((characters + 1) * 2);
  std::vector<BYTE> data(10u + textBytes, 0);
  std::memcpy(data.data(), &textBytes, 2);
  std::memcpy(data.data() + 2, &secondValue, 4);
  std::memcpy(data.data() + 6, &firstValue, 4);
  if (characters > 0) std::memcpy(data.data() + 10, text, characters * 2u);
  return SendSocketData(MDM_GF_FRAME, 10, data.data(), static_cast<WORD>(data.size()));
}
