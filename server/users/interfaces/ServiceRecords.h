// Records of the game service that cross the host, the plug-ins, the game modules, the
// wire or the database: packed to one byte, fixed widths, sizes checked. Field names a
// reader of this system does not use are the host's (kept and handed over unread).
#pragma once

#include <cstddef>

#include "types.h"

// User status (tagUserInfo::cbUserStatus).
inline constexpr BYTE US_NULL = 0;     // no status: the item may be deleted
inline constexpr BYTE US_FREE = 1;     // in the room, at no table
inline constexpr BYTE US_SIT = 2;      // seated, not ready
inline constexpr BYTE US_READY = 3;    // seated and ready
inline constexpr BYTE US_LOOKON = 4;   // looking on at a table
inline constexpr BYTE US_PLAYING = 5;  // playing
inline constexpr BYTE US_OFFLINE = 6;  // playing, connection lost

inline constexpr WORD INVALID_TABLE = 0xFFFF;
inline constexpr WORD INVALID_CHAIR = 0xFFFF;

// Score types of IServerUserItem::WriteUserScore.
inline constexpr BYTE SCORE_TYPE_NULL = 0;
inline constexpr BYTE SCORE_TYPE_WIN = 1;
inline constexpr BYTE SCORE_TYPE_LOSE = 2;
inline constexpr BYTE SCORE_TYPE_DRAW = 3;
inline constexpr BYTE SCORE_TYPE_FLEE = 4;

// Reasons of IServerUserItemSink::OnEventUserItemScore.
inline constexpr BYTE SCORE_REASON_WRITE = 0;
inline constexpr BYTE SCORE_REASON_INSURE = 1;
inline constexpr BYTE SCORE_REASON_PROPERTY = 2;
inline constexpr BYTE SCORE_REASON_MATCH_FEE = 3;
inline constexpr BYTE SCORE_REASON_MATCH_QUIT = 4;

// Robot socket ids: round << 16 | index, indexes from 8192.
inline constexpr WORD INDEX_ANDROID = 8192;
inline constexpr WORD MAX_ANDROID = 512;

#pragma pack(push, 1)

struct tagTimeInfo {
  DWORD dwEnterTableTimer;
  DWORD dwLeaveTableTimer;
  DWORD dwStartGameTimer;
  DWORD dwEndGameTimer;  // seconds since 1970
};
static_assert(sizeof(tagTimeInfo) == 16);

struct tagOnlineReward {
  WORD wRewardIndex;
  DWORD dwRewardValue;
};
static_assert(sizeof(tagOnlineReward) == 6);

struct tagMemberOnlineReward {
  WORD wRewardIndex;
  DWORD dwRewardValue;
  DWORD dwOnlineTime;
  DWORD dwRewardTime;
};
static_assert(sizeof(tagMemberOnlineReward) == 14);

// A room user's record as the host loaded it.
struct tagUserInfo {
  DWORD dwUserID;  // 0 marks an item without a user
  DWORD dwGameID;
  DWORD dwGroupID;
  WCHAR szNickName[32];
  WCHAR szGroupName[32];
  WCHAR szUnderWrite[32];
  WORD wFaceID;
  DWORD dwCustomID;
  BYTE cbGender;
  BYTE cbMemberOrder;
  BYTE cbMasterOrder;
  WORD wTableID;
  WORD wChairID;
  BYTE cbUserStatus;
  SCORE lScore;
  SCORE lGrade;
  SCORE lInsure;
  SCORE lWasteTotal;
  SCORE lWasteScore;
  BYTE cbHostData[64];
  DWORD dwWinCount;
  DWORD dwLostCount;
  DWORD dwDrawCount;
  DWORD dwFleeCount;
  DWORD dwMedal;
  DWORD dwExperience;
  LONG lLoveLiness;
  tagTimeInfo TimerInfo;
  BYTE cbEnlistStatus;
  tagOnlineReward OnlineReward;
  tagMemberOnlineReward MemberOnlineReward;
  DWORD dwItemSequence;
  BYTE cbRewardState;
  BYTE cbHostTail[12];
};
static_assert(sizeof(tagUserInfo) == 404);
static_assert(offsetof(tagUserInfo, szNickName) == 12);
static_assert(offsetof(tagUserInfo, cbGender) == 210);
static_assert(offsetof(tagUserInfo, wTableID) == 213);
static_assert(offsetof(tagUserInfo, cbUserStatus) == 217);
static_assert(offsetof(tagUserInfo, lScore) == 218);
static_assert(offsetof(tagUserInfo, lWasteScore) == 250);
static_assert(offsetof(tagUserInfo, dwWinCount) == 322);
static_assert(offsetof(tagUserInfo, lLoveLiness) == 346);
static_assert(offsetof(tagUserInfo, TimerInfo) == 350);
static_assert(offsetof(tagUserInfo, cbEnlistStatus) == 366);
static_assert(offsetof(tagUserInfo, OnlineReward) == 367);
static_assert(offsetof(tagUserInfo, MemberOnlineReward) == 373);
static_assert(offsetof(tagUserInfo, dwItemSequence) == 387);
static_assert(offsetof(tagUserInfo, cbRewardState) == 391);

