// Records of the match service: its configuration (in-process, natural layout) and the
// records that go to clients and to the database (packed, sizes checked).
#pragma once

#include <cstddef>

#include "RoomProtocol.h"
#include "ServiceRecords.h"
#include "types.h"

// Match commands (main 7).
inline constexpr WORD MDM_GR_MATCH = 7;
inline constexpr WORD SUB_GR_MATCH_FEE = 400;     // server: CMD_GR_Match_Fee; client: confirm (4 bytes)
inline constexpr WORD SUB_GR_MATCH_NUM = 401;     // server: CMD_GR_Match_Num
inline constexpr WORD SUB_GR_LEAVE_MATCH = 402;   // client: quit
inline constexpr WORD SUB_GR_MATCH_STATUS = 406;  // server: BYTE
inline constexpr WORD SUB_GR_MATCH_DESC = 408;    // server: tagMatchDesc
inline constexpr WORD SUB_GR_MATCH_TIME = 409;    // server: CMD_GR_Match_Time

// Match status of sub 406.
inline constexpr BYTE MS_NULL = 0;
inline constexpr BYTE MS_SIGNUP = 1;
inline constexpr BYTE MS_MATCHING = 2;

// The game frame's match records (main 100) and the groups' game records (main 200).
inline constexpr WORD SUB_GF_SYSTEM_MESSAGE = 200;
inline constexpr WORD SUB_GR_MATCH_RULE = 403;
inline constexpr WORD SUB_GR_MATCH_INFO = 404;
inline constexpr WORD SUB_GR_MATCH_AWARD = 405;
inline constexpr WORD SUB_GR_MATCH_GAME_TIME = 409;
inline constexpr WORD SUB_GR_MATCH_ROUND = 410;
inline constexpr WORD SUB_GR_MATCH_RANK_LIST = 411;
inline constexpr WORD SUB_GR_MATCH_RANK = 412;
inline constexpr WORD SUB_GR_MOBILE_USER_SCORE = 105;  // main 3

// Database requests of the match service and the host's answers.
inline constexpr WORD DBR_GR_ENTER_MATCH = 103;
inline constexpr WORD DBR_GR_MATCH_FEE = 600;
inline constexpr WORD DBR_GR_MATCH_REWARD = 603;
inline constexpr WORD DBR_GR_MATCH_QUIT = 604;
inline constexpr WORD DBO_GR_MATCH_FEE_RESULT = 500;
inline constexpr WORD DBO_GR_MATCH_QUIT_RESULT = 502;

// Results of 500.
inline constexpr DWORD MATCH_FEE_OK = 0;
inline constexpr DWORD MATCH_FEE_NO_BEANS = 1;
inline constexpr DWORD MATCH_FEE_SIGNED_UP = 2;  // a live sign-up for that match exists already
inline constexpr DWORD MATCH_FEE_NO_TICKETS = 3;

// Server rule bits the match service reads or writes.
inline constexpr DWORD SR_RECORD_GAME_SCORE = 0x00000100;
inline constexpr DWORD SR_IMMEDIATE_WRITE_SCORE = 0x00000800;
inline constexpr DWORD SR_FORFEND_ROOM_ENTER = 0x00001000;

// Game kinds the configuration treats apart.
inline constexpr WORD MATCH_KIND_SPECIAL = 8001;
inline constexpr WORD MATCH_KIND_600 = 600;

