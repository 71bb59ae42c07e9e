// The game room's messages between a client (or a robot) and the game server: main and
// sub commands and the records they carry, packed to one byte. hosts/gameserver/PROTOCOL.md
// tells the order of the conversation.
#pragma once

#include <cstddef>

#include "ServiceRecords.h"

// Logon.
inline constexpr WORD MDM_GR_LOGON = 1;
inline constexpr WORD SUB_GR_LOGON_USERID = 1;    // client: CMD_GR_LogonUserID
inline constexpr WORD SUB_GR_LOGON_SUCCESS = 100;  // server: CMD_GR_LogonSuccess
inline constexpr WORD SUB_GR_LOGON_FAILURE = 101;  // server: CMD_GR_RequestFailure
inline constexpr WORD SUB_GR_LOGON_FINISH = 102;   // server: nothing

// Room configuration.
inline constexpr WORD MDM_GR_CONFIG = 2;
inline constexpr WORD SUB_GR_CONFIG_SERVER = 100;  // server: CMD_GR_ConfigServer

// Users and seats.
inline constexpr WORD MDM_GR_USER = 3;
inline constexpr WORD SUB_GR_USER_RULE = 1;        // client: CMD_GR_UserRule
inline constexpr WORD SUB_GR_USER_SITDOWN = 3;     // client: CMD_GR_UserSitDown
inline constexpr WORD SUB_GR_USER_STANDUP = 4;     // client: CMD_GR_UserStandUp
inline constexpr WORD SUB_GR_USER_ENTER = 100;     // server: tagUserEnter
inline constexpr WORD SUB_GR_USER_SCORE = 101;     // server: CMD_GR_UserScore
inline constexpr WORD SUB_GR_USER_STATUS = 102;    // server: CMD_GR_UserStatus
inline constexpr WORD SUB_GR_REQUEST_FAILURE = 103;  // server: CMD_GR_RequestFailure

// The game frame of a table.
inline constexpr WORD MDM_GF_FRAME = 100;
inline constexpr WORD SUB_GF_GAME_OPTION = 1;   // client: CMD_GF_GameOption
inline constexpr WORD SUB_GF_USER_READY = 2;    // client: ready (any data); server: be ready
inline constexpr WORD SUB_GF_USER_CHAT = 10;    // client: CMD_GF_UserChat
inline constexpr WORD SUB_GF_GAME_STATUS = 100;  // server: CMD_GF_GameStatus
inline constexpr WORD SUB_GF_GAME_SCENE = 101;   // server: the game module's scene

// Game messages, as the game module defines them.
inline constexpr WORD MDM_GF_GAME = 200;

// System texts.
inline constexpr WORD MDM_CM_SYSTEM = 1000;
inline constexpr WORD SUB_CM_SYSTEM_MESSAGE = 1;  // server: CMD_CM_SystemMessage

// Versions a client states at logon.
inline constexpr DWORD VERSION_PLAZA = 0x06010001;
inline constexpr DWORD VERSION_FRAME = 0x06000001;

#pragma pack(push, 1)

struct CMD_GR_LogonUserID {
  WCHAR szMachineID[33];
  DWORD dwPlazaVersion;
  DWORD dwFrameVersion;
  DWORD dwProcessVersion;
  DWORD dwReserved;
  DWORD dwUserID;
  WCHAR szReserved[32];
  WCHAR szPassword[33];  // MD5 digest of the password: 32 hexadecimal digits
  BYTE cbHostData[132];
  WORD wKindID;
  BYTE cbTail[8];
};
static_assert(sizeof(CMD_GR_LogonUserID) == 358);
static_assert(offsetof(CMD_GR_LogonUserID, dwPlazaVersion) == 66);
static_assert(offsetof(CMD_GR_LogonUserID, dwProcessVersion) == 74);
static_assert(offsetof(CMD_GR_LogonUserID, dwUserID) == 82);
static_assert(offsetof(CMD_GR_LogonUserID, szReserved) == 86);
static_assert(offsetof(CMD_GR_LogonUserID, szPassword) == 150);
static_assert(offsetof(CMD_GR_LogonUserID, wKindID) == 348);

