// The records both fish games exchange with their servers in one layout (main command
// 200; the award notice under 100). Each game adds its own configuration, scene, trace
// and fire records. Packed, little-endian.
#pragma once

#include <cstring>
#include <span>

#include "types.h"

inline constexpr WORD MDM_GF_FISH = 200;
inline constexpr int kMaxCatchIds = 300;
inline constexpr int kCircleFish = 30;
inline constexpr DWORD kChooseTarget = 0xFFFFFFFF;
// The user right whose holders hear the table's stock (110).
inline constexpr DWORD kUserRightStock = 0x20000000;
// The fixed heads of the variable-length catch group and scene switch.
inline constexpr WORD kCatchGroupHeadBytes = 34;
inline constexpr WORD kSceneSwitchHeadBytes = 16;

// From the server.
inline constexpr WORD SUB_S_GAME_CONFIG = 100;
inline constexpr WORD SUB_S_FISH_TRACE = 101;
inline constexpr WORD SUB_S_USER_FIRE = 102;
inline constexpr WORD SUB_S_SCORE_UPDATE = 103;
inline constexpr WORD SUB_S_CANNON_UPDATE = 104;
inline constexpr WORD SUB_S_FREEZE_END = 105;
inline constexpr WORD SUB_S_SPECIAL_CATCH = 106;
inline constexpr WORD SUB_S_CATCH_GROUP = 107;
inline constexpr WORD SUB_S_FISH_MULTIPLE = 108;
inline constexpr WORD SUB_S_SCENE_SWITCH = 109;
inline constexpr WORD SUB_S_STOCK_INFO = 110;
inline constexpr WORD SUB_S_CATCH_FISH = 111;
inline constexpr WORD SUB_S_SCENE_SWITCH_END = 112;
inline constexpr WORD SUB_S_FISH_CIRCLE = 113;
inline constexpr WORD SUB_S_TIME_SYNC = 114;
inline constexpr WORD SUB_S_SEAT_OPTION = 115;
inline constexpr WORD SUB_S_FISH_TRACE_TIMED = 117;
inline constexpr WORD SUB_S_SCORE_SYNC = 160;
inline constexpr WORD SUB_S_RESERVED_403 = 403;
inline constexpr WORD SUB_S_RESERVED_404 = 404;
inline constexpr WORD SUB_S_TIMERS = 409;
inline constexpr WORD SUB_S_MATCH_LIST = 411;
inline constexpr WORD SUB_S_MATCH_STATE = 412;
inline constexpr WORD SUB_S_MATCH_INFO = 405;  // under main 100

// To the server.
inline constexpr WORD SUB_C_FIRE = 3;
inline constexpr WORD SUB_C_HIT_FISH = 4;
inline constexpr WORD SUB_C_SPECIAL_CATCH = 5;
inline constexpr WORD SUB_C_TIME_SYNC = 11;
inline constexpr WORD SUB_C_SEAT_OPTION = 13;
inline constexpr WORD SUB_C_SCORE_SYNC = 160;

// A record read from a message's bytes; the caller has checked the size.
template <typename T>
T ReadRecord(const void* data) {
  T record;
  std::memcpy(&record, data, sizeof(T));
  return record;
}

#pragma pack(push, 1)
// The frame's scene record a game is sent when it enters the table: one layout for
// both games, over the game's chair count.
template <int Chairs>
struct FishSceneRecord {
  DWORD tag;  // 30
  DWORD background;
  LONGLONG seatScore[Chairs];
  LONGLONG broughtIn[Chairs];  // the score each seat brought to the table
  BYTE seatOption[Chairs];
  WORD sceneNumber;
  WORD bulletTag;  // 0xFFFF
  DWORD bulletLimit;
};

// The catch group's head; its ids, then its scores follow.
struct CMD_S_CatchGroupHead {
  WORD chair;
  DWORD fishID;
  DWORD value;
  LONGLONG totalScore;
  LONGLONG fishScore;
  INT count;
  float delay;
};

struct CMD_S_FishTraceTimed {
  INT kind;
  DWORD fishID;
  INT pathIndex;
  INT secondParameter;
  float offsetX;
  float offsetY;
  float seconds;
  INT pathKind;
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
  LONGLONG cost;
  BYTE confirm;
};

