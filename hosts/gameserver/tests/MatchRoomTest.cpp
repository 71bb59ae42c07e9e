// gameserver running a knock-out room: sixteen robots sign up on the server's stepped
// clock, play two rounds of dice on four tables, and their ranks and awards land in
// PostgreSQL.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "GameServerProcess.h"
#include "MatchRecords.h"
#include "PlatformSchema.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;
using roomtest::RoomClient;

constexpr int kServerID = 7301;

class MatchRoom : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    // Two guests with 5000 each, password "secret-g".
    PrepareRoom("matchroom", "DELETE FROM match_results; DELETE FROM match_signups; ",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
                "(2001, 'guest2001', upper(md5('secret-g')), 5000), (2002, 'guest2002', upper(md5('secret-g')), 5000);",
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
  // Writes a timed ranking room whose window closes (and play starts) one to two minutes from
  // now and lasts two minutes; false when that would pass midnight.
  bool WriteRankingRoom(const std::string& matchKeys, int robots) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (local.tm_hour == 23 && local.tm_min >= 55) return false;
    int startMinute = local.tm_hour * 60 + local.tm_min + 2;  // at least a minute for the robots to come in
    char window[160];
    std::snprintf(window, sizeof window, "SignUpStartTime1=%d:%d\nSignUpEndTime1=%d:%d\n", local.tm_hour,
                  local.tm_min, startMinute / 60, startMinute % 60);
    std::ofstream(option_) << "[MatchOption]\nMatchID=74\nMatchName=骰子排名赛\nUserCount=8\nAndroidUserCount=8\n"
                              "InitalBase=10\nInitalScore=1000\nSecRoundCount=1\nIsTimeMatch=1\nMatchLastTime=120\n"
                              "TableUserCount=4\n"
                           << matchKeys << "[Award]\nCount=1\nRank1Gold=50\n[TimeConfig]\nCount=1\n" << window;
    std::ofstream(room_) << "[Room]\nServerID=" << kServerID
                         << "\nName=排名赛\nTableCount=2\nCellScore=10\nServerType=4\nServerRule=0x400000\n"
                            "[Robots]\nCount="
                         << robots << "\nScore=5000\nMinStay=7200\nMaxStay=7200\nServiceMode=3\nSeatSeconds=1\n";
    return true;
  }
  // Steps the server's clock a quarter second at a time, reading every client, until `done`.
  static bool StepUntil(GameServerProcess& server, const std::vector<RoomClient*>& clients,
                        const std::function<bool()>& done, int seconds = 40) {
    for (int i = 0; i < seconds * 4; ++i) {
      for (RoomClient* c : clients) c->Drain();
      if (done()) return true;
      if (!server.Advance(250)) return false;
    }
    return false;
  }
  // The room on its stepped clock, on a free port, with the test database.
  bool StartRoom(GameServerProcess& server) {
    return server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"});
  }
  // Steps the server's clock a second at a time until `count` users of the match are ranked
  // in the database (checked every ten seconds), calling `eachSecond` before every step.
  bool RunUntilRanked(GameServerProcess& server, int matchId, int count, int seconds,
                      const std::function<void()>& eachSecond = nullptr) {
    const std::string ranked = "SELECT count(*) FROM match_results WHERE match_id = " + std::to_string(matchId);
    for (int second = 0; second < seconds; ++second) {
      if (eachSecond) eachSecond();
      if (!server.Advance(1000)) return false;
      if (second % 10 == 9 && Admin(ranked) == std::to_string(count)) return true;
    }
    return false;
  }
  static std::u16string GuestDigest() {
    return win32::Utf8ToUtf16(dbtest::SharedCluster().AdminValue("SELECT upper(md5('secret-g'))"));
  }
  // Logs the guest on and asks for a place; the room answers with the fee to confirm.
  static void LogOnAndAskForAPlace(GameServerProcess& server, RoomClient& guest, DWORD userId) {
    guest.SendLogon(userId, GuestDigest());
    ASSERT_TRUE(StepUntil(server, {&guest}, [&] { return guest.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) != nullptr; }))
        << server.ErrorText();
    CMD_GR_UserSitDown sit{INVALID_TABLE, INVALID_CHAIR};
    guest.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
    ASSERT_TRUE(StepUntil(server, {&guest}, [&] { return guest.Find(MDM_GR_MATCH, SUB_GR_MATCH_FEE) != nullptr; }))
        << server.ErrorText();
    EXPECT_EQ(Record<CMD_GR_Match_Fee>(*guest.Find(MDM_GR_MATCH, SUB_GR_MATCH_FEE)).dwMatchFee, 7u);
  }
  static std::vector<BYTE> Confirmation() { return std::vector<BYTE>(4, 0); }
  // Starts the room and signs guest 2001 up; his fee of 7 is taken.
  void StartWithAPaidGuest(GameServerProcess& server, std::unique_ptr<RoomClient>& guest) {
    ASSERT_TRUE(StartRoom(server)) << server.ErrorText();
    guest = std::make_unique<RoomClient>(server.port());
    ASSERT_NO_FATAL_FAILURE(LogOnAndAskForAPlace(server, *guest, 2001));
    guest->Send(MDM_GR_MATCH, SUB_GR_MATCH_FEE, Confirmation());
    ASSERT_TRUE(WaitForValue("SELECT score FROM game_users WHERE user_id = 2001", "4993"));
  }

  std::string option_;
};

