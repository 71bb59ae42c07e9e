// Starts a room's game server: the program "gameserver" of this program's folder with
// "--room ID"; the database goes in its environment (HALVIK_DATABASE), never on its
// command line. Main thread only.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class GameServerLauncher {
 public:
  // An empty program is "gameserver" beside this program.
  GameServerLauncher(std::string databaseUri, std::string program = {});

  std::vector<std::string> CommandLine(unsigned serverId) const;
  // The child's id, or -1 with the reason in *error.
  pid_t Start(unsigned serverId, std::string* error = nullptr);

 private:
  std::string databaseUri_;
  std::string program_;
};
