// Dunmere played through the lobby and gameserver, its input from a script, robots on
// other seats: the client fires with its table's token, the server confirms the shots,
// and the client's bullets reach fish and report their hits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameServerProcess.h"
#include "LobbyProcess.h"
#include "module.h"

namespace {

constexpr const char* kPassword = "play-test-password";

class DunmerePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("dunmere-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "log");
    ::setenv("HALVIK_GUEST_PASSWORD", kPassword, 1);
    ::setenv("HALVIK_PACKET_KEY", GameServerProcess::kTestKey, 1);
    ::setenv("HALVIK_LOG_DIR", (folder_ / "log").c_str(), 1);
    // Aim across the middle of the screen and hold the fire key.
    std::ofstream(folder_ / "fire.script") << "size 1601 900\n0 mouse 800 450\n0 key Space down\n";
    ::setenv("HALVIK_INPUT_SCRIPT", (folder_ / "fire.script").c_str(), 1);
    // The table's beat on the real clock: the client's fish and bullets move on it too.
    ASSERT_TRUE(server_.Start({"--room", win32::ProgramFolder() + "/rooms/fishtwo.ini"})) << server_.ErrorText();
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

TEST_F(DunmerePlay, ScriptedShotsAreConfirmedAndTheirBulletsReportHits) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Play", "--data", folder_.string()}));
  EXPECT_TRUE(lobby.WaitFor("started Dunmere")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (152 bytes)", 120000)) << lobby.Output();  // the scene
  EXPECT_TRUE(lobby.WaitFor("from the game 200/3 (24 bytes)", 120000)) << lobby.Output();   // a shot
  EXPECT_TRUE(lobby.WaitFor("to the game 200/102 (33 bytes)", 60000)) << lobby.Output();    // confirmed
  EXPECT_TRUE(lobby.WaitFor("from the game 200/4 (26 bytes)", 120000)) << lobby.Output();   // a hit
  EXPECT_EQ(lobby.Output().find("the game client closed"), std::string::npos) << lobby.Output();
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
}

}  // namespace
