// Records of the beasts betting game between its client and its server
// (game messages of main 200; packed, little-endian).
#pragma once

#include <cstddef>

#include "types.h"

inline constexpr WORD BEASTS_KIND_ID = 124;
inline constexpr WORD BEASTS_PLAYERS = 300;
inline constexpr DWORD BEASTS_VERSION_CLIENT = 0x06070001;

// Areas count from 1, so an array indexed directly by area needs AREA_COUNT + 1 entries, with slot
// 0 as a spare.
inline constexpr int AREA_COUNT = 8;     // bet areas 1 to 8
inline constexpr int CELL_COUNT = 16;    // ring cells 1 to 16
// The largest WORD lies outside the chair indexes of a table with 300 players, so it cannot be
// mistaken for one.
inline constexpr WORD NO_BANKER = 0xFFFF;

// Table statuses.
inline constexpr BYTE GS_BEASTS_FREE = 0;
inline constexpr BYTE GS_BEASTS_BET = 100;
inline constexpr BYTE GS_BEASTS_END = 101;

// Client clocks.
inline constexpr WORD IDI_FREE = 99;
inline constexpr WORD IDI_PLACE_JETTON = 100;
inline constexpr WORD IDI_DISPATCH_CARD = 301;
inline constexpr WORD IDI_SCENE_END = 302;

// Server to client.
inline constexpr WORD SUB_S_GAME_FREE = 99;
// Numbers repeat between the groups: 100 is a table status, a clock and this message. A value has
// meaning only within its own group.
inline constexpr WORD SUB_S_GAME_START = 100;
inline constexpr WORD SUB_S_PLACE_JETTON = 101;
inline constexpr WORD SUB_S_GAME_END = 102;
inline constexpr WORD SUB_S_APPLY_BANKER = 103;
inline constexpr WORD SUB_S_CHANGE_BANKER = 104;
inline constexpr WORD SUB_S_SEND_RECORD = 106;
inline constexpr WORD SUB_S_PLACE_JETTON_FAIL = 107;
inline constexpr WORD SUB_S_CANCEL_BANKER = 108;
inline constexpr WORD SUB_S_WAIT_BANKER = 111;
inline constexpr WORD SUB_S_BET_BATCH = 113;
inline constexpr WORD SUB_S_ADMIN_BET_INFO = 114;
inline constexpr WORD SUB_S_ADMIN_RESULT = 121;
inline constexpr WORD SUB_S_ADMIN_ANSWER = 122;
inline constexpr WORD SUB_S_TIP_PAIR = 500;

// Client to server.
inline constexpr WORD SUB_C_PLACE_JETTON = 11;
inline constexpr WORD SUB_C_APPLY_BANKER = 12;
inline constexpr WORD SUB_C_CANCEL_BANKER = 13;
inline constexpr WORD SUB_C_ADMIN_CONTROL = 123;
inline constexpr WORD SUB_C_ADMIN_OTHER = 124;

#pragma pack(push, 1)

// With packing of 1 the score starts at offset 1 and the record takes 9 bytes; natural alignment
// would make it 16. The 8-byte fields can therefore be unaligned, so copy them out and don't keep
// a LONGLONG pointer to them.
struct CMD_C_PlaceJetton {
  BYTE cbJettonArea;
  LONGLONG lJettonScore;
};
static_assert(sizeof(CMD_C_PlaceJetton) == 9);

struct CMD_S_GameFree {
  BYTE cbTimeLeave;
  // The reserved bytes are part of the record's length. Dropping them would leave 1 byte instead
  // of 9 and fail the assertion.
  BYTE cbReserved[8];
};
static_assert(sizeof(CMD_S_GameFree) == 9);

struct CMD_S_GameStart {
  WORD wBankerUser;
  LONGLONG lBankerScore;
  LONGLONG lUserMaxScore;
  BYTE cbTimeLeave;
  BYTE cbReserved[5];
};
static_assert(sizeof(CMD_S_GameStart) == 24);
// The fields before them add up to 2 + 8 = 10 and 10 + 8 = 18.
static_assert(offsetof(CMD_S_GameStart, lUserMaxScore) == 10 && offsetof(CMD_S_GameStart, cbTimeLeave) == 18);

// The client's bet with a chair in front and a flag behind: 2 + 9 + 1 = 12 bytes.
struct CMD_S_PlaceJetton {
  WORD wChairID;
  BYTE cbJettonArea;
  LONGLONG lJettonScore;
  BYTE cbAndroid;  // 1 for a robot's bet (administrator copy: not shown)
};
static_assert(sizeof(CMD_S_PlaceJetton) == 12);

struct CMD_S_GameEnd {
  BYTE cbTimeLeave;
  BYTE cbResultCell;
  LONGLONG lBankerScore;
  LONGLONG lBankerTotallScore;
  LONGLONG lBankerCurScore;
  WORD nBankerTime;
  // These two bytes fill 28 and 29, so that lUserScore starts at 30.
  BYTE cbReserved[2];
  LONGLONG lUserScore;
  LONGLONG lUserReturnScore;
  LONGLONG lRevenue;
  LONGLONG lRevenue2;
};
static_assert(sizeof(CMD_S_GameEnd) == 62);
// The offsets pin the layout only at these points. Swapping two neighbours of equal size, such as
// lBankerScore and lBankerTotallScore, would still compile and silently exchange their values on
// the wire.
static_assert(offsetof(CMD_S_GameEnd, nBankerTime) == 26 && offsetof(CMD_S_GameEnd, lUserScore) == 30 &&
              offsetof(CMD_S_GameEnd, lRevenue2) == 54);

