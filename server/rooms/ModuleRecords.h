// The records the module manager carries between the platform database, its dialogs and
// the server manager host, with the values of their flag fields and their two text forms
// (the custom rule as hexadecimal text, the database address as dotted text). Natural
// alignment, as the host shares them. Any thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "RoomRecords.h"
#include "text.h"
#include "types.h"

inline constexpr WORD CUSTOM_RULE_SIZE = 1024;
inline constexpr std::size_t CUSTOM_RULE_TEXT = 2 * CUSTOM_RULE_SIZE;

struct tagDataBaseParameter {
  WORD wDataBasePort;
  WCHAR szDataBaseAddr[32];
  WCHAR szDataBaseUser[32];
  WCHAR szDataBasePass[32];
  WCHAR szDataBaseName[32];
};
static_assert(sizeof(tagDataBaseParameter) == 258);

// One game of the platform's game list. The address holds a whole dotted address
// ("255.255.255.255" and its terminator).
struct tagGameModuleInfo {
  DWORD dwClientVersion;
  DWORD dwServerVersion;
  DWORD dwNativeVersion;  // of the server library on this machine, 0 when there is none
  WORD wGameID;
  WCHAR szDataBaseAddr[16];
  WCHAR szDataBaseName[32];
  WCHAR szGameName[32];
  WCHAR szServerDLLName[32];
  WCHAR szClientEXEName[32];
};
static_assert(offsetof(tagGameModuleInfo, szDataBaseAddr) == 14);
static_assert(sizeof(tagGameModuleInfo) == 304);

// One game room as the platform database gives it back.
struct tagGameServerInfo {
  WORD wGameID;
  WORD wServerID;
  WORD wKindID;
  WORD wNodeID;
  WORD wSortID;
  DWORD dwClientVersion;
  DWORD dwServerVersion;
  DWORD dwNativeVersion;
  WCHAR szGameName[32];
  WCHAR szServerDLLName[32];
  WCHAR szClientEXEName[32];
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
  WCHAR szDataBaseName[32];
  WCHAR szDataBaseAddr[32];
  BYTE cbCustomRule[CUSTOM_RULE_SIZE];
  WCHAR szServiceMachine[33];
};
static_assert(offsetof(tagGameServerInfo, dwClientVersion) == 12);
static_assert(offsetof(tagGameServerInfo, lServiceScore) == 224);
static_assert(offsetof(tagGameServerInfo, szServerName) == 284);
static_assert(sizeof(tagGameServerInfo) == 1584);

// A room to insert (server identifier 0) or to change.
struct tagGameServerCreate {
  WORD wGameID;
  WORD wServerID;
  WORD wKindID;
  WORD wNodeID;
  WORD wSortID;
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
  WCHAR szDataBaseName[32];
  WCHAR szDataBaseAddr[32];
  BYTE cbCustomRule[CUSTOM_RULE_SIZE];
  WCHAR szServiceMachine[33];
};
static_assert(offsetof(tagGameServerCreate, lCellScore) == 12);
static_assert(offsetof(tagGameServerCreate, lServiceScore) == 24);
static_assert(sizeof(tagGameServerCreate) == 1384);

// A room's identity in the tree and its rules, field by field, between two of the room
// records (the service options, the room to store, the stored room).
template <typename To, typename From>
void CopyRoomRules(To& to, const From& from) {
  to.wServerID = from.wServerID;
  to.wKindID = from.wKindID;
  to.wNodeID = from.wNodeID;
  to.wSortID = from.wSortID;
  to.lCellScore = from.lCellScore;
  to.wRevenueRatio = from.wRevenueRatio;
  to.lServiceScore = from.lServiceScore;
  to.lRestrictScore = from.lRestrictScore;
  to.lMinTableScore = from.lMinTableScore;
  to.lMinEnterScore = from.lMinEnterScore;
  to.lMaxEnterScore = from.lMaxEnterScore;
  to.cbMinEnterMember = from.cbMinEnterMember;
  to.cbMaxEnterMember = from.cbMaxEnterMember;
  to.dwServerRule = from.dwServerRule;
  to.dwAttachUserRight = from.dwAttachUserRight;
  to.wMaxPlayer = from.wMaxPlayer;
  to.wTableCount = from.wTableCount;
  to.wServerPort = from.wServerPort;
  to.wServerType = from.wServerType;
  CopyText(to.szServerName, from.szServerName);
  to.cbDistributeRule = from.cbDistributeRule;
  to.wMinDistributeUser = from.wMinDistributeUser;
  to.wMaxDistributeUser = from.wMaxDistributeUser;
  to.wDistributeTimeSpace = from.wDistributeTimeSpace;
  to.wDistributeDrawCount = from.wDistributeDrawCount;
  to.wDistributeStartDelay = from.wDistributeStartDelay;
  CopyText(to.szDataBaseName, from.szDataBaseName);
  CopyText(to.szDataBaseAddr, from.szDataBaseAddr);
  std::memcpy(to.cbCustomRule, from.cbCustomRule, sizeof(to.cbCustomRule));
}

