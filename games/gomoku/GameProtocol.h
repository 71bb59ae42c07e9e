// The gomoku table's game messages (main 200) and table snapshots, packed, little-endian.
// Shared by the client and the server module.
#pragma once

#include "CGameLogic.h"
#include "types.h"

inline constexpr WORD GOMOKU_KIND_ID = 402;
// The two-element arrays in the structs below are written with a literal 2, so changing this
// constant alone alters no layout.
inline constexpr WORD GOMOKU_CHAIRS = 2;
inline constexpr DWORD GOMOKU_CLIENT_VERSION = 0x06010000;

// Client to server.
inline constexpr WORD SUB_C_PLACE_CHESS = 1;
inline constexpr WORD SUB_C_REGRET_REQ = 2;
inline constexpr WORD SUB_C_REGRET_ANSWER = 3;
inline constexpr WORD SUB_C_PEACE_REQ = 4;
inline constexpr WORD SUB_C_PEACE_ANSWER = 5;
inline constexpr WORD SUB_C_GIVEUP_REQ = 6;
inline constexpr WORD SUB_C_TRADE_REQ = 7;
inline constexpr WORD SUB_C_PAY_TUITION = 8;
inline constexpr WORD SUB_C_PAY_CODE = 11;
inline constexpr WORD SUB_C_STAKE_LIMIT = 12;
inline constexpr WORD SUB_C_VERIFY_CODE = 14;
inline constexpr WORD SUB_C_KICK_USER = 15;
inline constexpr WORD SUB_C_NEW_CODE = 16;
inline constexpr WORD SUB_C_END_BUTTON = 17;

// Server to client.
inline constexpr WORD SUB_S_PAY_RESULT = 9;
inline constexpr WORD SUB_S_GAME_START = 100;
inline constexpr WORD SUB_S_PLACE_CHESS = 101;
inline constexpr WORD SUB_S_REGRET_REQ = 102;
inline constexpr WORD SUB_S_REGRET_FAILE = 103;
inline constexpr WORD SUB_S_REGRET_RESULT = 104;
inline constexpr WORD SUB_S_PEACE_REQ = 105;
inline constexpr WORD SUB_S_PEACE_ANSWER = 106;
inline constexpr WORD SUB_S_BLACK_TRADE = 107;
inline constexpr WORD SUB_S_GAME_END = 108;
inline constexpr WORD SUB_S_CHESS_MANUAL = 109;
inline constexpr WORD SUB_S_IGNORED = 110;
inline constexpr WORD SUB_S_ASK_PAY_CODE = 111;
inline constexpr WORD SUB_S_PAY_CODE_FAIL = 112;
inline constexpr WORD SUB_S_SHOW_STAKE = 113;
inline constexpr WORD SUB_S_STAKE_STATE = 114;
inline constexpr WORD SUB_S_ASK_VERIFY = 115;
inline constexpr WORD SUB_S_VERIFY_FAIL = 116;
inline constexpr WORD SUB_S_QUICK_SURRENDER = 117;
inline constexpr WORD SUB_S_CLEAR_SURRENDER = 118;
inline constexpr WORD SUB_S_AUTO_READY = 119;
inline constexpr WORD SUB_S_ENABLE_KICK = 120;
inline constexpr WORD SUB_S_ENABLE_GIVEUP = 121;
inline constexpr WORD SUB_S_PAYER_CODE = 1000;

inline constexpr BYTE GIVEUP_SURRENDER = 1;
inline constexpr BYTE GIVEUP_TIME_OUT = 2;
inline constexpr BYTE REGRET_AGREED = 1;
// CDlgUserRequest posts 0 for a refusal, so its wParam can't stand in for this value without
// conversion.
inline constexpr BYTE REGRET_REFUSED = 2;
inline constexpr BYTE STAKE_KIND_LIMIT = 100;
// Request flags of the playing snapshot.
inline constexpr WORD REQUEST_PEACE = 0x01;
// The flags are separate bits, so one WORD can hold both requests as 0x03. Test them with &, not
// ==.
inline constexpr WORD REQUEST_REGRET = 0x02;

#pragma pack(push, 1)

// Fields follow one another without padding, and the assert after each struct fixes its size in
// bytes. Client and server must change a layout together, because a swap of two equal-sized fields
// passes the asserts.
struct CMD_C_PlaceChess {
  BYTE cbXPos;
  BYTE cbYPos;
};
static_assert(sizeof(CMD_C_PlaceChess) == 2);