// The room's match configuration. Kept in the manager and copied by every group.
struct tagMatchOption {
  DWORD dwMatchID;
  WCHAR szMatchName[32];
  BYTE cbMatchEndTimer;  // minutes
  BYTE cbReserved1;
  WORD wUserCount;
  WORD wAndroidUserCount;
  WORD wWaitTime;
  DWORD dwInitalBase;
  BYTE cbFixedBase;
  BYTE cbGrowthTime;
  DWORD dwGrowthRange;
  DWORD dwFee;
  WORD wTicketID;
  WORD wTicketCount;
  DWORD dwInitalScore;
  WORD wEnterBase;
  WORD wLeaveBase;
  WORD wRemainUserCount;
  DWORD dwSecRoundUserCount;
  WORD wLeastScore;
  BYTE cbFirScoreRule;
  BYTE cbFirGameCount;
  BYTE cbSecGameCount;
  BYTE cbSecSwitchTableCount;
  WORD wSecSwitchTableTime;
  BYTE cbSecScoreRule;
  BYTE cbReserved2;
  BYTE cbSecRoundCount;
  WORD wRoundUserCount[16];
  WORD wRoundExpand[16];
  DWORD dwFirstRoundRule;
  DWORD dwReserved1;
  DWORD dwReserved2;
  WORD wPrecedeTimer;
  BYTE cbStartHour;
  BYTE cbStartMinute;
  BYTE cbEndHour;
  BYTE cbEndMinute;
  WORD wMaxGameCount;
  WORD wMinGameCount;
  BYTE cbOutRoomCount;
  BYTE cbReserved3;
  BYTE cbIsTimeMatch;
  WORD wLeastUserCount;
  WORD wMatchLastTime;  // seconds
  WORD wTableUserCount;
  BYTE cbKeepBest;       // closing byte: 0 on every read
  WORD wClosingWord;     // 3 on every read
};

struct tagMatchRewardItem {
  WORD wItemID;
  WORD wItemCount;
};

// One award rank.
struct tagMatchReward {
  DWORD dwGold;
  DWORD dwMedal;
  DWORD dwExperience;
  DWORD dwLoveLiness;
  tagMatchRewardItem Items[5];
};

// One sign-up window of a timed match.
struct tagMatchStartTime {
  BYTE cbStartHour;
  BYTE cbStartMinute;
  BYTE cbEndHour;
  BYTE cbEndMinute;
};

#pragma pack(push, 1)

struct tagMatchDesc {
  WCHAR szTitle[4][16];
  WCHAR szDescribe[4][64];
  WCHAR szMatchName[32];
  DWORD crTitleColor;
  DWORD crDescribeColor;
};
static_assert(sizeof(tagMatchDesc) == 712);
static_assert(offsetof(tagMatchDesc, szDescribe) == 128);
static_assert(offsetof(tagMatchDesc, szMatchName) == 640);
static_assert(offsetof(tagMatchDesc, crTitleColor) == 704);

struct CMD_GR_Match_Fee {
  DWORD dwMatchFee;
  WORD wTicketID;
  WORD wTicketCount;
};
static_assert(sizeof(CMD_GR_Match_Fee) == 8);

struct CMD_GR_Match_Num {
  DWORD dwWaitting;
  DWORD dwTotal;
};
static_assert(sizeof(CMD_GR_Match_Num) == 8);

struct CMD_GR_Match_Time {
  DWORD dwNextMatchTime;
  DWORD dwMatchEndTime;
};
static_assert(sizeof(CMD_GR_Match_Time) == 8);

struct CMD_GR_MobileUserScore {
  DWORD dwUserID;
  SCORE lScore;
  BYTE cbReserved[44];
};
static_assert(sizeof(CMD_GR_MobileUserScore) == 56);

struct CMD_GR_MatchAward {
  WCHAR szHeading[128];
  DWORD dwGold;
  DWORD dwLoveLiness;
  WCHAR szItems[96];
  BYTE cbReserved;
  BYTE cbRewardFactor;  // 2 halved, 4 nothing, 0 in full
};
static_assert(sizeof(CMD_GR_MatchAward) == 458);
static_assert(offsetof(CMD_GR_MatchAward, dwGold) == 256);
static_assert(offsetof(CMD_GR_MatchAward, szItems) == 264);
static_assert(offsetof(CMD_GR_MatchAward, cbRewardFactor) == 457);