TEST_F(MatchRoom, SixteenRobotsPlayAKnockOutToTheEnd) {
  GameServerProcess server;
  ASSERT_TRUE(StartRoom(server)) << server.ErrorText();
  // Robots come in one every five seconds, sign up, and the match runs; its results are
  // written by the database worker as the match goes.
  ASSERT_TRUE(RunUntilRanked(server, 73, 16, 900))
      << Admin("SELECT count(*) FROM match_results") << "\n" << server.ErrorText();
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
  if (!WriteRankingRoom("", 8)) GTEST_SKIP() << "the window would pass midnight";
  GameServerProcess server;
  ASSERT_TRUE(StartRoom(server)) << server.ErrorText();
  ASSERT_TRUE(RunUntilRanked(server, 74, 8, 400))
      << Admin("SELECT count(*) FROM match_results") << "\n" << server.ErrorText();
  EXPECT_EQ(Admin("SELECT string_agg(rank_no::text, ',' ORDER BY rank_no) FROM match_results WHERE match_id = 74"),
            "1,2,3,4,5,6,7,8");
  EXPECT_EQ(Admin("SELECT g.score FROM match_results r JOIN game_users g USING (user_id) "
                  "WHERE r.match_id = 74 AND r.rank_no = 1"),
            "5050");
  // Games were played: the ranks are not all on the starting score.
  EXPECT_NE(Admin("SELECT count(DISTINCT match_score) FROM match_results WHERE match_id = 74"), "1");
  EXPECT_EQ(server.Stop(), 0);
}

// A guest confirms the fee and drops while the database takes it: the answer finds him
// gone, and the fee goes back at once. The sign-up is held on a lock of the guest's row
// until the room has seen him leave.
TEST_F(MatchRoom, AFeeTakenForAGuestWhoLeftMeanwhileGoesBack) {
  std::ofstream(option_) << "[MatchOption]\nMatchID=75\nMatchName=骰子淘汰赛\nUserCount=16\nAndroidUserCount=16\n"
                            "InitalBase=10\nInitalScore=1000\nFee=7\nFirGameCount=0\nSecGameCount=1\nSecRoundCount=2\n"
                            "Round1=16\nRound2=8\n[Award]\nCount=1\nRank1Gold=300\n";
  WriteRoom("[Room]\nServerID=" + std::to_string(kServerID) +
            "\nName=淘汰赛\nTableCount=4\nCellScore=10\nServerType=4\nServerRule=0\n[Robots]\nCount=0\n");
  GameServerProcess server;
  ASSERT_TRUE(StartRoom(server)) << server.ErrorText();
  RoomClient guest(server.port()), watcher(server.port());
  watcher.SendLogon(2002, GuestDigest());
  ASSERT_NO_FATAL_FAILURE(LogOnAndAskForAPlace(server, guest, 2001));
  ASSERT_TRUE(StepUntil(server, {&watcher}, [&] { return watcher.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) != nullptr; }));

  db::Connection lock;
  lock.Open(dbtest::SharedCluster().Settings());
  lock.ExecuteStatement(u"BEGIN");
  lock.ExecuteStatement(u"SELECT 1 FROM game_users WHERE user_id = 2001 FOR UPDATE");
  guest.Send(MDM_GR_MATCH, SUB_GR_MATCH_FEE, Confirmation());
  ASSERT_TRUE(WaitForValue("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                           "AND query ILIKE '%matchsignup%'",
                           "1"));
  guest.Close();
  ASSERT_TRUE(StepUntil(server, {&watcher}, [&] {
    return watcher.Find(MDM_GR_USER, SUB_GR_USER_STATUS, [](const RawPacket& p) {
      CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
      return s.dwUserID == 2001 && s.cbUserStatus == US_NULL;
    }) != nullptr;
  })) << server.ErrorText();
  lock.ExecuteStatement(u"COMMIT");

  EXPECT_TRUE(WaitForValue("SELECT count(*) FROM match_signups WHERE user_id = 2001 AND refunded_at IS NOT NULL", "1"))
      << Admin("SELECT count(*) FROM match_signups");
  EXPECT_TRUE(WaitForValue("SELECT count(*) FROM user_inout WHERE user_id = 2001 AND leave_time IS NULL", "0"));
  EXPECT_EQ(Admin("SELECT score FROM game_users WHERE user_id = 2001"), "5000");
  EXPECT_EQ(server.Stop(), 0);
}

