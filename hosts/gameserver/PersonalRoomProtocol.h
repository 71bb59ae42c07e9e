// The personal rooms' messages between a client and gameserver (main 8), and the answers
// the database worker gives the dispatch thread. Packed, little-endian.
#pragma once

#include "PersonalRoomInterfaces.h"
#include "types.h"

// Server type bit of a room that also serves personal-room requests.
inline constexpr WORD GAME_GENRE_PERSONAL = 0x0010;

inline constexpr WORD MDM_GR_PERSONAL = 8;
// Client requests; their data are the personal-room service's request records.
inline constexpr WORD SUB_GR_QUERY_GAME_SERVER = 1;       // CMD_MB_QueryGameServer (9)
inline constexpr WORD SUB_GR_SEARCH_SERVER_TABLE = 2;     // CMD_MB_SearchServerTable (18)
inline constexpr WORD SUB_GR_DISSUME_SEARCH_TABLE = 3;    // CMD_MB_DissumeSearchServerTable (14)
inline constexpr WORD SUB_GR_QUERY_PERSONAL_ROOMS = 4;    // CMD_MB_QueryPersonalRoomList (8)
inline constexpr WORD SUB_GR_PERSONAL_PARAMETER = 5;      // CMD_MB_PersonalParameter (4): kind id
inline constexpr WORD SUB_GR_QUERY_USER_ROOM_SCORE = 6;   // CMD_MB_QueryUserRoomScore (8): own user id, 0
// Server answers.
inline constexpr WORD SUB_GR_PERSONAL_PARAMETER_RESULT = 100;  // CMD_GR_PersonalParameter (24)
inline constexpr WORD SUB_GR_USER_ROOM_SCORE_RESULT = 101;     // CMD_GR_UserRoomScore (2 + 12n)

// Database worker -> dispatch thread; the context is the asking connection's socket id.
inline constexpr WORD DBO_GR_PERSONAL_PARAMETER = 165 + 1000;
inline constexpr WORD DBO_GR_USER_ROOM_SCORE = 163 + 1000;

inline constexpr WORD MAX_PERSONAL_ROOM_SCORES = 100;

#pragma pack(push, 1)

// A kind's personal-room parameters; found 0 when the kind has none (the rest is 0).
struct CMD_GR_PersonalParameter {
  DWORD dwKindID;
  DWORD dwFound;
  SCORE lCreateFee;
  DWORD dwMaxRounds;
  DWORD dwMaxTables;
};
static_assert(sizeof(CMD_GR_PersonalParameter) == 24);

struct tagPersonalRoomScore {
  DWORD dwRoomID;
  SCORE lScore;
};
static_assert(sizeof(tagPersonalRoomScore) == 12);

// The user's scores by room, in room order; sent with its count's entries only.
struct CMD_GR_UserRoomScore {
  WORD wCount;
  tagPersonalRoomScore Scores[MAX_PERSONAL_ROOM_SCORES];
};
static_assert(sizeof(CMD_GR_UserRoomScore) == 2 + 12 * MAX_PERSONAL_ROOM_SCORES);

#pragma pack(pop)
