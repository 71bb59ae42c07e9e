// The fish table of fish game two loaded by name as the game server loads it, driven
// through a recording table frame: the token each seat must fire with, confirmed shots,
// seeded hits and catches, and the robot that plays along.
#include <gtest/gtest.h>

#include <cstring>

#include "FishTwoProtocol.h"
#include "ITimerEngine.h"
#include "LoadedModule.h"
#include "RecordingTable.h"

namespace {

using moduletest::As;
using moduletest::RecordingTable;

class FishTwoModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(loaded_.Load("FishTwoServer", "FishTwoSetSeed", 7, &table));
    sink = loaded_.Sink();
    Open(0);
  }
  // Seats a user at the chair and opens the table for it: its token from the configuration.
  void Open(WORD chair) {
    ASSERT_TRUE(sink->OnActionUserSitDown(chair, &table.users[chair], false));
    table.sent.clear();
    ASSERT_TRUE(sink->OnEventSendGameScene(chair, &table.users[chair], 0, true));
    auto config = Of(SUB_S_GAME_CONFIG, chair);
    ASSERT_EQ(config.size(), 1u);
    token[chair] = FireTokenFromSeed(As<FishTwoConfig>(config[0].data).tokenValue);
    ASSERT_TRUE(ExchangeIn(chair));
  }
  // The seat starts empty: the user's score is brought on.
  bool ExchangeIn(WORD chair) {
    CMD_C_ScoreSync in{1, 1};
    return Send(SUB_C_SCORE_SYNC, &in, sizeof in, chair);
  }
  std::vector<RecordingTable::Sent> Of(WORD sub, WORD chair = 0) const {
    std::vector<RecordingTable::Sent> found;
    for (const auto& s : table.sent)
      if (s.main == 200 && s.sub == sub && s.chair == chair) found.push_back(s);
    return found;
  }
  bool Send(WORD sub, const void* data, WORD size, WORD chair = 0) {
    return sink->OnGameMessage(sub, const_cast<void*>(data), size, &table.users[chair]);
  }
  bool Fire(DWORD multiple, DWORD counter, WORD chair = 0, DWORD lock = 0) {
    FishTwoFire fire{token[chair], 1, 0.5f, multiple, lock, counter};
    return Send(SUB_C_FIRE, &fire, sizeof fire, chair);
  }
  // The fish the chair heard of on lines and curves (101) or the path table (117): kind, id.
  std::vector<std::pair<INT, DWORD>> Heard(WORD chair = 0) const {
    std::vector<std::pair<INT, DWORD>> fish;
    for (const auto& s : Of(SUB_S_FISH_TRACE, chair)) {
      EXPECT_EQ(s.data.size() % sizeof(FishTwoTrace), 0u);
      for (std::size_t at = 0; at + sizeof(FishTwoTrace) <= s.data.size(); at += sizeof(FishTwoTrace)) {
        FishTwoTrace t;
        std::memcpy(&t, s.data.data() + at, sizeof t);
        EXPECT_TRUE(t.count == 2 || t.count == 3);
        EXPECT_EQ(t.pathMode, t.count - 2);
        fish.emplace_back(INT(t.kind), t.fishID);
      }
    }
    for (const auto& s : Of(SUB_S_FISH_TRACE_TIMED, chair)) {
      EXPECT_EQ(s.data.size() % sizeof(CMD_S_FishTraceTimed), 0u);
      for (std::size_t at = 0; at + sizeof(CMD_S_FishTraceTimed) <= s.data.size(); at += sizeof(CMD_S_FishTraceTimed)) {
        CMD_S_FishTraceTimed t;
        std::memcpy(&t, s.data.data() + at, sizeof t);
        EXPECT_LT(+t.pathIndex, 208);
        fish.emplace_back(INT(t.kind), t.fishID);
      }
    }
    return fish;
  }
  bool Hit(DWORD bullet, DWORD fish, WORD chair = 0) {
    CMD_C_HitFish hit{chair, 1, bullet, 0, 1, {fish, 0}};
    return Send(SUB_C_HIT_FISH, &hit, sizeof hit, chair);
  }

  RecordingTable table{FISHTWO_CHAIRS, FISHTWO_CHAIRS};
  ITableFrameSink* sink = nullptr;
  DWORD token[FISHTWO_CHAIRS] = {};

  moduletest::LoadedModule loaded_;
};

