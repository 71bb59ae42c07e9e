// The score ledger of every game kind that moves scores, judged from PostgreSQL alone.
// Each run is one room: robots and scripted guests play on the wire, a late guest drops in
// the middle of his request, the database restarts while the room plays, the room is told
// to stop in the middle of a round, is killed outright between rounds, and is started again
// each time. After the run, LedgerCheck reads the database: every balance explained by
// what the rooms recorded, no visit open, every match fee settled, no score made or lost
// between players.
#include <gtest/gtest.h>
#include <signal.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "GameServerProcess.h"
#include "LedgerCheck.h"
#include "LedgerGuests.h"
#include "MatchRecords.h"
#include "RoomClient.h"
#include "RoomFixture.h"
#include "SharedCluster.h"
#include "text.h"

namespace {

using roomtest::RoomClient;

constexpr SCORE kGuestScore = 100000;
constexpr SCORE kRobotScore = 100000;
constexpr DWORD kFirstGuest = 3001;
const std::string kRobots = "[Robots]\nScore=" + std::to_string(kRobotScore) +
                            "\nMinStay=7200\nMaxStay=7200\nSeatSeconds=1\nServiceMode=3\n";

std::u16string GuestDigest() {
  return win32::Utf8ToUtf16(dbtest::SharedCluster().AdminValue("SELECT upper(md5('ledger-guest'))"));
}

// A timed ranking match whose sign-up closes (and play starts) one to two minutes from now
// and lasts two minutes, so the room's first start (some 145 s of its time) stops it under
// way; empty when that would pass midnight.
std::string RankingMatch(int matchId) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (local.tm_hour == 23 && local.tm_min >= 50) return "";
  int start = local.tm_hour * 60 + local.tm_min + 2;
  char window[160];
  std::snprintf(window, sizeof window, "SignUpStartTime1=%d:%d\nSignUpEndTime1=%d:%d\n", local.tm_hour, local.tm_min,
                start / 60, start % 60);
  return "[MatchOption]\nMatchID=" + std::to_string(matchId) +
         "\nMatchName=骰子排名赛\nUserCount=12\nAndroidUserCount=8\nInitalBase=10\nInitalScore=1000\nFee=7\n"
         "SecRoundCount=1\nIsTimeMatch=1\nMatchLastTime=120\nTableUserCount=4\n"
         "[Award]\nCount=2\nRank1Gold=50\nRank2Gold=20\n[TimeConfig]\nCount=1\n" +
         std::string(window);
}

// One row: a room of one game kind, its guests, how long each start of it plays, and which
// of the disruptions it meets.
struct LedgerRun {
  const char* name;
  int serverId;
  std::string room;                            // the room file without its ServerID
  std::function<std::string()> matchOption;    // a match room's configuration, or none
  std::function<std::unique_ptr<ledger::GuestScript>()> script;
  int guests;
  int seconds;        // server seconds each start of the room plays
  int settleSeconds;  // a match room then plays on until no guest's fee is held, at most this long (0: it
                      // stops or is killed with the match under way)
  bool playersOnly;   // the games move score between the players only
  bool dropMidRequest, databaseRestart, sigtermMidRound, killBetweenRounds;
};