struct CMD_C_PayTuition {
  SCORE lAmount;
  // An MD5 digest written in hex takes 32 characters, and the last element holds the terminator.
  // With the amount that makes 8 + 66 = 74 bytes.
  WCHAR szPassword[33];  // MD5 digest of the password
};
static_assert(sizeof(CMD_C_PayTuition) == 74);

struct CMD_C_PayCode {
  WCHAR szCode[8];
};
static_assert(sizeof(CMD_C_PayCode) == 16);

struct CMD_C_StakeLimit {
  // CDlgTransactionSet posts this number as two 32-bit halves, which have to be joined before the
  // field is filled.
  SCORE lStakeLimit;
};
static_assert(sizeof(CMD_C_StakeLimit) == 8);

struct CMD_C_VerifyCode {
  // The same length as the code buffer in CDlgVerifyTransCode: four characters and the terminator.
  WCHAR szCode[5];
};
static_assert(sizeof(CMD_C_VerifyCode) == 10);

struct CMD_S_PayResult {
  WORD wPayerChair;
  BYTE cbPaid;
  // This sits at offset 3, so it isn't aligned. Read it through the struct or copy it out, and
  // don't take a SCORE pointer to it.
  SCORE lAmount;
  BYTE cbReserved[4];
};
static_assert(sizeof(CMD_S_PayResult) == 15);

struct CMD_S_GameStart {
  WORD wGameClock;
  WORD wBlackUser;
  BYTE cbFlag[3];
};
static_assert(sizeof(CMD_S_GameStart) == 7);

struct CMD_S_PlaceChess {
  BYTE cbXPos;
  BYTE cbYPos;
  WORD wPlaceUser;
  WORD wCurrentUser;
  WORD wLeftClock[2];
};
static_assert(sizeof(CMD_S_PlaceChess) == 10);

struct CMD_S_RegretFaile {
  BYTE cbFaileReason;
};
static_assert(sizeof(CMD_S_RegretFaile) == 1);

struct CMD_S_RegretResult {
  WORD wRegretUser;
  WORD wCurrentUser;
  WORD wRegretCount;
  WORD wLeftClock[2];
};
static_assert(sizeof(CMD_S_RegretResult) == 10);

struct CMD_S_GameEnd {
  WORD wWinUser;
  // SCORE is signed, so a loss can be sent as a negative number. The size is 2 + 2 x 8 = 18.
  SCORE lUserScore[2];
};
static_assert(sizeof(CMD_S_GameEnd) == 18);

struct CMD_S_AskPayCode {
  // These bytes hold the place: without them lTuition would move from offset 2 to 0.
  BYTE cbReserved[2];
  SCORE lTuition;
  DWORD dwAttempts;
};
static_assert(sizeof(CMD_S_AskPayCode) == 14);

struct CMD_S_FailText {
  // The array has a fixed size, so a text of up to 127 characters leaves room for its terminator.
  WCHAR szText[128];
};
static_assert(sizeof(CMD_S_FailText) == 256);

struct CMD_S_StakeState {
  BYTE cbKind;
  SCORE lValue;
};
static_assert(sizeof(CMD_S_StakeState) == 9);

struct CMD_S_AskVerify {
  DWORD dwAttempts;
};
static_assert(sizeof(CMD_S_AskVerify) == 4);

struct CMD_S_QuickSurrender {
  BYTE cbQuickSurrender;
};
static_assert(sizeof(CMD_S_QuickSurrender) == 1);

// The two snapshots share field names but not offsets: lStakeMax is at 6 here and at 42 in
// CMD_S_StatusPlay, so one can't be read as the other.
struct CMD_S_StatusFree {
  WORD wBlackUser;
  DWORD dwStakeMin;
  SCORE lStakeMax;
  DWORD dwReserved1;
  DWORD dwServiceFee;
  DWORD dwReserved2;
  DWORD dwReserved3;
};
static_assert(sizeof(CMD_S_StatusFree) == 30);

// No field holds the stones, so the position has to come from elsewhere before play can be shown
// again.
struct CMD_S_StatusPlay {
  WORD wGameClock;
  WORD wBlackUser;
  WORD wCurrentUser;
  BYTE cbFlag[3];
  WORD wLeftClock[2];
  WORD wRequestFlags[2];
  DWORD dwStakeMin;
  DWORD dwReserved1;
  DWORD dwServiceFee;
  DWORD dwReserved3;
  BYTE cbQuickSurrender;
  SCORE lStakeLimit;
  SCORE lStakeMax;
};
static_assert(sizeof(CMD_S_StatusPlay) == 50);

#pragma pack(pop)
