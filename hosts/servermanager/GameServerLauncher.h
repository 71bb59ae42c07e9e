// Starts a room's game server: the program "gameserver" of this program's folder with
// "--room FILE --port N", FILE being the room written into a private folder of the
// launcher's; the database goes in its environment (HALVIK_DATABASE), never on its
// command line. Main thread only.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ModuleRecords.h"

class GameServerLauncher {
 public:
  // An empty program is "gameserver" beside this program.
  GameServerLauncher(std::string databaseUri, std::string program = {});
  ~GameServerLauncher();
  GameServerLauncher(const GameServerLauncher&) = delete;
  GameServerLauncher& operator=(const GameServerLauncher&) = delete;

  std::vector<std::string> CommandLine(const std::string& roomFile, WORD port) const;
  // Where the room's file goes; empty when the private folder cannot be made.
  std::string RoomFilePath(WORD serverId);
  // The child's id, or -1 with the reason in *error.
  pid_t Start(const tagModuleInitParameter& room, std::string* error = nullptr);

 private:
  std::string databaseUri_;
  std::string program_;
  std::string folder_;  // 0700, made on first use, removed with the launcher
};