const LedgerRun kRuns[] = {
    {"Beasts", 7501,
     "[Room]\nName=飞禽走兽\nModule=BeastsServer\nKindID=124\nTableCount=1\nCellScore=1\nServerRule=0x400000\n" +
         kRobots + "Count=3\n",
     nullptr, ledger::BeastsGuests, 2, 60, 0, false, true, true, true, true},
    {"Shark", 7502, "[Room]\nName=金鲨银鲨\nModule=SharkServer\nKindID=601\nTableCount=1\nCellScore=1\nServerRule=0\n"
                    "[Robots]\nCount=0\n",
     nullptr, ledger::SharkGuests, 2, 60, 0, false, true, true, true, true},
    {"FishOne", 7503,
     "[Room]\nName=捕鱼\nModule=FishOneServer\nKindID=8001\nTableCount=2\nCellScore=1\nServerRule=0\n"
     "[Robots]\nCount=0\n[Module]\nIdleSeconds=0\nLotteryCatches=20\n",
     nullptr, ledger::FishOneGuests, 2, 30, 0, false, true, true, true, true},
    {"FishTwo", 7504,
     "[Room]\nName=捕鱼\nModule=FishTwoServer\nKindID=2001\nTableCount=2\nCellScore=1\nServerRule=0x400000\n" +
         kRobots + "Count=3\n",
     nullptr, ledger::FishTwoGuests, 2, 30, 0, false, true, true, true, true},
    {"Slot", 7505, "[Room]\nName=slot\nModule=SlotServer\nKindID=2030\nTableCount=3\nCellScore=1\nServerRule=0\n"
                   "[Robots]\nCount=0\n",
     nullptr, ledger::SlotGuests, 2, 40, 0, false, true, true, true, true},
    {"GomokuWithItsFee", 7506,
     "[Room]\nName=五子棋\nModule=GomokuServer\nKindID=402\nTableCount=2\nCellScore=10\nServerRule=0\n"
     "[Robots]\nCount=0\n",
     nullptr, [] { return ledger::GomokuGuests(GuestDigest()); }, 2, 40, 0, true, true, true, true, true},
    {"KnockOutMatch", 7507,
     "[Room]\nName=淘汰赛\nTableCount=2\nCellScore=10\nServerType=4\nServerRule=0x400000\n" + kRobots + "Count=8\n",
     [] {
       return std::string(
           "[MatchOption]\nMatchID=81\nMatchName=骰子淘汰赛\nUserCount=8\nAndroidUserCount=8\nInitalBase=10\n"
           "InitalScore=1000\nFee=7\nFirGameCount=0\nSecGameCount=1\nSecRoundCount=2\nRound1=8\nRound2=4\n"
           "[Award]\nCount=3\nRank1Gold=300\nRank2Gold=200\nRank3Gold=100\n");
     },
     ledger::MatchGuests, 2, 60, 0, true, true, true, true, true},
    {"RankingMatch", 7508,
     "[Room]\nName=排名赛\nTableCount=3\nCellScore=10\nServerType=4\nServerRule=0x400000\n" + kRobots + "Count=7\n",
     [] { return RankingMatch(82); }, ledger::MatchGuests, 2, 140, 0, true, true, true, true, true},
};

void PrintTo(const LedgerRun& run, std::ostream* out) { *out << run.name; }

class Ledger : public roomtest::RoomFixture, public ::testing::WithParamInterface<LedgerRun> {
 protected:
  void SetUp() override {
    const LedgerRun& run = GetParam();
    std::string guests;
    for (int i = 0; i < run.guests + 3; ++i)  // three late guests who drop
      guests += std::string(i ? ", " : "") + "(" + std::to_string(kFirstGuest + i) + ", 'ledger" + std::to_string(i) +
                "', upper(md5('ledger-guest')), " + std::to_string(kGuestScore) + ")";
    PrepareRoom("ledger", "DELETE FROM match_results; DELETE FROM match_signups; DELETE FROM match_entries; ",
                "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES " + guests,
                RoomText());
    if (run.matchOption) {
      std::string option = run.matchOption();
      if (option.empty()) GTEST_SKIP() << "the match window would pass midnight";
      option_ = win32::ProgramFolder() + "/MatchOption" + std::to_string(run.serverId) + ".ini";
      std::ofstream(option_) << option;
    }
    script_ = run.script();
    ledger_.TakeStart();
  }
  void TearDown() override {
    if (!option_.empty()) std::filesystem::remove(option_);
    if (!cluster().IsRunning()) cluster().StartServer();
    RoomFixture::TearDown();
  }
  static dbtest::PostgresCluster& cluster() { return dbtest::SharedCluster(); }
  std::string RoomText() const {
    const LedgerRun& run = GetParam();
    // The ServerID goes first into the room's own section.
    std::string text = run.room;
    text.insert(text.find('\n') + 1, "ServerID=" + std::to_string(run.serverId) + "\n");
    return text;
  }

