// The whole road, headless: gameserver with the beasts table, lobby --auto and the
// Skellan client under the offscreen platforms. The client opens its table through the
// lobby and gets its scene; the lobby ends it cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <string>
#include <vector>

#include "GameServerProcess.h"
#include "LobbyProcess.h"
#include "module.h"

namespace {

constexpr const char* kPassword = "road-test-password";

class LobbyRoad : public ::testing::Test {
 protected:
  void SetUp() override { Open("beasts.ini"); }
  void Open(const std::string& room) {
    ::setenv("HALVIK_GUEST_PASSWORD", kPassword, 1);
    ::setenv("HALVIK_PACKET_KEY", GameServerProcess::kTestKey, 1);
    folder_ = std::filesystem::temp_directory_path() / ("lobby-road-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(server_.Start({"--stepped-clock", "--room", win32::ProgramFolder() + "/rooms/" + room}))
        << server_.ErrorText();
    LobbyProcess set;
    ASSERT_TRUE(set.Start({"--set-server", "Road", "127.0.0.1:" + std::to_string(server_.port()), "--data",
                           folder_.string()}));
    ASSERT_EQ(set.Wait(), 0) << set.Output();
  }
  void TearDown() override {
    server_.Stop();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  GameServerProcess server_;
};

class FishRoad : public LobbyRoad {
 protected:
  void SetUp() override { Open("fishone.ini"); }
};

class DunmereRoad : public LobbyRoad {
 protected:
  void SetUp() override { Open("fishtwo.ini"); }
};
class SharkRoad : public LobbyRoad {
 protected:
  void SetUp() override { Open("shark.ini"); }
};

TEST_F(LobbyRoad, TheClientOpensItsTableThroughTheLobbyAndEndsWithIt) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Road", "--data", folder_.string()}));
  EXPECT_TRUE(lobby.WaitFor("seated at table 0 chair 0")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("started Skellan")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("the game client is linked")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("from the game 100/1 (9 bytes)")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (681 bytes)")) << lobby.Output();

  // A second lobby is the next guest, at the same table.
  LobbyProcess second;
  ASSERT_TRUE(second.Start({"--auto", "Road", "--data", folder_.string()}));
  EXPECT_TRUE(second.WaitFor("logged on as user 1002")) << second.Output();
  EXPECT_TRUE(second.WaitFor("to the game 100/101 (681 bytes)")) << second.Output();
  EXPECT_EQ(second.Stop(), 0) << second.Output();

  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
  // Neither secret reached the lobby's output.
  for (const std::string& text : {lobby.Output(), second.Output()}) {
    EXPECT_EQ(text.find(kPassword), std::string::npos);
    EXPECT_EQ(text.find(GameServerProcess::kTestKey), std::string::npos);
  }
}

TEST_F(LobbyRoad, AWrongPasswordIsRefusedAndAnUnknownServerNamed) {
  ::setenv("HALVIK_GUEST_PASSWORD", "not-the-password", 1);
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Road", "--data", folder_.string()}));
  EXPECT_EQ(lobby.Wait(), 1);
  EXPECT_NE(lobby.Output().find("logon refused (1)"), std::string::npos) << lobby.Output();

  LobbyProcess unknown;
  ASSERT_TRUE(unknown.Start({"--auto", "Elsewhere", "--data", folder_.string()}));
  EXPECT_EQ(unknown.Wait(), 1);
  EXPECT_NE(unknown.Output().find("no address for \"Elsewhere\""), std::string::npos) << unknown.Output();
}

TEST_F(FishRoad, FerrowGetsItsTableAndKeepsTimeWithTheServer) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Road", "--data", folder_.string()}));
  EXPECT_TRUE(lobby.WaitFor("started Ferrow")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (118 bytes)")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 200/100 (1209 bytes)")) << lobby.Output();
  // The client's clock sync crosses the lobby both ways, enciphered towards the game.
  EXPECT_TRUE(lobby.WaitFor("from the game 200/11 (12 bytes)", 120000)) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 200/114 (12 bytes)")) << lobby.Output();
  // The table's beat brings fish, on lines and curves or on the path table.
  ASSERT_TRUE(server_.Advance(1000));
  EXPECT_TRUE(lobby.WaitForAny({"to the game 200/101 (", "to the game 200/117 ("})) << lobby.Output();
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
}

TEST_F(DunmereRoad, DunmereTakesEverythingItsTableSendsWithRobotsAlong) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Road", "--data", folder_.string()}));
  EXPECT_TRUE(lobby.WaitFor("started Dunmere")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (152 bytes)")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 200/100 (993 bytes)")) << lobby.Output();
  // The clock sync answered (the game's own sync may cross the lobby before its scene).
  EXPECT_TRUE(lobby.WaitFor("to the game 200/114 (12 bytes)", 120000)) << lobby.Output();
  // Seconds of the table: fish, and the robots seated beside the guest fire and catch;
  // a message the game refused would have closed it.
  bool fired = false;
  for (int second = 0; second < 40 && !fired; ++second) {
    ASSERT_TRUE(server_.Advance(1000)) << server_.ErrorText();
    fired = lobby.WaitFor("to the game 200/102", 500);
  }
  EXPECT_TRUE(fired) << lobby.Output();
  EXPECT_EQ(lobby.Output().find("the game client closed"), std::string::npos) << lobby.Output();
  EXPECT_EQ(lobby.Output().find("the game client ended"), std::string::npos) << lobby.Output();
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
}

TEST_F(SharkRoad, SharkPlaysARoundFromFreeToTheRecord) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Road", "--data", folder_.string()}));
  EXPECT_TRUE(lobby.WaitFor("started Shark")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (47 bytes)")) << lobby.Output();
  // The table's phases, second by second: betting, then the result with its record (the
  // lobby tells each kind of game message once).
  auto stepUntil = [&](const std::string& text) {
    for (int second = 0; second < 30; ++second) {
      if (!server_.Advance(1000)) {
        ADD_FAILURE() << "the server stopped advancing at " << second;
        return false;
      }
      if (lobby.WaitFor(text, 500)) return true;
    }
    return false;
  };
  EXPECT_TRUE(stepUntil("to the game 200/100 (24 bytes)")) << lobby.Output();
  EXPECT_TRUE(stepUntil("to the game 200/102 (218 bytes)")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 200/109 (556 bytes)")) << lobby.Output();
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
}

}  // namespace
