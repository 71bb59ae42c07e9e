// Records of fish game one built for tests, and a game manager fed through its kernel.
#pragma once

#include <cstring>
#include <vector>

#include "FishOneRecords.h"
#include "GameLinkRecords.h"

namespace fishtest {

// The copy takes the record's memory as it lies, so T has to be trivially copyable; the result is
// exactly sizeof(T) bytes long.
template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  std::vector<BYTE> out(sizeof(T));
  std::memcpy(out.data(), &record, sizeof(T));
  return out;
}

// The slots are INTs, so the float's bits are copied unconverted: 2.0f is stored as 0x40000000,
// not as 2.
inline void PutFloat(INT& slot, float value) { std::memcpy(&slot, &value, 4); }

// A configuration: multiples 1 to 9900, every fish speed 2 and size 40, bullets speed 10.
inline CMD_S_GameConfig Config(int closingMs = 0) {
  CMD_S_GameConfig c{};
  c.values[0] = c.values[1] = 1;
  c.values[4] = 1;
  c.values[5] = 9900;
  c.values[10] = closingMs;
  // The runs for the fish kinds start at 11, 66, 121 and 176, 55 slots apart. The first gets k +
  // 2, so kind 5 has the multiple 7.
  for (int k = 0; k < kFishKinds; ++k) {
    c.values[11 + k] = k + 2;
    PutFloat(c.values[66 + k], 2.0f);
    PutFloat(c.values[121 + k], 40.0f);
    PutFloat(c.values[176 + k], 40.0f);
  }
  for (int b = 0; b < kBulletKinds; ++b) {
    PutFloat(c.values[286 + b], 10.0f);
    PutFloat(c.values[294 + b], 30.0f);
  }
  return c;
}

inline GameSceneRecord Scene(std::int64_t ownSeatScore, WORD ownChair) {
  GameSceneRecord s{};
  s.tag = 30;
  s.seatScore[ownChair] = ownSeatScore;
  s.bulletTag = 0xFFFF;
  return s;
}

// IDs run on from firstID and kinds cycle through 1 to 10; the remainder by 208 keeps the path
// index between 0 and 207.
inline std::vector<BYTE> TimedTraces(std::uint32_t firstID, int n, std::uint32_t serverTick) {
  std::vector<BYTE> out;
  for (int i = 0; i < n; ++i) {
    CMD_S_FishTraceTimed t{};
    t.kind = 1 + i % 10;
    t.fishID = firstID + static_cast<std::uint32_t>(i);
    t.pathIndex = static_cast<INT>((firstID + i) % 208);
    t.pathKind = 2;
    t.creationTick = serverTick;
    auto b = Bytes(t);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// The kinds form one block and the IDs another behind it. With n = 64 the record has 528 bytes,
// the IDs start at 268 and the last four bytes stay zero.
inline std::vector<BYTE> SceneSwitchRecord(int formation, int n, int background = 1) {
  std::vector<BYTE> out(16 + 8 * static_cast<std::size_t>(n), 0);
  std::memcpy(&out[0], &formation, 4);
  std::memcpy(&out[4], &background, 4);
  std::memcpy(&out[8], &n, 4);
  for (int i = 0; i < n; ++i) {
    INT kind = i % 10;
    DWORD id = 5000u + static_cast<DWORD>(i);
    std::memcpy(&out[12 + 4 * i], &kind, 4);
    std::memcpy(&out[12 + 4 * n + 4 * i], &id, 4);
  }
  return out;
}

inline std::vector<BYTE> ServerAttribute(DWORD userID, WORD serverType = 0) {
  tagServerAttribute a{};
  a.dwUserID = userID;
  a.wServerType = serverType;
  const char16_t name[] = u"Sea\uFF08Gold\uFF09";
  std::memcpy(a.szServerName, name, sizeof(name));
  return Bytes(a);
}

inline std::vector<BYTE> UserEnter(DWORD userID, WORD chair, BYTE status, LONGLONG score) {
  tagUserInfo user{};
  user.dwUserID = userID;
  user.wChairID = chair;
  user.cbUserStatus = status;
  user.lScore = score;
  user.szNickName[0] = u'P';
  std::vector<BYTE> out(256);
  // The buffer is cut to the length the writer returns, so the kernel gets no trailing zeros as
  // data.
  out.resize(WriteUserEnter(user, out.data(), 256));
  return out;
}

}  // namespace fishtest
