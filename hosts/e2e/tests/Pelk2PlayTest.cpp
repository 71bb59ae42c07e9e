// Pelk2 played through the lobby and gameserver, its input from a script and its boards
// dealt from the slot module's script: a spin into a bonus round, a double-up on the dice
// and the win taken; the score the server writes for the player is the credit the client
// shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LobbyProcess.h"
#include "RoadFixture.h"
#include "SharedCluster.h"
#include "module.h"
#include "text.h"

namespace {

constexpr long long kGuestScore = 100000;  // the slot room's guests start with it

// The client's reports on standard error: "Pelk2: credit C, win W, stake S after WHAT".
struct CreditReport {
  long long credit = 0, win = 0, stake = 0;
  std::string after;
};

bool ReadReport(const std::string& line, CreditReport& report) {
  char what[64] = {};
  if (std::sscanf(line.c_str(), "Pelk2: credit %lld, win %lld, stake %lld after %63[^\n]", &report.credit, &report.win,
                  &report.stake, what) != 4)
    return false;
  report.after = what;
  return true;
}

// The frames of a person's play, at 30 a second, the first well after the game has loaded:
// credit in, the highest line bet, spin and stop the reels; once the bonus round is over
// half the win goes on the dice, small is guessed, and the win is taken.
std::string PlayScript() {
  std::ostringstream s;
  s << "size 1280 927\n";
  auto click = [&](int frame, int x, int y) {
    s << frame << " mouse " << x << ' ' << y << '\n'
      << frame + 2 << " button left down\n"
      << frame + 4 << " button left up\n";
  };
  auto space = [&](int frame) { s << frame << " key Space down\n" << frame + 2 << " key Space up\n"; };
  const int start = 900;
  click(start, 350, 805);       // credit in
  click(start + 10, 960, 805);  // max bet
  space(start + 30);            // spin
  space(start + 60);            // stop the reels
  click(start + 960, 500, 875);   // the second button: half the win on the dice ...
  click(start + 1260, 500, 875);  // ... and small
  space(start + 1560);            // take the win
  return s.str();
}

class Pelk2Play : public RoadFixture {
 protected:
  void SetUp() override {
    MakeFolder("pelk2-play");
    // Three emblems and a spear: a line and a bonus round of four flags on the flag cell,
    // then an emblem corner; a pair of ones for the dice.
    std::ofstream(folder_ / "deal.txt") << "board 1 2 3 4 5 8 8 8 1 2 6 7 4 2 5\n"
                                           "dice 0 0\n"
                                           "bonus 6 6 6 6 6\nbonus 1 2 3 0 8\n";
    ::setenv("HALVIK_SLOT_SCRIPT", (folder_ / "deal.txt").c_str(), 1);
    ::setenv("HALVIK_SLOT_SEED", "7", 1);
    UseInputScript("play.script", PlayScript());

    const db::ConnectionSettings s = dbtest::SharedCluster().Settings();
    const std::string uri =
        "postgresql://halvik:" + win32::Utf16ToUtf8(s.password) + "@127.0.0.1:" + std::to_string(s.port) + "/halvik";
    StartRoad({"--room", win32::ProgramFolder() + "/rooms/slot.ini", "--database", uri});
  }
  void TearDown() override {
    for (const char* name : {"HALVIK_SLOT_SCRIPT", "HALVIK_SLOT_SEED"}) ::unsetenv(name);
    RoadFixture::TearDown();
  }
};

TEST_F(Pelk2Play, ASpinABonusRoundAndADoubleUpEndWithTheServerScoreAsTheClientShows) {
  LobbyProcess lobby;
  ASSERT_TRUE(lobby.Start({"--auto", "Play", "--data", folder_.string()}));
  ASSERT_TRUE(lobby.WaitFor("started Pelk2")) << lobby.Output();
  EXPECT_TRUE(lobby.WaitFor("to the game 100/101 (21 bytes)", 120000)) << lobby.Output();  // the scene

  // The play, report by report, up to the win taken.
  std::vector<CreditReport> reports;
  std::string line;
  while (lobby.NextLine(line, 120000)) {
    CreditReport r;
    if (!ReadReport(line, r)) continue;
    reports.push_back(r);
    if (r.after == "collect") break;
  }
  std::vector<std::string> steps;
  for (const CreditReport& r : reports) steps.push_back(r.after);
  const std::vector<std::string> expected{"credit in",         "spin", "a bonus prize", "the bonus game",
                                          "a double-up stake", "a right guess", "collect"};
  ASSERT_EQ(steps, expected) << lobby.Output();
  const CreditReport& in = reports[0];
  const CreditReport& taken = reports.back();
  EXPECT_EQ(in.credit, kGuestScore);  // the whole score exchanged one for one
  EXPECT_EQ(taken.win, 0);
  EXPECT_EQ(taken.stake, 0);
  EXPECT_GT(taken.credit, in.credit);  // the bonus round paid more than the spin cost

  // The lobby leaves, the player stands up and the server writes the table's result.
  EXPECT_EQ(lobby.Stop(), 0) << lobby.Output();
  EXPECT_EQ(server_.Stop(), 0) << server_.ErrorText();
  EXPECT_EQ(dbtest::SharedCluster().AdminValue("SELECT score FROM game_users WHERE user_id = 1001"),
            std::to_string(kGuestScore + (taken.credit - in.credit)));
}

}  // namespace