// A guest pays the fee of a ranking room that plays on its own score and plays its games
// with robots: his balance changes by the fee and his award only, his games by nothing.
TEST_F(MatchRoom, AGuestsRankingGamesLeaveHisBalanceAlone) {
  if (!WriteRankingRoom("Fee=7\n", 7)) GTEST_SKIP() << "the window would pass midnight";
  GameServerProcess server;
  std::unique_ptr<RoomClient> guest;
  ASSERT_NO_FATAL_FAILURE(StartWithAPaidGuest(server, guest));
  // The guest is ready for every game of his table until everyone is ranked.
  ASSERT_TRUE(RunUntilRanked(server, 74, 8, 400, [&] {
    guest->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
    guest->Drain(1);
  })) << Admin("SELECT count(*) FROM match_results") << "\n" << server.ErrorText();
  EXPECT_NE(Admin("SELECT count(*) FROM game_score_records WHERE user_id = 2001"), "0");  // he played
  EXPECT_EQ(Admin("SELECT count(*) FROM game_score_records WHERE user_id = 2001 AND (score <> 0 OR revenue <> 0)"),
            "0");
  EXPECT_EQ(Admin("SELECT g.score - (5000 - 7 + r.gold) FROM game_users g JOIN match_results r USING (user_id) "
                  "WHERE user_id = 2001 AND r.match_id = 74"),
            "0");
  EXPECT_EQ(Admin("SELECT revenue FROM game_users WHERE user_id = 2001"), "0");
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(Admin("SELECT g.score - (5000 - 7 + r.gold) FROM game_users g JOIN match_results r USING (user_id) "
                  "WHERE user_id = 2001 AND r.match_id = 74"),
            "0");
}

// The room stops while a guest's ranking group plays: the group is broken off, so the
// guest gets his fee back, once, and leaves without a rank; no visit stays open.
TEST_F(MatchRoom, ARoomStoppedMidMatchGivesTheGuestsFeeBack) {
  if (!WriteRankingRoom("Fee=7\n", 7)) GTEST_SKIP() << "the window would pass midnight";
  GameServerProcess server;
  std::unique_ptr<RoomClient> guest;
  ASSERT_NO_FATAL_FAILURE(StartWithAPaidGuest(server, guest));
  // The window closes one to two minutes on; past it, play on until the guest's table has
  // written one more game of his, well before the ranking's two minutes are over.
  const std::string games = "SELECT count(*) FROM game_score_records WHERE user_id = 2001";
  auto playSecond = [&] {
    guest->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
    guest->Drain(1);
    return server.Advance(1000);
  };
  for (int second = 0; second < 125; ++second) ASSERT_TRUE(playSecond()) << server.ErrorText();
  const std::string before = Admin(games);
  bool played = false;
  for (int second = 0; second < 40 && !played; ++second) {
    ASSERT_TRUE(playSecond()) << server.ErrorText();
    played = Admin(games) != before;
  }
  ASSERT_TRUE(played) << server.ErrorText();
  ASSERT_EQ(Admin("SELECT count(*) FROM match_results WHERE match_id = 74"), "0");
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(Admin("SELECT score FROM game_users WHERE user_id = 2001"), "5000");
  EXPECT_EQ(Admin("SELECT count(*) FROM match_signups WHERE user_id = 2001 AND refunded_at IS NOT NULL"), "1");
  EXPECT_EQ(Admin("SELECT count(*) FROM match_results WHERE user_id = 2001"), "0");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE leave_time IS NULL"), "0");
}

}  // namespace