// Sign-up (600) and quit (604).
struct DBR_GR_MatchSignup {
  DWORD dwUserID;
  DWORD dwMatchFee;
  WORD wTicketID;
  WORD wTicketCount;
  DWORD dwInoutIndex;
  DWORD dwClientAddr;
  DWORD dwMatchID;
  DWORD dwMatchNO;
  WCHAR szMachineID[33];
  WORD wReserved;
};
static_assert(sizeof(DBR_GR_MatchSignup) == 96);
static_assert(offsetof(DBR_GR_MatchSignup, dwMatchNO) == 24);
static_assert(offsetof(DBR_GR_MatchSignup, szMachineID) == 28);

// A user's result (603).
struct DBR_GR_MatchReward {
  DWORD dwUserID;
  DWORD dwMatchID;
  DWORD dwMatchNO;
  WORD wRank;
  WORD wReserved1;
  SCORE lMatchScore;
  DWORD dwReserved2;
  DWORD dwGold;
  DWORD dwReserved3;
  DWORD dwLoveLiness;
  DWORD dwClientAddr;
  DWORD dwReserved4;
};
static_assert(sizeof(DBR_GR_MatchReward) == 48);
static_assert(offsetof(DBR_GR_MatchReward, lMatchScore) == 16);
static_assert(offsetof(DBR_GR_MatchReward, dwGold) == 28);
static_assert(offsetof(DBR_GR_MatchReward, dwLoveLiness) == 36);
static_assert(offsetof(DBR_GR_MatchReward, dwClientAddr) == 40);

// Entering a match in the time mode (103).
struct DBR_GR_EnterMatch {
  DWORD dwReserved1;
  DWORD dwUserID;
  BYTE cbReserved2[64];
  WCHAR szFirst[33];
  WORD wReserved3;
  DWORD dwFlag;
  WCHAR szSecond[33];
  BYTE cbReserved4[66];
};
static_assert(sizeof(DBR_GR_EnterMatch) == 276);
static_assert(offsetof(DBR_GR_EnterMatch, szFirst) == 72);
static_assert(offsetof(DBR_GR_EnterMatch, dwFlag) == 140);
static_assert(offsetof(DBR_GR_EnterMatch, szSecond) == 144);

// Where the host's enter record holds what 103 carries.
inline constexpr std::size_t ENTER_RECORD_USER_ID = 82;
inline constexpr std::size_t ENTER_RECORD_FIRST = 150;
inline constexpr std::size_t ENTER_RECORD_SECOND = 216;
inline constexpr std::size_t ENTER_RECORD_THIRD = 282;
inline constexpr std::size_t ENTER_RECORD_SIZE = 348;

struct tagMatchRankItem {
  WORD wRank;
  WCHAR szNickName[32];
  SCORE lValue;
};
static_assert(sizeof(tagMatchRankItem) == 74);

inline constexpr WORD MATCH_RANK_LIST_MAX = 30;

struct CMD_GR_MatchRankList {
  WORD wCount;
  tagMatchRankItem Items[MATCH_RANK_LIST_MAX];
};
static_assert(offsetof(CMD_GR_MatchRankList, Items) == 2);

struct CMD_GR_MatchRank {
  WORD wRank;
  WORD wUserCount;
};
static_assert(sizeof(CMD_GR_MatchRank) == 4);

struct CMD_GR_MatchRule {
  WCHAR szScoreMethod[64];
  WCHAR szBase[64];
  WCHAR szGameRule[64];
  WCHAR szTarget[64];
  WORD wGameNumber;
};
static_assert(sizeof(CMD_GR_MatchRule) == 514);

struct CMD_GR_MatchInfo {
  SCORE lValue;
  WORD wRank;
  WORD wTableRank;
  WORD wUserCount;
  WORD wPlayingTables;
  WCHAR szMatchName[32];
};
static_assert(sizeof(CMD_GR_MatchInfo) == 80);

struct CMD_GR_MatchRound {
  WORD wRoundCount;
  WORD wLastExpand;
  WORD wRound;
  WORD wExpand;
  WORD wGrade;
  WORD wNextGrade;
  WORD wNextExpand;
};
static_assert(sizeof(CMD_GR_MatchRound) == 14);

#pragma pack(pop)
