// The fish table's game messages (main 200) as this module speaks them, and the frame's
// scene record. Packed, little-endian; the layouts are those the fish client reads.
#pragma once

#include "types.h"

inline constexpr WORD FISH_KIND_ID = 8001;
inline constexpr WORD FISH_CHAIRS = 6;
inline constexpr int kFishKinds = 55;
inline constexpr int kBulletKinds = 8;
inline constexpr DWORD kChooseTarget = 0xFFFFFFFF;

// Server to client.
inline constexpr WORD SUB_S_GAME_CONFIG = 100;
inline constexpr WORD SUB_S_USER_FIRE = 102;
inline constexpr WORD SUB_S_SCENE_SWITCH = 109;
inline constexpr WORD SUB_S_CATCH_FISH = 111;
inline constexpr WORD SUB_S_SCENE_SWITCH_END = 112;
inline constexpr WORD SUB_S_TIME_SYNC = 114;
inline constexpr WORD SUB_S_SEAT_OPTION = 115;
inline constexpr WORD SUB_S_FISH_TRACE_TIMED = 117;
inline constexpr WORD SUB_S_LOTTERY = 118;
inline constexpr WORD SUB_S_SCORE_SYNC = 160;
// Client to server.
inline constexpr WORD SUB_C_FIRE = 3;
inline constexpr WORD SUB_C_HIT_FISH = 4;
inline constexpr WORD SUB_C_SPECIAL_CATCH = 5;
inline constexpr WORD SUB_C_TIME_SYNC = 11;
inline constexpr WORD SUB_C_SEAT_OPTION = 13;
inline constexpr WORD SUB_C_LOTTERY = 14;
inline constexpr WORD SUB_C_SCORE_SYNC = 160;

#pragma pack(push, 1)
struct CMD_S_GameScene {  // 100/101
  INT tag;                // 30
  INT background;
  LONGLONG seatScore[6];
  LONGLONG broughtIn[6];
  BYTE seatOption[6];
  WORD sceneNumber;
  WORD bulletTag;
  INT bulletLimit;
};
// Exchange rates, multiples, deadline, then per fish kind: multiple, and as float bits
// speed, hit width, hit height, a fifth value; per bullet kind: speed, net radius.
struct CMD_S_GameConfig {
  INT values[302];
  BYTE unused;
};
struct CMD_S_FishTraceTimed {
  INT kind;
  DWORD fishID;
  INT pathIndex;  // 0..207
  INT secondParameter;
  float offsetX;
  float offsetY;
  float seconds;
  INT pathKind;  // 2 or 3: a path of the pack
  DWORD creationTick;
};
struct CMD_S_UserFire {
  INT bulletKind;
  DWORD bulletID;
  WORD chair;
  WORD reportingChair;
  float angle;
  INT multiple;
  DWORD lockFishID;
  LONGLONG cost;  // negative: what the shot took from the seat
  BYTE confirm;
};
struct CMD_S_CatchFish {
  WORD chair;
  DWORD fishID;
  INT multiple;
  INT kind;
  BYTE cannonState;
  LONGLONG score;
};
struct CMD_S_TimeSync {
  DWORD clientTick;
  DWORD serverTick;
  DWORD latency;
};
struct CMD_S_SeatOption {
  WORD chair;
  DWORD marker;
  DWORD flag;
};
struct CMD_S_Lottery {
  WORD chair;
  BYTE prize;
  BYTE unused[4];
  LONGLONG amount;
};
struct CMD_S_ScoreSync {
  BYTE marker;  // 1
  BYTE mode;
  WORD chair;
  LONGLONG seatScore;
  LONGLONG broughtIn;
  LONGLONG balance;
};
struct CMD_C_Fire {
  INT cannonType;
  float angle;
  INT multiple;
  DWORD lockFishID;
  DWORD fireCounter;
};
struct CMD_C_HitFish {
  WORD chair;
  DWORD bulletKind;
  DWORD bulletID;
  DWORD multiple;
  DWORD count;  // 1..2
  DWORD ids[2];
};
struct CMD_C_TimeSync {
  DWORD tick;
  DWORD serverTick;
  DWORD latency;
};
struct CMD_C_SeatOption {
  DWORD marker;
  DWORD flag;
};
struct CMD_C_ScoreSync {
  BYTE marker;
  BYTE mode;
};
#pragma pack(pop)

static_assert(sizeof(CMD_S_GameScene) == 118);
static_assert(sizeof(CMD_S_GameConfig) == 1209);
static_assert(sizeof(CMD_S_FishTraceTimed) == 36);
static_assert(sizeof(CMD_S_UserFire) == 33);
static_assert(sizeof(CMD_S_CatchFish) == 23);
static_assert(sizeof(CMD_S_TimeSync) == 12);
static_assert(sizeof(CMD_S_SeatOption) == 10);
static_assert(sizeof(CMD_S_Lottery) == 15);
static_assert(sizeof(CMD_S_ScoreSync) == 28);
static_assert(sizeof(CMD_C_Fire) == 20);
static_assert(sizeof(CMD_C_HitFish) == 26);
static_assert(sizeof(CMD_C_TimeSync) == 12);
static_assert(sizeof(CMD_C_SeatOption) == 8);
static_assert(sizeof(CMD_C_ScoreSync) == 2);