// What the host reads after a room was chosen or stored.
struct tagModuleInitParameter {
  tagOstrelAttrib OstrelAttrib;
  tagOstrelOption OstrelOption;
};

// Server rule bits (tagOstrelOption::dwServerRule) and their check boxes.
inline constexpr DWORD SR_FORFEND_GAME_CHAT = 0x00000001;
inline constexpr DWORD SR_FORFEND_ROOM_CHAT = 0x00000002;
inline constexpr DWORD SR_FORFEND_WISPER_CHAT = 0x00000004;
inline constexpr DWORD SR_FORFEND_WISPER_ON_GAME = 0x00000008;
inline constexpr DWORD SR_ALLOW_DYNAMIC_JOIN = 0x00000010;
inline constexpr DWORD SR_ALLOW_OFFLINE_TRUSTEE = 0x00000020;
inline constexpr DWORD SR_ALLOW_AVERT_CHEAT_MODE = 0x00000040;
inline constexpr DWORD SR_RECORD_GAME_SCORE = 0x00000100;
inline constexpr DWORD SR_RECORD_GAME_TRACK = 0x00000200;
inline constexpr DWORD SR_DYNAMIC_CELL_SCORE = 0x00000400;
inline constexpr DWORD SR_IMMEDIATE_WRITE_SCORE = 0x00000800;
inline constexpr DWORD SR_FORFEND_ROOM_ENTER = 0x00001000;
inline constexpr DWORD SR_FORFEND_GAME_ENTER = 0x00002000;
inline constexpr DWORD SR_FORFEND_GAME_LOOKON = 0x00004000;
inline constexpr DWORD SR_FORFEND_TAKE_IN_ROOM = 0x00040000;
inline constexpr DWORD SR_FORFEND_TAKE_IN_GAME = 0x00080000;
inline constexpr DWORD SR_FORFEND_GAME_RULE = 0x00100000;
inline constexpr DWORD SR_FORFEND_LOCK_TABLE = 0x00200000;

struct RuleBox {
  DWORD bit;
  UINT control;
  const WCHAR* caption;
};
// The twenty check boxes of the room page, in the order of the bits.
extern const RuleBox kServerRuleBoxes[20];
// The four check boxes of the grouping page.
extern const RuleBox kDistributeRuleBoxes[4];

// Member levels 0 ("没有限制") to 5.
inline constexpr BYTE MEMBER_LEVEL_COUNT = 6;
const WCHAR* MemberLevelCaption(BYTE level);

// Server types: one bit each; the caption of the basic page or of the room list.
inline constexpr WORD SERVER_TYPES[4] = {GAME_GENRE_GOLD, GAME_GENRE_SCORE, GAME_GENRE_MATCH, GAME_GENRE_EDUCATE};
const WCHAR* ServerTypeOptionCaption(WORD type);
// The lowest known bit wins; "未知类型" without one.
const WCHAR* ServerTypeListCaption(WORD type);

enum class ModuleState { NotInstalled, Installed, UpdatePending };
ModuleState GetModuleState(DWORD nativeVersion, DWORD serverVersion);
const WCHAR* ModuleStateCaption(ModuleState state);

// 2048 upper-case hexadecimal digits, a terminator after them.
void CustomRuleToText(const BYTE rule[CUSTOM_RULE_SIZE], WCHAR text[CUSTOM_RULE_TEXT + 1]);
// Pair by pair from the start; other characters than 0-9 and A-F count 0, an odd last
// character is ignored, bytes past the text stay 0.
void CustomRuleFromText(const WCHAR* text, BYTE rule[CUSTOM_RULE_SIZE]);

// "%d.%d.%d.%d", most significant byte first.
std::u16string DottedAddress(DWORD address);
// A dotted IPv4 address, or false.
bool ParseDottedAddress(const std::u16string& text, DWORD& address);

// Copies at most count-1 characters and a terminator.
void CopyText(WCHAR* target, std::size_t count, const std::u16string& text);
template <std::size_t N>
void CopyText(WCHAR (&target)[N], const std::u16string& text) {
  CopyText(target, N, text);
}
