// The road a played game needs: a folder of its own, gameserver with a room, the lobby's
// server entry "Play" for it, and the game's input script. Test thread only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameServerProcess.h"
#include "LobbyProcess.h"

class RoadFixture : public ::testing::Test {
 protected:
  static constexpr const char* kPassword = "play-test-password";

  // A fresh folder named after the test, with "log" for the game's log; guests and the
  // packet key for gameserver and the lobby.
  void MakeFolder(const std::string& name) {
    folder_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "log");
    ::setenv("HALVIK_GUEST_PASSWORD", kPassword, 1);
    ::setenv("HALVIK_PACKET_KEY", GameServerProcess::kTestKey, 1);
    ::setenv("HALVIK_LOG_DIR", (folder_ / "log").c_str(), 1);
  }
  // The game's input script, written into the folder.
  void UseInputScript(const std::string& file, const std::string& text) {
    std::ofstream(folder_ / file) << text;
    ::setenv("HALVIK_INPUT_SCRIPT", (folder_ / file).c_str(), 1);
  }
  // gameserver with these options, and the lobby's entry "Play" for it.
  void StartRoad(const std::vector<std::string>& serverOptions) {
    ASSERT_TRUE(server_.Start(serverOptions)) << server_.ErrorText();
    LobbyProcess set;
    ASSERT_TRUE(set.Start({"--set-server", "Play", "127.0.0.1:" + std::to_string(server_.port()), "--data",
                           folder_.string()}));
    ASSERT_EQ(set.Wait(), 0) << set.Output();
  }
  void TearDown() override {
    for (const char* name : {"HALVIK_INPUT_SCRIPT", "HALVIK_LOG_DIR"}) ::unsetenv(name);
    server_.Stop();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  GameServerProcess server_;
};
