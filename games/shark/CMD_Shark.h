// The shark table's game records, client and server alike: packed, little-endian.
#pragma once

#include <cstddef>

#include "types.h"

inline constexpr WORD KIND_ID = 601;
inline constexpr WORD GAME_PLAYER = 300;
inline constexpr DWORD VERSION_CLIENT = 0x064D0000;

inline constexpr BYTE AREA_COUNT = 11;      // areas 1..11
// One more than AREA_COUNT so that arrays of this size are indexed by the area number itself.
inline constexpr BYTE AREA_SLOTS = 12;      // slot 0 unused
inline constexpr BYTE RING_CELLS = 28;
inline constexpr BYTE RESULT_KINDS = 14;    // 0..13
// The view also uses this value as its mark for an empty history entry, so it must not equal a
// result kind.
inline constexpr BYTE HISTORY_COUNT = 50;
inline constexpr BYTE BOARD_ROWS = 6;
// The view compares its own chair with this value too, to tell that it has no seat.
inline constexpr WORD NO_BANKER = 0xFFFF;

inline constexpr BYTE GAME_SCENE_FREE = 0;
inline constexpr BYTE GAME_SCENE_BET = 100;
inline constexpr BYTE GAME_SCENE_END = 101;
// The view shows the same caption for this scene as for GAME_SCENE_END.
inline constexpr BYTE GAME_SCENE_END2 = 102;

// Client requests.
inline constexpr WORD SUB_C_PLACE_BET = 1;
inline constexpr WORD SUB_C_REQUEST_FOUR = 4;
inline constexpr WORD SUB_C_REPEAT_BETS = 5;
inline constexpr WORD SUB_C_APPLY_BANKER = 6;
inline constexpr WORD SUB_C_CANCEL_BANKER = 7;
inline constexpr WORD SUB_C_ADMIN_REQUEST = 16;

// Server messages.
inline constexpr WORD SUB_S_GAME_FREE = 99;
inline constexpr WORD SUB_S_GAME_START = 100;
inline constexpr WORD SUB_S_PLACE_BET = 101;
inline constexpr WORD SUB_S_GAME_END = 102;
inline constexpr WORD SUB_S_PLACE_BET_FAIL = 107;
inline constexpr WORD SUB_S_GAME_RECORD = 109;
inline constexpr WORD SUB_S_ADMIN_RESULT = 110;
inline constexpr WORD SUB_S_CLEAR_BETS = 111;
inline constexpr WORD SUB_S_REPEAT_BETS = 112;
inline constexpr WORD SUB_S_APPLY_BANKER = 113;
inline constexpr WORD SUB_S_CANCEL_BANKER = 114;
inline constexpr WORD SUB_S_CHANGE_BANKER = 115;

#pragma pack(push, 1)

// Packing leaves no gap after the area byte: 1 + 8 = 9 bytes, so lAmount sits unaligned at offset
// 1.
struct CMD_C_PlaceBet {
  BYTE cbArea;
  SCORE lAmount;
};
static_assert(sizeof(CMD_C_PlaceBet) == 9);

// There is no unused slot here: area a is at lAmount[a - 1], unlike the AREA_SLOTS arrays, where
// it is at [a].
struct CMD_C_RepeatBets {
  SCORE lAmount[AREA_COUNT];  // areas 1..11
};
static_assert(sizeof(CMD_C_RepeatBets) == 88);

struct CMD_C_AdminRequest {
  BYTE cbData[12];
};
static_assert(sizeof(CMD_C_AdminRequest) == 12);

struct CMD_S_StatusFree {
  BYTE cbFreeSeconds;
  SCORE lUserLimit;
  BYTE cbReserved1[8];
  BYTE cbLightCell;
  SCORE lAreaLimit;
  WORD wBankerChair;
  BYTE cbReserved2[2];
  SCORE lBankerResult;
  SCORE lBankerScore;
  BYTE cbSystemBanker;
};
static_assert(sizeof(CMD_S_StatusFree) == 47);

