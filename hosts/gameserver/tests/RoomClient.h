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

  std::vector<RawPacket> seen;

 private:
  RawPacketClient raw_;
};

}  // namespace roomtest