TEST_F(FishTwoModule, OpensWithSceneConfigurationTokenAndSteadyFish) {
  ASSERT_TRUE(sink->OnEventSendGameScene(0, &table.users[0], 0, true));
  ASSERT_GE(table.sent.size(), 2u);
  const auto& scene = table.sent[table.sent.size() - 2];
  EXPECT_EQ(scene.main, 100);
  EXPECT_EQ(scene.sub, 101);
  auto record = As<FishTwoSceneRecord>(scene.data);
  EXPECT_EQ(+record.tag, 30u);
  EXPECT_EQ(+record.seatScore[0], 100000);
  EXPECT_EQ(Of(SUB_S_GAME_CONFIG).back().data.size(), 993u);
  table.sent.clear();
  for (int beat = 0; beat < 3; ++beat) ASSERT_TRUE(sink->OnTimerMessage(1, 0));
  const auto fish = Heard();
  ASSERT_EQ(fish.size(), 6u);
  for (const auto& [kind, id] : fish) EXPECT_LT(kind, kFishTwoKinds);
}

TEST_F(FishTwoModule, TheTokenConfirmsShotsAndAHitCatches) {
  Open(7);  // the last of eight chairs
  // A fish one shot catches: the special kinds start at 20.
  std::pair<INT, DWORD> first{-1, 0};
  for (int beat = 0; beat < 20 && first.first < 0; ++beat) {
    sink->OnTimerMessage(1, 0);
    for (const auto& fish : Heard(7))
      if (fish.first < 20) first = fish;
  }
  ASSERT_GE(first.first, 0);
  // Each seat has its own token: chair 0's is not chair 7's.
  ASSERT_NE(token[0], token[7]);
  FishTwoFire forged{token[0], 1, 0.5f, 10, 0, 1};
  ASSERT_TRUE(Send(SUB_C_FIRE, &forged, sizeof forged, 7));
  EXPECT_TRUE(Of(SUB_S_USER_FIRE, 7).empty());

  LONGLONG won = 0;
  int shots = 0;
  for (; shots < 500 && won == 0; ++shots) {
    ASSERT_TRUE(Fire(10, DWORD(shots + 1), 7));
    auto fire = As<CMD_S_UserFire>(Of(SUB_S_USER_FIRE, 7).back().data);
    EXPECT_EQ(+fire.confirm, 1);
    EXPECT_EQ(+fire.chair, 7);
    EXPECT_EQ(+fire.bulletID, DWORD(shots + 1));
    EXPECT_EQ(+fire.cost, -10);
    ASSERT_TRUE(Hit(fire.bulletID, first.second, 7));
    if (!Of(SUB_S_CATCH_FISH, 7).empty()) won = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH, 7)[0].data).score;
  }
  ASSERT_GT(won, 0) << "no catch in 500 shots";
  // Everyone who opened the table sees the shots and the catch.
  EXPECT_EQ(Of(SUB_S_USER_FIRE, 0).size(), std::size_t(shots));
  EXPECT_EQ(Of(SUB_S_CATCH_FISH, 0).size(), 1u);
  EXPECT_EQ(won, 10LL * (first.first + 2));

  // A new token value with the formation; the old token no longer fires.
  table.sent.clear();
  ASSERT_TRUE(sink->OnTimerMessage(2, 0));
  auto fresh = Of(SUB_S_TOKEN, 7);
  ASSERT_EQ(fresh.size(), 1u);
  ASSERT_TRUE(Fire(10, 900, 7));
  EXPECT_TRUE(Of(SUB_S_USER_FIRE, 7).empty());
  token[7] = FireTokenFromSeed(As<FishTwoToken>(fresh[0].data).value);
  ASSERT_TRUE(Fire(10, 901, 7));
  EXPECT_EQ(Of(SUB_S_USER_FIRE, 7).size(), 1u);
  // The formation counts as fish two's eight scene kinds give them.
  INT count;
  std::memcpy(&count, Of(SUB_S_SCENE_SWITCH, 7)[0].data.data() + 8, 4);
  EXPECT_EQ(count, kFishTwoSceneCounts[0]);
}