// Both bet arrays have AREA_SLOTS entries and take 192 bytes, so index them by area number. The
// reserved runs hold the later fields at their offsets and cannot be dropped.
struct CMD_S_StatusPlay {
  SCORE lAllBets[AREA_SLOTS];
  SCORE lOwnBets[AREA_SLOTS];
  SCORE lUserLimit;
  SCORE lAreaLimit;
  BYTE cbReserved1[8];
  BYTE cbRunLength;
  BYTE cbBlinkArea;
  BYTE cbFinalCell;
  BYTE cbStartCell;
  BYTE cbResultKind;
  WORD wBankerChair;
  BYTE cbReserved2[10];
  SCORE lBankerScore;
  BYTE cbSystemBanker;
  SCORE lOwnResult;
  BYTE cbReserved3[24];
  BYTE cbSecondsLeft;
  BYTE cbStatus;
};
static_assert(sizeof(CMD_S_StatusPlay) == 276);
// The size alone would not notice two reserved runs changing by opposite amounts, so the offsets
// are checked as well: 192 + 8 + 8 + 8 + 5 = 221.
static_assert(offsetof(CMD_S_StatusPlay, wBankerChair) == 221);
static_assert(offsetof(CMD_S_StatusPlay, lOwnResult) == 242);

struct CMD_S_GameFree {
  BYTE cbFreeSeconds;
};
static_assert(sizeof(CMD_S_GameFree) == 1);

struct CMD_S_GameStart {
  SCORE lUserLimit;
  BYTE cbBetSeconds;
  BYTE cbReserved[15];
};
static_assert(sizeof(CMD_S_GameStart) == 24);

struct CMD_S_PlaceBet {
  WORD wChairID;
  BYTE cbArea;
  SCORE lAmount;
  BYTE cbFlag;  // 0: a player's bet (shown to the administrator window)
};
static_assert(sizeof(CMD_S_PlaceBet) == 12);

// The first six bytes and two scores end at 22, and four reserved bytes put lOwnResult at 26.
// lOwnBets has only AREA_COUNT entries, so the twelve-slot bets of CMD_S_StatusPlay cannot be
// copied over it whole.
struct CMD_S_GameEnd {
  BYTE cbEndSeconds;
  BYTE cbRunLength;
  BYTE cbBlinkArea;
  BYTE cbFinalCell;
  BYTE cbStartCell;
  BYTE cbResultKind;
  SCORE lBankerResult;
  SCORE lBankerScore;
  BYTE cbReserved1[4];
  SCORE lOwnResult;
  BYTE cbReserved2[8];
  SCORE lServiceFee1;
  SCORE lServiceFee2;
  BYTE cbReserved3[8];
  SCORE lOwnBets[AREA_COUNT];
  WCHAR szName[32];
};
static_assert(sizeof(CMD_S_GameEnd) == 218);
static_assert(offsetof(CMD_S_GameEnd, lOwnResult) == 26);
static_assert(offsetof(CMD_S_GameEnd, lOwnBets) == 66);

struct CMD_S_PlaceBetFail {
  BYTE cbArea;
  SCORE lAmount;
};
static_assert(sizeof(CMD_S_PlaceBetFail) == 9);

// A name may fill all 32 characters without a terminator, so readers must bound their search; the
// board does.
struct tagWinnerRow {
  WCHAR szName[32];
  SCORE lScore;
};
static_assert(sizeof(tagWinnerRow) == 72);

// An entry of 104 means kind 4. The view caps cbBoardRows at BOARD_ROWS before it reads Winners.
// The parts before Winners add up to 50 + 2 + 64 + 8 = 124 bytes.
struct CMD_S_GameRecord {
  BYTE cbHistory[HISTORY_COUNT];  // 100 + kind, oldest first; below 100 ends the list
  BYTE cbBoardRows;
  BYTE cbBoardKind;
  WCHAR szBankerName[32];
  SCORE lBankerResult;
  tagWinnerRow Winners[BOARD_ROWS];
};
static_assert(sizeof(CMD_S_GameRecord) == 556);
static_assert(offsetof(CMD_S_GameRecord, Winners) == 124);

struct CMD_S_AdminResult {
  BYTE cbData[12];
};
static_assert(sizeof(CMD_S_AdminResult) == 12);

struct CMD_S_ClearBets {
  BYTE cbReserved[6];
};
static_assert(sizeof(CMD_S_ClearBets) == 6);

struct CMD_S_RepeatBets {
  WORD wChairID;
  SCORE lAmount[AREA_COUNT];
};
static_assert(sizeof(CMD_S_RepeatBets) == 90);

struct CMD_S_ApplyBanker {
  WORD wChairID;
};
static_assert(sizeof(CMD_S_ApplyBanker) == 2);

struct CMD_S_CancelBanker {
  WCHAR szNickName[32];
};
static_assert(sizeof(CMD_S_CancelBanker) == 64);

struct CMD_S_ChangeBanker {
  WORD wBankerChair;
  SCORE lBankerScore;
  BYTE cbAdminByte;
};
static_assert(sizeof(CMD_S_ChangeBanker) == 11);

#pragma pack(pop)
