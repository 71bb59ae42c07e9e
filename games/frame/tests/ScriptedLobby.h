// A lobby for frame tests: a link window of this process that records what the
// game sends and plays the lobby's records to the game.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "CMirreth.h"
#include "GameLinkRecords.h"
#include "LinkTestSupport.h"
#include "RecordingSinks.h"

// Plays the lobby's side of the link in a frame test. The constructor opens a link window whose
// incoming records land in sinks_, and CommandLine gives the game that window's handle so that it
// can connect back. Once the test has passed the game's window to SetGame, the helpers fill one
// record each and post it through Send. ServerMessage adds a layer: it wraps a server command in a
// socket record, and SystemMessage builds on it.
class ScriptedLobby {
 public:
  ScriptedLobby() {
    // The sink goes in before the link window exists, so a record that arrives early already has a
    // receiver.
    mirreth_.SetMirrethSink(sinks_.Unknown());
    mirreth_.InitializeLink();
  }
  std::u16string CommandLine() const {
    return u"Game /Transmittal:" + win32::HandleToDecimal(const_cast<CMirreth&>(mirreth_).GetMirrethWnd());
  }
  HWND Window() { return mirreth_.GetMirrethWnd(); }
  void SetGame(HWND game) { game_ = game; }
  std::vector<LinkRecord>& Records() { return sinks_.records; }
  // Socket sends of the game: "main/sub:bytes".
  std::vector<std::string> SocketSends() const {
    std::vector<std::string> out;
    for (const LinkRecord& r : sinks_.records) {
      // The first four bytes carry the two command words, so a shorter record could not be split
      // and is skipped.
      if (r.main != IPC_MAIN_SOCKET || r.sub != IPC_SUB_KD_SOCKET_SEND || r.data.size() < 4) continue;
      WORD main, sub;
      std::memcpy(&main, r.data.data(), 2);
      std::memcpy(&sub, r.data.data() + 2, 2);
      out.push_back(std::to_string(main) + "/" + std::to_string(sub) + ":" + r.data.substr(4));
    }
    return out;
  }

  // game_ is null until SetGame has run, so call that first.
  bool Send(WORD main, WORD sub, const void* data = nullptr, WORD size = 0) {
    return mirreth_.SendData(game_, main, sub, const_cast<void*>(data), size);
  }
  bool ServerAttribute(DWORD ownUserID, WORD chair, DWORD masterRight = 0) {
    tagServerAttribute attribute{};
    attribute.wChairID = chair;
    attribute.dwUserID = ownUserID;
    attribute.dwMasterRight = masterRight;
    return Send(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof(attribute));
  }
  bool ConfigFinish() { return Send(IPC_MAIN_CONFIG, IPC_SUB_CONFIG_FINISH); }
  bool UserEnter(DWORD userID, const std::u16string& nickname, WORD chair, BYTE status, LONGLONG score = 0) {
    tagUserInfo user{};
    user.dwUserID = userID;
    user.dwGameID = userID + 10000;
    user.wChairID = chair;
    user.cbUserStatus = status;
    user.lScore = score;
    // At most 31 characters are copied into the zeroed record, so a shorter name stays terminated.
    std::memcpy(user.szNickName, nickname.data(), std::min<std::size_t>(nickname.size(), 31) * 2);
    BYTE buffer[256];
    WORD size = WriteUserEnter(user, buffer, sizeof(buffer));
    return Send(IPC_MAIN_USER, IPC_SUB_USER_COME, buffer, size);
  }
  bool UserStatus(DWORD userID, WORD chair, BYTE status) {
    tagIpcUserStatus record{userID, 0, chair, status, {}};
    return Send(IPC_MAIN_USER, IPC_SUB_USER_STATUS, &record, sizeof(record));
  }
  bool UserScore(DWORD userID, LONGLONG score) {
    tagIpcUserScore record{userID, {score, 0, 0, {}}};
    return Send(IPC_MAIN_USER, IPC_SUB_USER_SCORE, &record, sizeof(record));
  }
  bool ServerMessage(WORD main, WORD sub, const std::string& body) {
    // Main command in bytes 0 and 1, sub command in 2 and 3, then the body.
    std::string data(4, '\0');
    std::memcpy(data.data(), &main, 2);
    std::memcpy(data.data() + 2, &sub, 2);
    data += body;
    return Send(IPC_MAIN_SOCKET, IPC_SUB_KD_SOCKET_RECV, data.data(), static_cast<WORD>(data.size()));
  }
  bool SystemMessage(const std::u16string& text, WORD type) {
    // The body is type, length in characters, then the text without a terminator: 3 characters
    // make 4 + 6 = 10 bytes.
    std::string body(4 + text.size() * 2, '\0');
    WORD length = static_cast<WORD>(text.size());
    std::memcpy(body.data(), &type, 2);
    std::memcpy(body.data() + 2, &length, 2);
    std::memcpy(body.data() + 4, text.data(), text.size() * 2);
    return ServerMessage(MDM_GF_FRAME, SUB_GF_SYSTEM_MESSAGE, body);
  }

 private:
  // Declared before mirreth_ and so destroyed after it: the link holds a pointer into this object.
  RecordingSinks sinks_;
  CMirreth mirreth_;
  HWND game_ = nullptr;
};
