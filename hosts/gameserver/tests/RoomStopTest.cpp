// gameserver's end and the database link, judged from PostgreSQL alone: a stop in the
// middle of a round, a killed room started again, a database that goes away and returns.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <thread>

#include "../../modules/dice/DiceProtocol.h"
#include "GameServerProcess.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "RoomProtocol.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

using roomtest::Bytes;
using roomtest::Record;
using roomtest::RoomClient;
using roomtest::StepUntil;

constexpr DWORD kUsers[2] = {11, 12};
const char* const kClear[2] = {"secret-a", "secret-b"};

std::u16string Digest(const std::string& clear) {
  return win32::Utf8ToUtf16(dbtest::SharedCluster().AdminValue("SELECT upper(md5('" + clear + "'))"));
}

std::size_t Count(const RoomClient& client, WORD main, WORD sub) {
  std::size_t n = 0;
  for (const RawPacket& p : client.seen)
    if (p.main == main && p.sub == sub) ++n;
  return n;
}

// Starts the shared cluster again when a test that stopped it ends, however it ends.
struct RestartWhenDone {
  dbtest::PostgresCluster& cluster;
  ~RestartWhenDone() {
    if (!cluster.IsRunning()) cluster.StartServer();
  }
};

class RoomStop : public roomtest::RoomFixture {
 protected:
  void SetUp() override {
    PrepareRoom("stop", "",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
                "(11, 'alice', upper(md5('secret-a')), 1000), (12, 'bob', upper(md5('secret-b')), 1000);",
                "[Room]\nServerID=7\nTableCount=1\nCellScore=10\nServerRule=0\n[Robots]\nCount=0\n");
  }
  std::string Of(DWORD user, const std::string& sql) {
    return Admin("SELECT " + sql + " FROM game_users WHERE user_id = " + std::to_string(user));
  }
  std::string OpenVisits(int server) {
    return Admin("SELECT count(*) FROM user_inout WHERE leave_time IS NULL AND server_id = " + std::to_string(server));
  }
};

// The round under way when the room is told to stop is broken off as dismissed: the dice
// table then moves no score, so every seat keeps what the finished round gave it, written
// once, nobody counts as fled, and every visit is closed.
TEST_F(RoomStop, ASigtermInTheMiddleOfARoundSettlesEverySeatOnceAndClosesEveryVisit) {
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << server.ErrorText();
  RoomClient alice(server.port()), bob(server.port());
  std::vector<RoomClient*> both{&alice, &bob};
  for (int i = 0; i < 2; ++i) both[i]->SendLogon(kUsers[i], Digest(kClear[i]));
  ASSERT_TRUE(StepUntil(server, both, [&] {
    return alice.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) && bob.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH);
  })) << server.ErrorText();
  for (RoomClient* c : both) {
    CMD_GR_UserSitDown sit{0, INVALID_CHAIR};
    c->Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, Bytes(sit));
    CMD_GF_GameOption option{0, VERSION_FRAME, 0};
    c->Send(MDM_GF_FRAME, SUB_GF_GAME_OPTION, Bytes(option));
  }
  ASSERT_TRUE(StepUntil(server, both, [&] {
    return alice.Find(MDM_GF_FRAME, SUB_GF_GAME_SCENE) && bob.Find(MDM_GF_FRAME, SUB_GF_GAME_SCENE);
  }));

  // A whole round first: its result is written once and stays as it is.
  for (RoomClient* c : both) c->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
  ASSERT_TRUE(StepUntil(server, both, [&] { return alice.Find(MDM_GF_GAME, SUB_S_GAME_START) != nullptr; }));
  CMD_S_GameStart start = Record<CMD_S_GameStart>(*alice.Find(MDM_GF_GAME, SUB_S_GAME_START));
  for (RoomClient* c : both) c->Send(MDM_GF_GAME, SUB_C_ROLL);
  ASSERT_TRUE(StepUntil(server, both, [&] { return alice.Find(MDM_GF_GAME, SUB_S_GAME_END) != nullptr; }));
  CMD_S_GameEnd first = Record<CMD_S_GameEnd>(*alice.Find(MDM_GF_GAME, SUB_S_GAME_END));
  std::map<DWORD, SCORE> expected;
  for (const RawPacket& p : alice.seen)
    if (p.main == MDM_GR_USER && p.sub == SUB_GR_USER_STATUS) {
      CMD_GR_UserStatus s = Record<CMD_GR_UserStatus>(p);
      if (s.cbUserStatus == US_SIT) expected[s.dwUserID] = 1000 + first.lScore[s.wChairID];
    }
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(start.cbPlaying[0] + start.cbPlaying[1] + start.cbPlaying[2] + start.cbPlaying[3], 2);

  // The second round starts; nobody rolls; the room is told to stop.
  for (RoomClient* c : both) c->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
  ASSERT_TRUE(StepUntil(server, both, [&] { return Count(alice, MDM_GF_GAME, SUB_S_GAME_START) == 2; }));
  // The database is slow just then: the visits are held by another session for a while,
  // so the room's last writes are still queued when its engines stop.
  db::Connection holder;
  holder.Open(dbtest::SharedCluster().Settings());
  holder.ExecuteStatement(u"BEGIN");
  holder.ExecuteStatement(u"SELECT 1 FROM user_inout WHERE server_id = 7 FOR UPDATE");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    holder.ExecuteStatement(u"COMMIT");
  });
  EXPECT_EQ(server.Stop(SIGTERM), 0) << server.ErrorText();
  release.join();

  for (DWORD user : kUsers) {
    EXPECT_EQ(Of(user, "score"), std::to_string(expected[user])) << user;
    EXPECT_EQ(Of(user, "flee_count"), "0") << user;
    EXPECT_EQ(Of(user, "win_count + lost_count + draw_count"), "1") << user;
    EXPECT_EQ(Admin("SELECT count(*) FROM game_score_records WHERE user_id = " + std::to_string(user)), "1") << user;
  }
  EXPECT_EQ(Admin("SELECT sum(score) FROM game_users"), "2000");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE server_id = 7"), "2");
  EXPECT_EQ(OpenVisits(7), "0");
  // The clients heard the round end as dismissed before the room went.
  for (RoomClient* c : both) c->Drain(200);
  EXPECT_NE(alice.Find(MDM_GF_GAME, SUB_S_GAME_END,
                       [](const RawPacket& p) { return Record<CMD_S_GameEnd>(p).cbReason == 2; }),
            nullptr);
}