  bool StartRoom() {
    server_ = std::make_unique<GameServerProcess>();
    return server_->Start({"--port", "0", "--room", room_, "--database", uri_, "--stepped-clock"});
  }
  // Stops the room with `signal`; the exit status.
  int StopRoom(int signal) {
    int status = server_->Stop(signal);
    trace_ += server_->ErrorText();
    guests_.clear();
    return status;
  }
  std::unique_ptr<RoomClient> LogOn(DWORD user) {
    auto guest = std::make_unique<RoomClient>(server_->port());
    guest->SendLogon(user, GuestDigest());
    EXPECT_TRUE(roomtest::StepUntil(*server_, {guest.get()}, [&] {
      return guest->Find(MDM_GR_LOGON, SUB_GR_LOGON_FINISH) != nullptr;
    })) << user << "\n" << server_->ErrorText();
    return guest;
  }
  void EnterGuests() {
    for (int i = 0; i < GetParam().guests; ++i) {
      guests_.push_back(LogOn(kFirstGuest + i));
      script_->Enter(*guests_.back());
    }
  }
  // Plays `seconds` of the server's time, the guests doing their part every quarter second.
  void Play(int seconds) {
    std::vector<RoomClient*> playing;
    for (auto& g : guests_) playing.push_back(g.get());
    for (int i = 0; i < seconds * 4; ++i) {
      for (RoomClient* g : playing) g->Drain(2);
      script_->Step(playing, tick_++);
      ASSERT_TRUE(server_->Advance(250)) << server_->ErrorText();
    }
  }
  // A logon whose connection drops before its answer.
  void LogOnAndDrop(DWORD user) {
    RoomClient gone(server_->port());
    gone.SendLogon(user, GuestDigest());
    gone.Close();
  }
  // A late guest logs on and takes his place; back once his table has answered, or after
  // ten seconds (a match whose group is full names no fee).
  std::unique_ptr<RoomClient> EnterLate(DWORD user) {
    std::unique_ptr<RoomClient> guest = LogOn(user);
    script_->Enter(*guest);
    EXPECT_TRUE(server_->Advance(1000));
    roomtest::StepUntil(*server_, {guest.get()}, [&] {
      return guest->Find(MDM_GF_FRAME, SUB_GF_GAME_SCENE) != nullptr ||
             guest->Find(MDM_GR_MATCH, SUB_GR_MATCH_FEE) != nullptr;
    }, 10);
    return guest;
  }
  // The guest sends the request that moves his score and drops before its answer.
  void ActAndDrop(std::unique_ptr<RoomClient> guest) {
    script_->Act(*guest);
    guest->Close();
  }
  // The late guests: the first drops a logon, then enters and drops in the middle of his
  // request; with the database away, the second drops in the middle of his request and the
  // third drops his logon, both answered only once the database is back.
  DWORD LateGuest(int n) const { return kFirstGuest + GetParam().guests + n; }
  void DropMidRequest() {
    LogOnAndDrop(LateGuest(0));
    ASSERT_TRUE(server_->Advance(2000));
    ActAndDrop(EnterLate(LateGuest(0)));
  }
  void RestartTheDatabase() {
    std::unique_ptr<RoomClient> waiting = EnterLate(LateGuest(1));
    WaitQuiet();
    cluster().StopServer();
    ActAndDrop(std::move(waiting));
    LogOnAndDrop(LateGuest(2));
    ASSERT_NO_FATAL_FAILURE(Play(3));
    cluster().StartServer();
  }
  // In a match room: plays on until every fee a guest paid has come back or been matched
  // by his rank, at most `seconds`; so the room stops and is killed between matches.
  void PlayUntilSettled(int seconds) {
    if (seconds == 0) return;  // the room stops with the match under way
    const std::string held =
        "SELECT count(*) FROM match_signups g WHERE g.refunded_at IS NULL AND NOT EXISTS (SELECT 1 FROM "
        "match_results r WHERE r.match_id = g.match_id AND r.match_no = g.match_no AND r.user_id = g.user_id)";
    for (int played = 0; played < seconds && Admin(held) != "0"; played += 20) ASSERT_NO_FATAL_FAILURE(Play(20));
    WaitQuiet();
    EXPECT_EQ(Admin(held), "0") << "a guest's match did not end in " << seconds << " s";
  }
  // Waits in real time until the room's database writes have gone out: the score records
  // and the open visits stay as they are for a while.
  void WaitQuiet() {
    const std::string sql =
        "SELECT (SELECT count(*) FROM game_score_records)::text || '/' || "
        "(SELECT count(*) FROM user_inout WHERE leave_time IS NULL)::text || '/' || "
        "(SELECT count(*) FROM match_signups)::text || '/' || (SELECT count(*) FROM match_results)::text";
    std::string last = Admin(sql);
    for (int still = 0, i = 0; still < 4 && i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::string now = Admin(sql);
      still = now == last ? still + 1 : 0;
      last = now;
    }
  }

