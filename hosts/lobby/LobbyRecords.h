// What the lobby keeps of the room, in its own terms: the server side (room protocol) and
// the game side (link records) each translate from and to these, so neither header meets
// the other.
#pragma once

#include "types.h"

inline constexpr WORD kNoTable = 0xFFFF;
inline constexpr WORD kNoChair = 0xFFFF;
inline constexpr BYTE kStatusGone = 0;
inline constexpr BYTE kStatusFree = 1;
inline constexpr BYTE kStatusSeated = 2;

struct RoomUser {
  DWORD dwUserID = 0;
  DWORD dwGameID = 0;
  WCHAR szNickName[32] = {};
  BYTE cbGender = 0;
  BYTE cbMemberOrder = 0;
  WORD wTableID = kNoTable;
  WORD wChairID = kNoChair;
  BYTE cbUserStatus = 0;
  SCORE lScore = 0;
  SCORE lGrade = 0;
  SCORE lInsure = 0;
  DWORD dwCounters[4] = {};  // win, lost, draw, flee
};

struct RoomInfo {
  WORD wKindID = 0;
  WORD wTableCount = 0;
  WORD wChairCount = 0;
  WORD wServerType = 0;
  LONG lCellScore = 0;
  WCHAR szServerName[32] = {};
};

struct LogonInfo {
  DWORD dwUserID = 0;
  DWORD dwUserRight = 0;
  DWORD dwMasterRight = 0;
};
