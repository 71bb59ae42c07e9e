#include "GameServerLauncher.h"

#include <spawn.h>
#include <string.h>
#include <unistd.h>

#include "module.h"

extern char** environ;

GameServerLauncher::GameServerLauncher(std::string databaseUri, std::string program)
    : databaseUri_(std::move(databaseUri)),
      program_(program.empty() ? win32::ProgramFolder() + "/gameserver" : std::move(program)) {}

std::vector<std::string> GameServerLauncher::CommandLine(unsigned serverId) const {
  return {program_, "--room", std::to_string(serverId)};
}

pid_t GameServerLauncher::Start(unsigned serverId, std::string* error) {
  std::vector<std::string> arguments = CommandLine(serverId);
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