// The per-connection extras of a user entering the room. The logon password is the 32
// hexadecimal digits of its MD5 digest, never the clear text.
struct tagUserInfoPlus {
  DWORD dwLogonTime;  // seconds since 1970
  DWORD dwInoutIndex;
  WORD wBindIndex;
  WORD wReserved1;
  DWORD dwClientAddr;
  WCHAR szMachineID[33];
  WORD wReserved2;
  DWORD dwUserRight;
  DWORD dwMasterRight;
  DWORD dwReserved3;
  SCORE lRestrictScore;  // 0 or less: no restriction
  BYTE bMobileUser;
  BYTE bAndroidUser;
  WCHAR szPassword[33];
};
static_assert(sizeof(tagUserInfoPlus) == 172);
static_assert(offsetof(tagUserInfoPlus, szMachineID) == 16);
static_assert(offsetof(tagUserInfoPlus, dwUserRight) == 84);
static_assert(offsetof(tagUserInfoPlus, lRestrictScore) == 96);
static_assert(offsetof(tagUserInfoPlus, szPassword) == 106);

// Both score accumulators of a user item.
struct tagVariationInfo {
  SCORE lScore;
  SCORE lGrade;
  SCORE lInsure;
  SCORE lRevenue;
  DWORD dwWinCount;
  DWORD dwLostCount;
  DWORD dwDrawCount;
  DWORD dwFleeCount;
  DWORD dwPlayTimeCount;  // seconds
  DWORD dwMedal;
  DWORD dwExperience;  // minutes
  LONG lLoveLiness;
};
static_assert(sizeof(tagVariationInfo) == 64);

struct tagUserScore {
  SCORE lScore;
  SCORE lGrade;
  SCORE lInsure;
  DWORD dwWinCount;
  DWORD dwLostCount;
  DWORD dwDrawCount;
  DWORD dwFleeCount;
  DWORD dwMedal;
  DWORD dwExperience;
  LONG lLoveLiness;
};
static_assert(sizeof(tagUserScore) == 52);
static_assert(offsetof(tagUserScore, dwWinCount) == 24);
static_assert(offsetof(tagUserScore, dwExperience) == 44);

struct tagUserRule {
  BYTE bLimitSameIP;
  BYTE bLimitWinRate;
  BYTE bLimitFleeRate;
  BYTE bLimitGameScore;
  WORD wMinWinRate;
  WORD wMaxFleeRate;
  SCORE lMaxGameScore;
  SCORE lMinGameScore;
  BYTE cbHostData[60];
};
static_assert(sizeof(tagUserRule) == 84);

struct tagUserProperty {
  WORD wPropertyUseMark;
  DWORD dwPropertyTime[8];
};
static_assert(sizeof(tagUserProperty) == 34);

// One item instance.
struct _stItem {
  WORD wItemID;
  WORD wItemCount;
  ULONGLONG ItemSN;  // owner's user id << 32 | owner's item sequence
  DWORD dwExpiry;    // seconds since 1970; 0: none
};
static_assert(sizeof(_stItem) == 16);

// An item model.
struct _stItemModel {
  WORD wItemID;
  WORD wMaxStack;  // 0: no stacking onto existing items
  BYTE cbItemType;
  BYTE cbUseType;
  BYTE cbBindType;
  DWORD dwIconID;
  DWORD dwSortID;
  DWORD dwValidity;  // seconds; 0: no expiry
  DWORD dwUnitPrice;
  BYTE cbHostData[72];
  WCHAR szItemName[32];
  WCHAR szItemDescribe[96];
};
static_assert(sizeof(_stItemModel) == 351);
static_assert(offsetof(_stItemModel, dwValidity) == 15);
static_assert(offsetof(_stItemModel, dwUnitPrice) == 19);
static_assert(offsetof(_stItemModel, szItemName) == 95);

// One robot's stock entry.
struct tagAndroidParameter {
  DWORD dwUserID;
  DWORD dwHourMask;  // bit n: may be in the room during local hour n
  SCORE lMinTakeScore;
  SCORE lMaxTakeScore;
  DWORD dwMinPlayDraw;  // service rounds, lower and upper bound
  DWORD dwMaxPlayDraw;
  DWORD dwMinReposeTime;  // stay seconds, lower and upper bound
  DWORD dwMaxReposeTime;
  DWORD dwServiceMode;  // bits 0, 1, 2
  DWORD dwReserved;
};
static_assert(sizeof(tagAndroidParameter) == 48);
static_assert(offsetof(tagAndroidParameter, dwMinPlayDraw) == 24);
static_assert(offsetof(tagAndroidParameter, dwServiceMode) == 40);

// A property definition: the key, then the host's fields.
struct tagPropertyInfo {
  WORD wIndex;
  WORD wDiscount;
  SCORE lPropertyGold;
  LONG lRecvLoveLiness;
  LONG lSendLoveLiness;
  WCHAR szName[9];
};
static_assert(sizeof(tagPropertyInfo) == 38);

// An online-reward step: the key, then the host's fields.
struct tagOnlineRewardInfo {
  WORD wRewardIndex;
  DWORD dwOnlineSeconds;
  DWORD dwRewardScore;
};
static_assert(sizeof(tagOnlineRewardInfo) == 10);

#pragma pack(pop)

// Drawn when a robot is activated.
struct tagAndroidService {
  DWORD dwResidualPlayDraw;  // service rounds (default 10)
  DWORD dwReposeTime;        // stay seconds (default 1800)
};