TEST_F(FishTwoModule, ARobotsSceneMayComeBeforeItsSeat) {
  // A robot's client asks at once, inside its sitting down: the token of that scene holds.
  table.sent.clear();
  ASSERT_TRUE(sink->OnEventSendGameScene(3, &table.users[3], 0, true));
  token[3] = FireTokenFromSeed(As<FishTwoConfig>(Of(SUB_S_GAME_CONFIG, 3).at(0).data).tokenValue);
  ASSERT_TRUE(sink->OnActionUserSitDown(3, &table.users[3], false));
  ASSERT_TRUE(ExchangeIn(3));
  ASSERT_TRUE(Fire(10, 1, 3));
  EXPECT_EQ(Of(SUB_S_USER_FIRE, 3).size(), 1u);
  // The beat reaches it: its seat stayed open.
  ASSERT_TRUE(sink->OnTimerMessage(1, 0));
  EXPECT_FALSE(Heard(3).empty());
}

TEST_F(FishTwoModule, RefusesWhatIsOutOfRange) {
  struct Case {
    const char* name;
    DWORD multiple, counter;
  } unconfirmed[] = {{"zero", 0, 1}, {"above the room's", 1001, 2}};
  for (const Case& c : unconfirmed) {
    EXPECT_TRUE(Fire(c.multiple, c.counter)) << c.name;
    EXPECT_TRUE(Of(SUB_S_USER_FIRE).empty()) << c.name;
  }
  ASSERT_TRUE(Fire(5, 3));
  ASSERT_TRUE(Fire(5, 3));  // the same bullet twice is one bullet
  EXPECT_EQ(Of(SUB_S_USER_FIRE).size(), 1u);
  EXPECT_TRUE(Hit(77, 1));  // never confirmed
  EXPECT_TRUE(Of(SUB_S_CATCH_FISH).empty());
  BYTE junk[20] = {};
  EXPECT_FALSE(Send(SUB_C_FIRE, junk, 20));  // fish one's 20-byte shot
  EXPECT_FALSE(Send(SUB_C_HIT_FISH, junk, 5));
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, junk, 13));
  DWORD many = 301;
  std::memcpy(junk + 10, &many, 4);
  EXPECT_FALSE(Send(SUB_C_SPECIAL_CATCH, junk, 14));
  CMD_C_ScoreSync badMode{1, 3};
  EXPECT_FALSE(Send(SUB_C_SCORE_SYNC, &badMode, sizeof badMode));
  EXPECT_FALSE(Send(118, nullptr, 0));  // fish one's lottery
}


TEST_F(FishTwoModule, ManagerTellsItsKindChairsAndProgramsAndMakesRobots) {
  tagOstrelAttrib a{};
  ASSERT_TRUE(loaded_.Manager()->GetOstrelAttrib(a));
  EXPECT_EQ(a.wKindID, FISHTWO_KIND_ID);
  EXPECT_EQ(a.wChairCount, FISHTWO_CHAIRS);
  EXPECT_EQ(a.cbAndroidUser, 1);
  EXPECT_EQ(a.dwClientVersion, 0x060B0000u);
  EXPECT_EQ(std::u16string(a.szServerDLLName), u"FishTwoServer.dll");
  EXPECT_EQ(std::u16string(a.szClientEXEName), u"Dunmere.exe");
  auto* robot = static_cast<IAndroidGameSink*>(
      loaded_.Manager()->CreateAndroidUserSink(IID_IAndroidGameSink, VER_IAndroidGameSink));
  ASSERT_NE(robot, nullptr);
  robot->Release();
}

}  // namespace
