// A primary and a hot standby of the platform database for the tests, made and run by
// halvik-pg (beside the test program) in two fresh folders below /tmp, removed at the end;
// a watchdog removes them should the test program die first. Test thread only.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "module.h"

class ReplicatedCluster {
 public:
  ReplicatedCluster() {
    primary_ = Folder();
    standby_ = Folder();
    // Reads its standard input until this program has gone, then removes both.
    std::string pg = "'" + win32::ProgramFolder() + "/halvik-pg'";
    std::string watchdog = "read _; " + pg + " remove '" + primary_ + "'; " + pg + " remove '" + standby_ + "'";
    watchdog_ = ::popen(("/bin/sh -c \"" + watchdog + "\" > /dev/null 2>&1").c_str(), "w");
    Run("primary '" + primary_ + "'");
    Run("standby '" + primary_ + "' '" + standby_ + "'");
  }
  ~ReplicatedCluster() {
    Run("remove '" + primary_ + "'", false);
    Run("remove '" + standby_ + "'", false);
    if (watchdog_ != nullptr) ::pclose(watchdog_);
  }
  ReplicatedCluster(const ReplicatedCluster&) = delete;
  ReplicatedCluster& operator=(const ReplicatedCluster&) = delete;

  // Every server, the primary first; or one of them.
  std::string Uri() const { return Run("uri '" + primary_ + "' '" + standby_ + "'"); }
  std::string PrimaryUri() const { return Run("uri '" + primary_ + "'"); }
  std::string StandbyUri() const { return Run("uri '" + standby_ + "'"); }
  // The primary is gone (stopped at once, as a lost machine) and the standby takes over.
  void FailOver() const {
    Run("stop '" + primary_ + "'");
    Run("promote '" + standby_ + "'");
  }

 private:
  static std::string Folder() {
    std::string pattern = "/tmp/halvik-replica-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no folder below /tmp");
    return pattern;
  }
  // Runs halvik-pg with these arguments; its output without the last line break.
  static std::string Run(const std::string& arguments, bool check = true) {
    std::string command = "'" + win32::ProgramFolder() + "/halvik-pg' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run halvik-pg");
    std::string out;
    char buffer[512];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
    int status = ::pclose(pipe);
    if (check && status != 0) throw std::runtime_error("halvik-pg " + arguments + ": " + out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  std::string primary_, standby_;
  FILE* watchdog_ = nullptr;
};