// A room killed outright cannot close its visits; started again, it closes those of its
// own server id, once, says how many, and leaves other rooms' visits alone.
TEST_F(RoomStop, AKilledRoomClosesTheVisitsItLeftOpenWhenItStartsAgain) {
  Admin("INSERT INTO user_inout (user_id, server_id) VALUES (12, 8)");
  {
    GameServerProcess server;
    ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
        << server.ErrorText();
    RoomClient alice(server.port());
    alice.SendLogon(11, Digest("secret-a"));
    ASSERT_TRUE(StepUntil(server, {&alice}, [&] { return alice.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) != nullptr; }));
    server.Stop(SIGKILL);
  }
  ASSERT_EQ(OpenVisits(7), "1");

  GameServerProcess again;
  ASSERT_TRUE(again.Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"}))
      << again.ErrorText();
  EXPECT_EQ(OpenVisits(7), "0");
  EXPECT_EQ(Admin("SELECT leave_reason FROM user_inout WHERE server_id = 7"), "1");
  EXPECT_EQ(OpenVisits(8), "1");
  RoomClient alice(again.port());
  alice.SendLogon(11, Digest("secret-a"));
  ASSERT_TRUE(StepUntil(again, {&alice}, [&] { return alice.Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) != nullptr; }));
  EXPECT_EQ(OpenVisits(7), "1");  // the new visit is the room's own and stays open
  EXPECT_EQ(again.Stop(SIGTERM), 0);
  EXPECT_EQ(OpenVisits(7), "0");
  std::string trace = again.ErrorText();
  EXPECT_NE(trace.find("关闭了 1 个上次未关闭的进入记录"), std::string::npos) << trace;
}

// The database goes away for five seconds while a user logs on: the logon waits, and is
// answered soon after the database is back, not after a fixed long wait.
TEST_F(RoomStop, ALogonDuringADatabaseOutageIsAnsweredSoonAfterTheDatabaseReturns) {
  dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
  RestartWhenDone restart{cluster};
  std::u16string digest = Digest("secret-b");
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_})) << server.ErrorText();
  RoomClient alice(server.port());
  alice.SendLogon(11, Digest("secret-a"));
  ASSERT_NE(alice.WaitFor(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, 20000), nullptr) << server.ErrorText();

  cluster.StopServer();
  RoomClient bob(server.port());
  bob.SendLogon(12, digest);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  bob.Drain(20);
  EXPECT_EQ(bob.Find(MDM_GR_LOGON, SUB_GR_LOGON_SUCCESS), nullptr);  // nothing without the database
  cluster.StartServer();
  auto back = std::chrono::steady_clock::now();
  const RawPacket* finished = bob.WaitFor(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, 40000);
  auto waited = std::chrono::steady_clock::now() - back;
  ASSERT_NE(finished, nullptr) << server.ErrorText();
  EXPECT_EQ(bob.Find(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE), nullptr);
  EXPECT_LE(waited, std::chrono::seconds(2)) << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
                                             << " ms after the database was back";
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  EXPECT_EQ(OpenVisits(7), "0");
}

// A stop while the database is away cannot write the last changes; it still ends within
// its time limit, says so, and names every write it could not make.
TEST_F(RoomStop, AStopWhileTheDatabaseIsAwayEndsWithinItsLimitAndTracesWhatWasNotWritten) {
  dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
  RestartWhenDone restart{cluster};
  for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    ::unsetenv(display);  // no log window: the trace goes to standard error
  GameServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0", "--room", room_, "--database", uri_})) << server.ErrorText();
  RoomClient alice(server.port());
  alice.SendLogon(11, Digest("secret-a"));
  ASSERT_NE(alice.WaitFor(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, 20000), nullptr) << server.ErrorText();
  std::string visit = Admin("SELECT inout_index FROM user_inout WHERE user_id = 11 AND leave_time IS NULL");

  cluster.StopServer();
  auto stopped = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(50));
  std::string trace = server.ErrorText();
  EXPECT_NE(trace.find("数据库引擎：停止时 10000 毫秒内未能处理完请求"), std::string::npos) << trace;
  EXPECT_NE(trace.find("未关闭的进入记录：用户 11，进入记录 " + visit), std::string::npos) << trace;
  cluster.StartServer();
  EXPECT_EQ(OpenVisits(7), "1");  // for the room's next start to close
}

}  // namespace
