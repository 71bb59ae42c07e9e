// Records the lobby sends a game over the process link, and what the game sends
// back: the commands of the lobby-to-game conversation every game client shares.
#pragma once

#include "types.h"

// Main commands of the records between the lobby and a game.
inline constexpr WORD IPC_MAIN_SOCKET = 1;
inline constexpr WORD IPC_MAIN_CONTROL = 2;
inline constexpr WORD IPC_MAIN_CONFIG = 3;
inline constexpr WORD IPC_MAIN_USER = 4;

inline constexpr WORD IPC_SUB_KD_SOCKET_SEND = 1;  // game to lobby: WORD main, WORD sub, data
inline constexpr WORD IPC_SUB_KD_SOCKET_RECV = 2;  // lobby to game
inline constexpr WORD IPC_SUB_CLIENT_START = 1;    // game to lobby, control
inline constexpr WORD IPC_SUB_CLIENT_CLOSE = 2;    // game to lobby, control
inline constexpr WORD IPC_SUB_LOBBY_CLOSED = 100;  // lobby to game, control
inline constexpr WORD IPC_SUB_SERVER_ATTRIBUTE = 102;
inline constexpr WORD IPC_SUB_CONFIG_FINISH = 104;
inline constexpr WORD IPC_SUB_USER_RIGHT = 107;
inline constexpr WORD IPC_SUB_USER_COME = 100;
inline constexpr WORD IPC_SUB_USER_SCORE = 101;
inline constexpr WORD IPC_SUB_USER_STATUS = 102;

// Frame messages inside socket records.
inline constexpr WORD MDM_GF_FRAME = 100;
inline constexpr WORD MDM_GF_GAME = 200;
inline constexpr WORD SUB_GF_GAME_OPTION = 1;
inline constexpr WORD SUB_GF_USER_READY = 2;
inline constexpr WORD SUB_GF_GAME_STATUS = 100;
inline constexpr WORD SUB_GF_GAME_SCENE = 101;
inline constexpr WORD SUB_GF_SYSTEM_MESSAGE = 200;

inline constexpr WORD MAX_CHAIR = 300;
inline constexpr BYTE US_FREE = 1;
inline constexpr BYTE US_SIT = 2;
inline constexpr BYTE US_READY = 3;
inline constexpr BYTE US_LOOKON = 4;
inline constexpr BYTE US_PLAYING = 5;
inline constexpr BYTE US_OFFLINE = 6;
inline constexpr WORD INVALID_CHAIR = 0xFFFF;
inline constexpr WORD INVALID_TABLE = 0xFFFF;

#pragma pack(push, 1)
struct tagUserStatusBlock {
  WORD wTableID;
  WORD wChairID;
  BYTE cbUserStatus;
};
struct tagUserScoreBlock {
  LONGLONG lScore;
  LONGLONG lGrade;
  LONGLONG lInsure;
  DWORD dwCounters[7];  // win, lost, draw, flee, fifth, sixth, seventh
};
// One user as the game keeps it. Aligned as a whole so its texts can be read
// in place.
struct alignas(4) tagUserInfo {
  DWORD dwUserID;
  DWORD dwGameID;
  DWORD dwThirdID;
  WCHAR szNickName[32];
  WCHAR szSecondText[32];
  WCHAR szThirdText[32];
  WORD wFaceID;
  DWORD dwCustomID;
  BYTE cbGender;
  BYTE cbMemberOrder;
  BYTE cbMasterOrder;
  WORD wTableID;
  WORD wChairID;
  BYTE cbUserStatus;
  LONGLONG lScore;
  LONGLONG lGrade;
  LONGLONG lInsure;
  BYTE cbReserved[80];  // a 64-bit value 8 bytes in is read as the third score
  DWORD dwCounters[7];
  BYTE cbReservedTail[54];
};
// Configuration 102: where the own user sits and what the room is.
struct alignas(4) tagServerAttribute {
  WORD wTableID;
  WORD wChairID;
  DWORD dwUserID;
  DWORD dwUserRight;
  DWORD dwMasterRight;
  WORD wServerType;
  WORD wServerWord2;
  WORD wServerWord3;
  WORD wUnused;
  DWORD dwServerValue;
  WCHAR szServerName[32];
  BYTE cbUnused[8];
};
// User score, main 4 sub 101.
struct tagIpcUserScore {
  DWORD dwUserID;
  tagUserScoreBlock Score;
};
// User status, main 4 sub 102.
struct tagIpcUserStatus {
  DWORD dwUserID;
  WORD wTableID;
  WORD wChairID;
  BYTE cbUserStatus;
  BYTE cbUnused[3];
};
// Frame message 100/1 to the server.
struct tagGameOption {
  BYTE cbAllowLookon;
  DWORD dwFrameVersion;
  DWORD dwClientVersion;
};
#pragma pack(pop)
static_assert(sizeof(tagUserStatusBlock) == 5);
static_assert(sizeof(tagUserScoreBlock) == 52);
static_assert(sizeof(tagUserInfo) == 404);
static_assert(sizeof(tagServerAttribute) == 100);
static_assert(sizeof(tagIpcUserScore) == 56);
static_assert(sizeof(tagIpcUserStatus) == 12);
static_assert(sizeof(tagGameOption) == 9);

inline constexpr WORD kUserEnterFixedSize = 83;
inline constexpr DWORD kGameFrameVersion = 0x060B0003;

// Builds the user record from a user-enter command (main 4 sub 100): false for
// fewer than 83 bytes. The descriptors behind the fixed part give the texts.
bool ReadUserEnter(const void* data, WORD size, tagUserInfo& user);
// The other way round, for peers that play the lobby: the fixed part and the
// nickname descriptor.
WORD WriteUserEnter(const tagUserInfo& user, BYTE* buffer, WORD capacity);