struct CMD_S_ScoreUpdate {
  WORD chair;
  LONGLONG amount;
  BYTE unused[8];
};

struct CMD_S_CannonUpdate {
  WORD chair;
};

struct CMD_S_SpecialCatch {
  WORD chair;
  DWORD fishID;
  INT kind;
};

struct CMD_S_FishMultiple {
  WORD first;
  DWORD fishID;
  INT multiple;
};

struct CMD_S_StockInfo {
  BYTE kind;
  LONGLONG value;
};

struct CMD_S_CatchFish {
  WORD chair;
  DWORD fishID;
  INT multiple;
  INT kind;
  BYTE cannonState;
  LONGLONG score;
};

struct CMD_S_FishCircle {
  float centreX;
  float centreY;
  INT delayStep;
  INT speed;
  INT count;
  INT kinds[30];
  DWORD ids[30];
  DWORD creationTick;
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

struct CMD_S_ScoreSync {
  BYTE marker;
  BYTE mode;
  WORD chair;
  LONGLONG seatScore;
  LONGLONG broughtIn;
  LONGLONG balance;
};

struct CMD_S_Timers {
  DWORD startSeconds;
  DWORD endSeconds;
};

struct CMD_S_MatchEntry {
  BYTE unused[66];
  LONGLONG score;
};

struct CMD_S_MatchState {
  WORD rank;
  WORD ranked;
};

struct CMD_S_MatchInfo {
  WCHAR title[128];
  INT beans;
  INT love;
  WCHAR further[96];
  BYTE member;
  BYTE playTime;
};

struct CMD_C_HitFish {
  WORD chair;
  DWORD bulletKind;
  DWORD bulletID;
  DWORD multiple;
  DWORD count;
  DWORD ids[2];
};

struct CMD_C_SpecialCatch {
  WORD chair;
  DWORD fishID;
  DWORD level;
  DWORD count;
  DWORD ids[kMaxCatchIds];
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

static_assert(sizeof(CMD_S_CatchGroupHead) == kCatchGroupHeadBytes);
static_assert(sizeof(CMD_S_FishTraceTimed) == 36);
static_assert(sizeof(CMD_S_UserFire) == 33);
static_assert(sizeof(CMD_S_ScoreUpdate) == 18);
static_assert(sizeof(CMD_S_CannonUpdate) == 2);
static_assert(sizeof(CMD_S_SpecialCatch) == 10);
static_assert(sizeof(CMD_S_FishMultiple) == 10);
static_assert(sizeof(CMD_S_StockInfo) == 9);
static_assert(sizeof(CMD_S_CatchFish) == 23);
static_assert(sizeof(CMD_S_FishCircle) == 264);
static_assert(sizeof(CMD_S_TimeSync) == 12);
static_assert(sizeof(CMD_S_SeatOption) == 10);
static_assert(sizeof(CMD_S_ScoreSync) == 28);
static_assert(sizeof(CMD_S_Timers) == 8);
static_assert(sizeof(CMD_S_MatchEntry) == 74);
static_assert(sizeof(CMD_S_MatchState) == 4);
static_assert(sizeof(CMD_S_MatchInfo) == 458);
static_assert(sizeof(CMD_C_HitFish) == 26);
static_assert(sizeof(CMD_C_SpecialCatch) == 14 + 4 * kMaxCatchIds);
static_assert(sizeof(CMD_C_TimeSync) == 12);
static_assert(sizeof(CMD_C_SeatOption) == 8);
static_assert(sizeof(CMD_C_ScoreSync) == 2);

// A game's own size rule for a server message of main 200: one record of `bytes`, or
// (kMany) a list of them, any whole number of records including none.
struct FishSizeRule {
  enum Count { kOne, kMany };
  WORD sub;
  std::size_t bytes;
  Count count = kOne;
};

// Whether a record of this size may reach its handler: by the game's own rule for the
// sub, else by the rule both games take alike (the variable-length ones are read further
// by their readers); false for a sub neither knows.
bool FishMessageSizeAllowed(std::span<const FishSizeRule> own, WORD sub, WORD size);