struct CMD_S_ApplyBanker {
  WORD wApplyUser;
};
static_assert(sizeof(CMD_S_ApplyBanker) == 2);

struct CMD_S_ChangeBanker {
  WORD wBankerUser;
  LONGLONG lBankerScore;
};
static_assert(sizeof(CMD_S_ChangeBanker) == 10);

struct CMD_S_PlaceJettonFail {
  WORD wPlaceUser;
  BYTE cbJettonArea;
  LONGLONG lPlaceScore;
  // 32 characters take 64 bytes, giving 2 + 1 + 8 + 64 = 75. This holds only while WCHAR is two
  // bytes wide.
  WCHAR szReason[32];
};
static_assert(sizeof(CMD_S_PlaceJettonFail) == 75);

// Carries the user as text, whereas CMD_S_ApplyBanker carries a WORD.
struct CMD_S_CancelBanker {
  WCHAR szCancelUser[32];
};
static_assert(sizeof(CMD_S_CancelBanker) == 64);

struct CMD_S_BetBatch {
  // Eight entries without the spare slot 0 that the arrays in CMD_S_StatusPlay have, so the two
  // cannot be copied over each other whole.
  LONGLONG lAreaScore[AREA_COUNT];
};
static_assert(sizeof(CMD_S_BetBatch) == 64);

struct CMD_AdminRecord {
  BYTE cbKind;
  BYTE cbData[11];
};
static_assert(sizeof(CMD_AdminRecord) == 12);

struct CMD_S_TipPair {
  WORD wFirst;
  WORD wSecond;
};
static_assert(sizeof(CMD_S_TipPair) == 4);

// Table snapshot of the free phase.
struct CMD_S_StatusFree {
  BYTE cbReserved0;
  BYTE cbTimeLeave;
  LONGLONG lUserMaxScore;
  WORD wBankerUser;
  WORD cbBankerTime;
  LONGLONG lBankerWinScore;
  LONGLONG lBankerScore;
  BYTE bEnableSysBanker;
  LONGLONG lApplyBankerCondition;
  LONGLONG lAreaLimitScore;
  BYTE cbReserved1[64];
  // 257 characters are 514 bytes, which moves the next field from 111 to 625; the last 56 bytes
  // then end the record at 681.
  WCHAR szGameRoomName[257];
  BYTE cbReserved2[56];
};
static_assert(sizeof(CMD_S_StatusFree) == 681);
static_assert(offsetof(CMD_S_StatusFree, bEnableSysBanker) == 30 && offsetof(CMD_S_StatusFree, lAreaLimitScore) == 39 &&
              offsetof(CMD_S_StatusFree, szGameRoomName) == 111 && offsetof(CMD_S_StatusFree, cbReserved2) == 625);

// Table snapshot of the betting and result phases.
struct CMD_S_StatusPlay {
  BYTE cbReserved0;
  // Nine entries of 8 bytes, 72 in all, put the next array at 73 and lUserMaxScore at 145.
  LONGLONG lAllJettonScore[AREA_COUNT + 1];
  LONGLONG lUserJettonScore[AREA_COUNT + 1];
  LONGLONG lUserMaxScore;
  LONGLONG lApplyBankerCondition;
  LONGLONG lAreaLimitScore;
  BYTE cbResultCell;
  WORD wBankerUser;
  WORD cbBankerTime;
  LONGLONG lBankerWinScore;
  LONGLONG lBankerScore;
  BYTE bEnableSysBanker;
  // The five end values run without a gap from 191 to 230, which places cbTimeLeave at 231.
  LONGLONG lEndBankerScore;
  LONGLONG lEndUserScore;
  LONGLONG lEndUserReturnScore;
  LONGLONG lEndRevenue;
  LONGLONG lEndRevenue2;
  BYTE cbTimeLeave;
  BYTE cbGameStatus;
  BYTE cbReserved1[64];
  WCHAR szGameRoomName[257];
  BYTE cbReserved2[56];
};
static_assert(sizeof(CMD_S_StatusPlay) == 867);
// Fields shared with CMD_S_StatusFree sit elsewhere here: bEnableSysBanker is at 190 and not 30,
// szGameRoomName at 297 and not 111. A snapshot must be read through the record of its own phase.
static_assert(offsetof(CMD_S_StatusPlay, lUserJettonScore) == 73 && offsetof(CMD_S_StatusPlay, lUserMaxScore) == 145 &&
              offsetof(CMD_S_StatusPlay, cbResultCell) == 169 && offsetof(CMD_S_StatusPlay, wBankerUser) == 170 &&
              offsetof(CMD_S_StatusPlay, bEnableSysBanker) == 190 && offsetof(CMD_S_StatusPlay, lEndUserScore) == 199 &&
              offsetof(CMD_S_StatusPlay, lEndRevenue2) == 223 && offsetof(CMD_S_StatusPlay, cbTimeLeave) == 231 &&
              offsetof(CMD_S_StatusPlay, cbGameStatus) == 232 && offsetof(CMD_S_StatusPlay, szGameRoomName) == 297 &&
              offsetof(CMD_S_StatusPlay, cbReserved2) == 811);

#pragma pack(pop)
