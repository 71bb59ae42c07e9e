// A game room's service options and a game module's attributes. Unlike the wire records
// these keep natural alignment (every field at a multiple of its width).
#pragma once

#include <cstddef>

#include "types.h"

// Server rule bits (tagOstrelOption::dwServerRule) the game service acts on.
inline constexpr DWORD SR_ALLOW_ANDROID_ATTEND = 0x00400000;  // robots play along
inline constexpr DWORD SR_ALLOW_ANDROID_SIMULATE = 0x00800000;  // robots hold seats

// Server types (tagOstrelOption::wServerType), one bit each.
inline constexpr WORD GAME_GENRE_GOLD = 0x0001;
inline constexpr WORD GAME_GENRE_SCORE = 0x0002;
inline constexpr WORD GAME_GENRE_MATCH = 0x0004;
inline constexpr WORD GAME_GENRE_EDUCATE = 0x0008;

struct tagOstrelOption {
  WORD wKindID;
  WORD wNodeID;
  WORD wSortID;
  WORD wServerID;
  LONG lCellScore;
  WORD wRevenueRatio;
  SCORE lServiceScore;
  SCORE lRestrictScore;
  SCORE lMinTableScore;
  SCORE lMinEnterScore;
  SCORE lMaxEnterScore;
  BYTE cbMinEnterMember;
  BYTE cbMaxEnterMember;
  DWORD dwServerRule;
  DWORD dwAttachUserRight;
  WORD wMaxPlayer;
  WORD wTableCount;
  WORD wServerPort;
  WORD wServerType;
  WCHAR szServerName[32];
  BYTE cbDistributeRule;
  WORD wMinDistributeUser;
  WORD wMaxDistributeUser;
  WORD wDistributeTimeSpace;
  WORD wDistributeDrawCount;
  WORD wDistributeStartDelay;
  WCHAR szDataBaseAddr[16];
  WCHAR szDataBaseName[32];
  BYTE cbCustomRule[1024];
};
static_assert(sizeof(tagOstrelOption) == 1272);
static_assert(offsetof(tagOstrelOption, wServerID) == 6);
static_assert(offsetof(tagOstrelOption, lMinTableScore) == 32);
static_assert(offsetof(tagOstrelOption, lMinEnterScore) == 40);
static_assert(offsetof(tagOstrelOption, dwServerRule) == 60);
static_assert(offsetof(tagOstrelOption, wServerType) == 74);
static_assert(offsetof(tagOstrelOption, szServerName) == 76);
static_assert(offsetof(tagOstrelOption, szDataBaseAddr) == 152);
static_assert(offsetof(tagOstrelOption, cbCustomRule) == 248);

struct tagOstrelAttrib {
  WORD wKindID;
  WORD wChairCount;
  WORD wSupporType;  // bit set of the server types the game allows
  WCHAR szGameName[32];
  BYTE cbAndroidUser;   // 1: robots may play
  BYTE cbDynamicJoin;   // 1: may join a game in progress
  BYTE cbOffLineTrustee;
  DWORD dwServerVersion;
  DWORD dwClientVersion;
  WCHAR szDataBaseName[32];
  WCHAR szServerDLLName[32];
  WCHAR szClientEXEName[32];
};
