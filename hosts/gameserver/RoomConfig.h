// The room a gameserver runs: its service options, the game module's name and the robot
// plan, read from an ini file of ours (see PROTOCOL.md). Read once, on the main thread.
#pragma once

#include <string>

#include "RoomRecords.h"
#include "types.h"

struct RobotPlan {
  WORD wCount = 6;            // robot accounts the room keeps
  SCORE lScore = 100000;      // score of a new robot account
  DWORD dwHourMask = 0xFFFFFF;
  DWORD dwMinStay = 1800, dwMaxStay = 3600;  // seconds
  DWORD dwMinRounds = 10, dwMaxRounds = 50;
  DWORD dwServiceMode = 1;
  DWORD dwSeatSeconds = 2;    // the host seats one free robot this often
};

// Player accounts made when missing (demos and tests): user ids first..first+count-1,
// nick names "guest<id>", all with the password digest of one setting.
struct GuestPlan {
  WORD wCount = 0;
  DWORD dwFirstUserID = 1001;
  SCORE lScore = 100000;
};

struct RoomConfig {
  tagOstrelOption option;
  std::string moduleName = "DiceServer";
  RobotPlan robots;
  GuestPlan guests;

  RoomConfig();
};

// Reads the file over the defaults. False with a reason naming the key on a missing file
// or a bad value (numbers out of range, a lower bound above its upper bound).
bool LoadRoomConfig(const std::string& path, RoomConfig& config, std::string& error);
