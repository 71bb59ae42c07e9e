// gameserver running a knock-out room: sixteen robots sign up on the server's stepped
// clock, play two rounds of dice on four tables, and their ranks and awards land in
// PostgreSQL.
#include <gtest/gtest.h>

#include <filesystem>
#include <ctime>
#include <fstream>

#include "GameServerProcess.h"
#include "PlatformSchema.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

constexpr int kServerID = 7301;

class MatchRoom : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    PrepareRoom("matchroom", "DELETE FROM match_results; DELETE FROM match_signups; ", "",
                "[Room]\nServerID=" + std::to_string(kServerID) +
                    "\nName=淘汰赛\nTableCount=4\nCellScore=10\nServerType=4\nServerRule=0x400000\n"
                    "[Robots]\nCount=16\nScore=5000\nMinStay=7200\nMaxStay=7200\nServiceMode=3\nSeatSeconds=1\n");
    // The match configuration sits beside the program, named after the room.
    option_ = win32::ProgramFolder() + "/MatchOption" + std::to_string(kServerID) + ".ini";
    std::ofstream(option_) << "[MatchOption]\nMatchID=73\nMatchName=骰子淘汰赛\nUserCount=16\nAndroidUserCount=16\n"
                              "InitalBase=10\nInitalScore=1000\nFirGameCount=0\nSecGameCount=1\nSecRoundCount=2\n"
                              "Round1=16\nRound2=8\n"
                              "[Award]\nCount=3\nRank1Gold=300\nRank2Gold=200\nRank3Gold=100\n";
  }
  void TearDown() override {
    RoomFixture::TearDown();
    std::filesystem::remove(option_);
  }

  std::string option_;
};

TEST_F(MatchRoom, SixteenRobotsPlayAKnockOutToTheEnd) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  // Robots come in one every five seconds, sign up, and the match runs; its results are
  // written by the database worker as the match goes.
  bool done = false;
  for (int second = 0; second < 900 && !done; ++second) {
    ASSERT_TRUE(server.Advance(1000)) << server.ErrorText();
    if (second % 10 == 9) done = Admin("SELECT count(*) FROM match_results WHERE match_id = 73") == "16";
  }
  ASSERT_TRUE(done) << Admin("SELECT count(*) FROM match_results") << "\n" << server.ErrorText();
  EXPECT_EQ(Admin("SELECT string_agg(rank_no::text, ',' ORDER BY rank_no) FROM match_results WHERE match_id = 73"),
            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
  EXPECT_EQ(Admin("SELECT count(DISTINCT match_no) FROM match_results WHERE match_id = 73"), "1");
  // Ranks 1 to 8 played the final; the top three have their gold in the database.
  EXPECT_EQ(Admin("SELECT string_agg(g.score::text, ',' ORDER BY r.rank_no) FROM match_results r "
                  "JOIN game_users g USING (user_id) WHERE r.rank_no <= 4"),
            "5300,5200,5100,5000");
  EXPECT_EQ(Admin("SELECT bool_and(a.match_score >= b.match_score) FROM match_results a JOIN match_results b "
                  "ON a.match_id = b.match_id AND a.rank_no + 1 = b.rank_no AND b.rank_no <= 8"),
            "t");
  EXPECT_EQ(server.Stop(), 0);
}

// A timed ranking room: the window closes (and play starts) one to two minutes from now and lasts two minutes; robots
// sign up, play dice while it runs, and every one of them is ranked in PostgreSQL.
TEST_F(MatchRoom, RobotsPlayARankingWindowToTheEnd) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (local.tm_hour == 23 && local.tm_min >= 55) GTEST_SKIP() << "the window would pass midnight";
  int startMinute = local.tm_hour * 60 + local.tm_min + 2;  // at least a minute for the robots to come in
  char window[160];
  std::snprintf(window, sizeof window, "SignUpStartTime1=%d:%d\nSignUpEndTime1=%d:%d\n", local.tm_hour, local.tm_min,
                startMinute / 60, startMinute % 60);
  std::ofstream(option_) << "[MatchOption]\nMatchID=74\nMatchName=骰子排名赛\nUserCount=8\nAndroidUserCount=8\n"
                            "InitalBase=10\nInitalScore=1000\nSecRoundCount=1\nIsTimeMatch=1\nMatchLastTime=120\n"
                            "TableUserCount=4\n[Award]\nCount=1\nRank1Gold=50\n[TimeConfig]\nCount=1\n"
                         << window;
  std::ofstream(room_) << "[Room]\nServerID=" << kServerID
                       << "\nName=排名赛\nTableCount=2\nCellScore=10\nServerType=4\nServerRule=0x400000\n"
                          "[Robots]\nCount=8\nScore=5000\nMinStay=7200\nMaxStay=7200\nServiceMode=3\nSeatSeconds=1\n";
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  bool done = false;
  for (int second = 0; second < 400 && !done; ++second) {
    ASSERT_TRUE(server.Advance(1000)) << server.ErrorText();
    if (second % 10 == 9) done = Admin("SELECT count(*) FROM match_results WHERE match_id = 74") == "8";
  }
  ASSERT_TRUE(done) << Admin("SELECT count(*) FROM match_results") << "\n" << server.ErrorText();
  EXPECT_EQ(Admin("SELECT string_agg(rank_no::text, ',' ORDER BY rank_no) FROM match_results WHERE match_id = 74"),
            "1,2,3,4,5,6,7,8");
  EXPECT_EQ(Admin("SELECT g.score FROM match_results r JOIN game_users g USING (user_id) "
                  "WHERE r.match_id = 74 AND r.rank_no = 1"),
            "5050");
  // Games were played: the ranks are not all on the starting score.
  EXPECT_NE(Admin("SELECT count(DISTINCT match_score) FROM match_results WHERE match_id = 74"), "1");
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
