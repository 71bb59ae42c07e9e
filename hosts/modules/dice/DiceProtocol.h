// The dice table's game messages (main 200) and scenes (frame sub 101), packed.
//   client -> server  SUB_C_ROLL        no data: roll this chair's two dice
//   server -> client  SUB_S_GAME_START  CMD_S_GameStart
//                     SUB_S_ROLL        CMD_S_Roll, to the whole table
//                     SUB_S_GAME_END    CMD_S_GameEnd
// Scenes: CMD_S_StatusFree while the table waits, CMD_S_StatusPlay while it plays.
#pragma once

#include "types.h"

inline constexpr WORD DICE_KIND_ID = 9001;
inline constexpr WORD DICE_CHAIRS = 4;
inline constexpr WORD SUB_C_ROLL = 1;
inline constexpr WORD SUB_S_GAME_START = 100;
inline constexpr WORD SUB_S_ROLL = 101;
inline constexpr WORD SUB_S_GAME_END = 102;

#pragma pack(push, 1)

struct CMD_S_GameStart {
  LONG lCellScore;
  BYTE cbPlaying[DICE_CHAIRS];
};
static_assert(sizeof(CMD_S_GameStart) == 8);

struct CMD_S_Roll {
  WORD wChairID;
  BYTE cbDice[2];
};
static_assert(sizeof(CMD_S_Roll) == 4);

struct CMD_S_GameEnd {
  SCORE lScore[DICE_CHAIRS];
  BYTE cbDice[DICE_CHAIRS][2];
  BYTE cbReason;  // 0 all rolled, 1 a player left, 2 dismissed
};
static_assert(sizeof(CMD_S_GameEnd) == 41);

struct CMD_S_StatusFree {
  LONG lCellScore;
};
static_assert(sizeof(CMD_S_StatusFree) == 4);

struct CMD_S_StatusPlay {
  LONG lCellScore;
  BYTE cbPlaying[DICE_CHAIRS];
  BYTE cbRolled[DICE_CHAIRS];
  BYTE cbDice[DICE_CHAIRS][2];
};
static_assert(sizeof(CMD_S_StatusPlay) == 20);

#pragma pack(pop)
