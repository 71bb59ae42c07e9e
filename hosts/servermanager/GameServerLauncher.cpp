#include "GameServerLauncher.h"

#include <spawn.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "RoomFile.h"
#include "module.h"

extern char** environ;

GameServerLauncher::GameServerLauncher(std::string databaseUri, std::string program)
    : databaseUri_(std::move(databaseUri)),
      program_(program.empty() ? win32::ProgramFolder() + "/gameserver" : std::move(program)) {}

GameServerLauncher::~GameServerLauncher() {
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

std::vector<std::string> GameServerLauncher::CommandLine(const std::string& roomFile, WORD port) const {
  return {program_, "--room", roomFile, "--port", std::to_string(port)};
}

std::string GameServerLauncher::RoomFilePath(WORD serverId) {
  if (folder_.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvik-rooms-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};  // mkdtemp makes it 0700
    folder_ = pattern;
  }
  return folder_ + "/room-" + std::to_string(serverId) + ".ini";
}

pid_t GameServerLauncher::Start(const tagModuleInitParameter& room, std::string* error) {
  const tagOstrelOption& option = room.OstrelOption;
  std::string roomFile = RoomFilePath(option.wServerID);
  if (roomFile.empty()) {
    if (error) *error = std::string("no private folder for the room file: ") + strerror(errno);
    return -1;
  }
  if (!WriteRoomFile(room, roomFile, error)) return -1;
  std::vector<std::string> arguments = CommandLine(roomFile, option.wServerPort);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "HALVIK_DATABASE=", 16) != 0) variables.emplace_back(*e);
  variables.push_back("HALVIK_DATABASE=" + databaseUri_);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t child = -1;
  int failure = posix_spawn(&child, program_.c_str(), nullptr, nullptr, argv.data(), envp.data());
  if (failure != 0) {
    if (error) *error = program_ + ": " + strerror(failure);
    return -1;
  }
  return child;
}