struct CMD_GR_LogonSuccess {
  DWORD dwUserID;
  DWORD dwUserRight;
  DWORD dwMasterRight;
};
static_assert(sizeof(CMD_GR_LogonSuccess) == 12);

// Failure of a logon or a request: the code, then the text with its terminator (at most
// 128 characters in all); 4 + 2 x characters bytes.
struct CMD_GR_RequestFailure {
  LONG lErrorCode;
  WCHAR szDescribe[128];
};
static_assert(sizeof(CMD_GR_RequestFailure) == 260);

struct CMD_GR_ConfigServer {
  WORD wServerID;
  WORD wKindID;
  WORD wTableCount;
  WORD wChairCount;
  WORD wServerType;
  DWORD dwServerRule;
  LONG lCellScore;
  WCHAR szServerName[32];
};
static_assert(sizeof(CMD_GR_ConfigServer) == 82);

struct CMD_GR_UserRule {
  BYTE cbRuleMask;
  WORD wMinWinRate;
  WORD wMaxFleeRate;
  LONG lMaxGameScore;
  LONG lMinGameScore;
};
static_assert(sizeof(CMD_GR_UserRule) == 13);

// wTableID 0xFFFF: any table; wChairID 0xFFFF: any free chair of the table.
struct CMD_GR_UserSitDown {
  WORD wTableID;
  WORD wChairID;
};
static_assert(sizeof(CMD_GR_UserSitDown) == 4);

struct CMD_GR_UserStandUp {
  WORD wTableID;
  WORD wChairID;
  BYTE cbForceLeave;
};
static_assert(sizeof(CMD_GR_UserStandUp) == 5);

struct tagUserEnter {
  DWORD dwUserID;
  DWORD dwGameID;
  WCHAR szNickName[32];
  BYTE cbGender;
  BYTE cbMemberOrder;
  WORD wTableID;
  WORD wChairID;
  BYTE cbUserStatus;
  SCORE lScore;
  SCORE lInsure;
  DWORD dwWinCount;
  DWORD dwLostCount;
  DWORD dwDrawCount;
  DWORD dwFleeCount;
};
static_assert(sizeof(tagUserEnter) == 111);

struct CMD_GR_UserScore {
  DWORD dwUserID;
  tagUserScore UserScore;
};
static_assert(sizeof(CMD_GR_UserScore) == 56);

struct CMD_GR_UserStatus {
  DWORD dwUserID;
  WORD wTableID;
  WORD wChairID;
  BYTE cbUserStatus;
};
static_assert(sizeof(CMD_GR_UserStatus) == 9);

struct CMD_GF_GameOption {
  BYTE cbAllowLookon;
  DWORD dwFrameVersion;
  DWORD dwClientVersion;
};
static_assert(sizeof(CMD_GF_GameOption) == 9);

struct CMD_GF_GameStatus {
  BYTE cbGameStatus;
  BYTE cbAllowLookon;
};
static_assert(sizeof(CMD_GF_GameStatus) == 2);

// 10 bytes of head, then the text with its terminator: 10 + 2 x wChatLength bytes.
struct CMD_GF_UserChat {
  WORD wChatLength;  // characters, terminator included
  DWORD dwChatColor;
  DWORD dwTargetUserID;
  WCHAR szChatString[128];
};
static_assert(offsetof(CMD_GF_UserChat, szChatString) == 10);

// 4 bytes of head, then wLength characters: 4 + 2 x wLength bytes.
struct CMD_CM_SystemMessage {
  WORD wType;
  WORD wLength;
  WCHAR szString[1024];
};
static_assert(offsetof(CMD_CM_SystemMessage, szString) == 4);

#pragma pack(pop)
