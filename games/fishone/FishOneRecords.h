// The records of fish game one between the game and its server (main command 200; the
// award notice under 100), and the frame's scene record. Packed, little-endian. The
// catch group and the scene switch are read as both games read them (ListRecords.h).
#pragma once

#include <cstddef>

#include "FishRecords.h"
#include "ListRecords.h"

inline constexpr int kFishKinds = 55;
inline constexpr int kBulletKinds = 8;
inline constexpr int kFishChairs = 6;

// From the server.
inline constexpr WORD SUB_S_INNER_FISH = 116;
inline constexpr WORD SUB_S_LOTTERY = 118;

// To the server.
inline constexpr WORD SUB_C_LOTTERY = 14;

using GameSceneRecord = FishSceneRecord<kFishChairs>;

#pragma pack(push, 1)

struct CMD_S_GameConfig {
  INT values[302];
  BYTE unused;
};

struct CMD_S_FishTrace {
  float points[6];  // x0 y0 x1 y1 x2 y2, design units
  INT count;
  INT kind;
  DWORD fishID;
  INT pathKind;
  DWORD creationTick;
};

struct CMD_S_InnerFish {
  WORD chair;
  DWORD carrierID;
  INT kind;
  INT multiple;
};

struct CMD_S_Lottery {
  WORD chair;
  BYTE prize;
  BYTE unused[4];
  LONGLONG amount;
};

struct CMD_C_Fire {
  INT cannonType;
  float angle;
  INT multiple;
  DWORD lockFishID;
  DWORD fireCounter;
};

#pragma pack(pop)

static_assert(sizeof(GameSceneRecord) == 118);
static_assert(sizeof(CMD_S_GameConfig) == 1209);
static_assert(sizeof(CMD_S_FishTrace) == 44);
static_assert(sizeof(CMD_S_InnerFish) == 14);
static_assert(sizeof(CMD_S_Lottery) == 15);
static_assert(sizeof(CMD_C_Fire) == 20);

// The size rule of a server message: whether a record of this size may reach its handler.
bool FishMessageSizeAllowed(WORD sub, WORD size);