  roomtest::LedgerCheck ledger_{dbtest::SharedCluster()};
  std::unique_ptr<ledger::GuestScript> script_;
  std::unique_ptr<GameServerProcess> server_;
  std::vector<std::unique_ptr<RoomClient>> guests_;
  std::string option_, trace_;
  unsigned tick_ = 0;
};

TEST_P(Ledger, EveryScoreIsExplainedByWhatTheRoomRecorded) {
  const LedgerRun& run = GetParam();

  // First start: play, a guest drops mid-request, the database restarts, a stop mid-round.
  ASSERT_TRUE(StartRoom()) << server_->ErrorText();
  EnterGuests();
  ASSERT_NO_FATAL_FAILURE(Play(2));
  if (run.dropMidRequest) {
    ASSERT_NO_FATAL_FAILURE(DropMidRequest());
  }
  ASSERT_NO_FATAL_FAILURE(Play(run.seconds / 2));
  if (run.databaseRestart) {
    ASSERT_NO_FATAL_FAILURE(RestartTheDatabase());
  }
  ASSERT_NO_FATAL_FAILURE(Play(run.seconds / 2));
  ASSERT_NO_FATAL_FAILURE(PlayUntilSettled(run.settleSeconds));
  if (!run.sigtermMidRound) {
    WaitQuiet();
  }
  EXPECT_EQ(StopRoom(SIGTERM), 0) << trace_;

  // Second start: play, then killed outright between rounds.
  ASSERT_TRUE(StartRoom()) << server_->ErrorText();
  EnterGuests();
  ASSERT_NO_FATAL_FAILURE(Play(run.seconds / 2));
  ASSERT_NO_FATAL_FAILURE(PlayUntilSettled(run.settleSeconds));
  WaitQuiet();
  StopRoom(run.killBetweenRounds ? SIGKILL : SIGTERM);

  // Third start: the room closes what the killed one left open, plays a little, stops.
  ASSERT_TRUE(StartRoom()) << server_->ErrorText();
  EnterGuests();
  ASSERT_NO_FATAL_FAILURE(Play(10));
  EXPECT_EQ(StopRoom(SIGTERM), 0) << trace_;

  // Something was played: scores were written for the guests.
  EXPECT_NE(Admin("SELECT count(*) FROM game_score_records WHERE user_id >= " + std::to_string(kFirstGuest) +
                  " AND user_id < " + std::to_string(kFirstGuest + 100)),
            "0");
  roomtest::LedgerCheck::Options options;
  options.newAccountScore = kRobotScore;
  if (run.playersOnly) options.playersOnlyRooms = {run.serverId};
  std::vector<std::string> faults = ledger_.Faults(options);
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all << "sign-ups: "
                              << Admin("SELECT string_agg(format('%s/%s/%s fee %s at %s refunded %s', match_id, match_no, "
                                       "user_id, fee, signed_at::time, refunded_at::time), '; ') FROM match_signups "
                                       "WHERE user_id < 1000000")
                              << "\nranked: "
                              << Admin("SELECT string_agg(format('%s/%s: %s', match_id, match_no, n), '; ') FROM "
                                       "(SELECT match_id, match_no, count(*) AS n FROM match_results GROUP BY 1, 2) r")
                              << "\n--- the room's trace ---\n" << trace_;
}

INSTANTIATE_TEST_SUITE_P(Runs, Ledger, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<LedgerRun>& info) { return std::string(info.param.name); });

}  // namespace
