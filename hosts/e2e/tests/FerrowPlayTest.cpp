// Ferrow played through the lobby and gameserver, its input from a script: the client gets
// its table, fires, has its bullets confirmed and catches fish, and each score the server
// writes for the player moves by what the client's seat shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LobbyProcess.h"
#include "RoadFixture.h"
#include "module.h"

namespace {

constexpr long long kShotsInFlight = 30, kMostPerShot = 1000;  // the table's limits
constexpr long long kGuestScore = 100000;  // the fish room's guests start with it, all at the seat

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct ClientScore {
  long long room = 0, seat = 0;
};

// The client's log: its catches and, at each score the lobby hands on, the room score and
// the seat's.
struct ClientLog {
  int catches = 0;
  std::vector<ClientScore> scores;  // those after the first catch
};

ClientLog ReadClientLog(const std::filesystem::path& path) {
  ClientLog log;
  std::istringstream lines(ReadFile(path));
  std::string line;
  while (std::getline(lines, line)) {
    unsigned fish = 0;
    long long won = 0, seat = 0, room = 0;
    if (std::sscanf(line.c_str(), "catch: fish %u for %lld, seat score %lld", &fish, &won, &seat) == 3) ++log.catches;
    if (std::sscanf(line.c_str(), "score %lld, seat score %lld", &room, &seat) == 2 && log.catches > 0)
      log.scores.push_back({room, seat});
  }
  return log;
}

class FerrowPlay : public RoadFixture {
 protected:
  void SetUp() override {
    MakeFolder("ferrow-play");
    // Aim above the own cannon and hold the fire key.
    UseInputScript("fire.script", "size 1601 900\n0 mouse 800 300\n0 key Space down\n");
    // The table's beat on the real clock: the client's fish and bullets move on it too.
    StartRoad({"--room", win32::ProgramFolder() + "/rooms/fishone.ini"});
  }
};

TEST_F(FerrowPlay, ScriptedShotsCatchFishAndTheServerScoreMovesAsTheClientShows) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Play", "--data", folder_.string()}));
  EXPECT_TRUE(lobby.WaitFor("started Ferrow")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (118 bytes)", 120000)) << lobby.Output();  // the scene
  EXPECT_TRUE(lobby.WaitFor("from the game 200/3 (20 bytes)", 120000)) << lobby.Output();   // a shot
  EXPECT_TRUE(lobby.WaitFor("to the game 200/102")) << lobby.Output();                      // confirmed

  // The server's score lines pace the wait: each is a beat that wrote the seat's change.
  const std::filesystem::path logFile = folder_ / "log" / "ferrow.log";
  std::vector<long long> serverScores;
  ClientLog client;
  std::string line;
  for (int beat = 0; beat < 240 && client.scores.size() < 3 && lobby.NextLine(line, 30000);) {
    long long score = 0;
    if (std::sscanf(line.c_str(), "lobby: score %lld", &score) != 1) continue;
    serverScores.push_back(score);
    ++beat;
    client = ReadClientLog(logFile);
  }
  ASSERT_GT(client.catches, 0) << lobby.Output() << ReadFile(logFile);
  ASSERT_GE(client.scores.size(), 3u) << ReadFile(logFile);
  bool moved = false;
  int exact = 0;
  for (const ClientScore& s : client.scores) {
    // The client has every change the server made before it wrote the score; it may also
    // have paid for shots the server had not seen yet (at most 30 in flight, 1000 each).
    EXPECT_GE(s.room - s.seat, 0) << "room " << s.room << ", seat " << s.seat;
    EXPECT_LE(s.room - s.seat, kShotsInFlight * kMostPerShot) << "room " << s.room << ", seat " << s.seat;
    exact += s.room == s.seat ? 1 : 0;
    EXPECT_NE(std::find(serverScores.begin(), serverScores.end(), s.room), serverScores.end()) << s.room;
    moved = moved || s.room != kGuestScore;
  }
  EXPECT_TRUE(moved);
  RecordProperty("scores_without_shots_in_flight", std::to_string(exact));
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
}

}  // namespace
