// A user's connection to gameserver in the tests: logon, send, and what has arrived.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "GameServerProcess.h"
#include "RawPacketClient.h"
#include "RoomProtocol.h"
#include "text.h"

namespace roomtest {

template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof record);
}

template <typename T>
T Record(const RawPacket& packet) {
  T record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, packet.data.data(), std::min(packet.data.size(), sizeof record));
  return record;
}

class RoomClient {
 public:
  explicit RoomClient(WORD port) : raw_(GameServerProcess::kTestKey) { EXPECT_TRUE(raw_.Connect(port)); }

  bool Send(WORD main, WORD sub, const std::vector<BYTE>& data = {}) { return raw_.Send(main, sub, data); }
  void SendLogon(DWORD userId, const std::u16string& password) {
    CMD_GR_LogonUserID logon;
    std::memset(&logon, 0, sizeof logon);
    logon.dwPlazaVersion = VERSION_PLAZA;
    logon.dwFrameVersion = VERSION_FRAME;
    logon.dwUserID = userId;
    CopyText(logon.szPassword, password);
    Send(MDM_GR_LOGON, SUB_GR_LOGON_USERID, Bytes(logon));
  }
  // Takes in what has arrived, waiting at most `ms` for the first packet.
  void Drain(int ms = 20) {
    RawPacket p;
    while (raw_.Receive(p, ms)) {
      seen.push_back(p);
      ms = 5;
    }
  }
  const RawPacket* Find(WORD main, WORD sub, const std::function<bool(const RawPacket&)>& match = nullptr) const {
    for (const RawPacket& p : seen)
      if (p.main == main && p.sub == sub && (!match || match(p))) return &p;
    return nullptr;
  }
  void Close() { raw_.Close(); }
  // True once the server has closed the connection.
  bool WaitClosed(int ms = 5000) { return raw_.WaitClosed(ms); }
  // Drains until a packet of main/sub has arrived or about `ms` have passed.
  const RawPacket* WaitFor(WORD main, WORD sub, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (const RawPacket* p = Find(main, sub)) return p;
      Drain(20);
    }
    return Find(main, sub);
  }

  std::vector<RawPacket> seen;

 private:
  RawPacketClient raw_;
};

// Steps a stepped-clock server's time a quarter second at a time, reading every client,
// until `done` (at most `seconds` of server time).
inline bool StepUntil(GameServerProcess& server, std::vector<RoomClient*> clients, const std::function<bool()>& done,
                      int seconds = 40) {
  for (int i = 0; i < seconds * 4; ++i) {
    for (RoomClient* c : clients) c->Drain();
    if (done()) return true;
    if (!server.Advance(250)) return false;
  }
  return false;
}

}  // namespace roomtest
