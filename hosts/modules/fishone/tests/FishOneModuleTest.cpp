// The fish table loaded by name as the game server loads it, driven through a recording
// table frame: steady fish, confirmed shots, seeded hits, catches and written scores.
#include <gtest/gtest.h>

#include <cstring>

#include "FishOneProtocol.h"
#include "ITimerEngine.h"
#include "LoadedModule.h"
#include "RecordingTable.h"

namespace {

using moduletest::As;
using moduletest::RecordingTable;

class FishOneModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(loaded_.Load("FishOneServer", "FishOneSetSeed", 7, &table));
    sink = loaded_.Sink();
    ASSERT_TRUE(sink->OnActionUserSitDown(0, &table.users[0], false));
    // Until its client asks for the scene a seat hears no game messages.
    ASSERT_TRUE(sink->OnTimerMessage(1, 0));
    ASSERT_TRUE(Swimming().empty());
    ASSERT_TRUE(sink->OnEventSendGameScene(0, &table.users[0], 0, true));
    table.sent.clear();
  }
  std::vector<RecordingTable::Sent> Of(WORD sub) const {
    std::vector<RecordingTable::Sent> found;
    for (const auto& s : table.sent)
      if (s.main == 200 && s.sub == sub) found.push_back(s);
    return found;
  }
  bool Send(WORD sub, const void* data, WORD size) { return sink->OnGameMessage(sub, const_cast<void*>(data), size, &table.users[0]); }
  bool Fire(INT multiple) {
    CMD_C_Fire fire{0, 0.5f, multiple, kChooseTarget, 0};
    return Send(SUB_C_FIRE, &fire, sizeof fire);
  }
  // Id and kind of every fish the traces sent so far named.
  std::vector<std::pair<DWORD, INT>> Swimming() const {
    std::vector<std::pair<DWORD, INT>> fish;
    for (const auto& s : table.sent) {
      const bool points = s.sub == SUB_S_FISH_TRACE, timed = s.sub == SUB_S_FISH_TRACE_TIMED;
      if (s.main != 200 || !(points || timed)) continue;
      const std::size_t width = points ? sizeof(CMD_S_FishTrace) : sizeof(CMD_S_FishTraceTimed);
      EXPECT_EQ(s.data.size() % width, 0u);
      for (std::size_t at = 0; at + width <= s.data.size(); at += width) {
        INT kind;
        DWORD id;
        std::memcpy(&kind, s.data.data() + at + (points ? 28 : 0), 4);
        std::memcpy(&id, s.data.data() + at + (points ? 32 : 4), 4);
        EXPECT_GE(kind, 0);
        EXPECT_LT(kind, kFishKinds);
        fish.emplace_back(id, kind);
      }
    }
    return fish;
  }
  bool Hit(DWORD bullet, DWORD fish) {
    CMD_C_HitFish hit{0, 0, bullet, 0, 1, {fish, 0}};
    return Send(SUB_C_HIT_FISH, &hit, sizeof hit);
  }

  RecordingTable table{1, FISH_CHAIRS};
  ITableFrameSink* sink = nullptr;

  moduletest::LoadedModule loaded_;
};

TEST_F(FishOneModule, OpensWithSceneConfigurationAndSteadyFish) {
  EXPECT_TRUE(table.timers.count(1));  // the beat
  ASSERT_TRUE(sink->OnEventSendGameScene(0, &table.users[0], 0, true));
  ASSERT_GE(table.sent.size(), 2u);
  EXPECT_EQ(table.sent[0].main, 100);
  EXPECT_EQ(table.sent[0].sub, 101);
  auto scene = As<CMD_S_GameScene>(table.sent[0].data);
  EXPECT_EQ(+scene.tag, 30);
  EXPECT_EQ(+scene.seatScore[0], 100000);
  EXPECT_EQ(table.sent[1].sub, SUB_S_GAME_CONFIG);
  EXPECT_EQ(table.sent[1].data.size(), 1209u);
  // The newcomer hears the fish already swimming, then the new ones of each beat: on
  // lines and curves through control points or on the path table.
  EXPECT_EQ(Swimming().size(), 2u);
  table.sent.clear();
  for (int beat = 0; beat < 3; ++beat) ASSERT_TRUE(sink->OnTimerMessage(1, 0));
  EXPECT_EQ(Swimming().size(), 6u);
}

TEST_F(FishOneModule, ConfirmedShotsCatchesAndTheScoreWrittenMatch) {
  // A small fish: caught by one shot.
  DWORD target = 0;
  INT kind = 0;
  for (int beat = 0; beat < 30 && target == 0; ++beat) {
    table.sent.clear();
    sink->OnTimerMessage(1, 0);
    for (const auto& [id, k] : Swimming())
      if (k < 20 && target == 0) {
        target = id;
        kind = k;
      }
  }
  ASSERT_NE(target, 0u);
  table.sent.clear();
  LONGLONG spent = 0, won = 0;
  for (int shot = 0; shot < 500 && won == 0; ++shot) {
    ASSERT_TRUE(Fire(10));
    auto fire = As<CMD_S_UserFire>(Of(SUB_S_USER_FIRE).back().data);
    EXPECT_EQ(+fire.confirm, 1);
    EXPECT_EQ(+fire.cost, -10);
    EXPECT_EQ(+fire.bulletID, DWORD(shot + 1));
    spent += 10;
    ASSERT_TRUE(Hit(fire.bulletID, target));
    if (!Of(SUB_S_CATCH_FISH).empty()) won = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH)[0].data).score;
  }
  ASSERT_GT(won, 0) << "no catch in 500 shots";
  auto caught = As<CMD_S_CatchFish>(Of(SUB_S_CATCH_FISH)[0].data);
  EXPECT_EQ(+caught.fishID, target);
  EXPECT_EQ(+caught.score, 10LL * (kind + 2));
  // A caught fish is gone: another shot at it catches nothing.
  ASSERT_TRUE(Fire(10));
  spent += 10;
  ASSERT_TRUE(Hit(As<CMD_S_UserFire>(Of(SUB_S_USER_FIRE).back().data).bulletID, target));
  EXPECT_EQ(Of(SUB_S_CATCH_FISH).size(), 1u);
  // The beat writes the seat's gains and costs as one change.
  sink->OnTimerMessage(1, 0);
  ASSERT_TRUE(table.scores.count(0));
  EXPECT_EQ(table.scores[0].lScore, won - spent);
  // The score sync of a lobby's change tells the seat as it stands.
  CMD_C_ScoreSync ask{1, 2};
  ASSERT_TRUE(Send(SUB_C_SCORE_SYNC, &ask, sizeof ask));
  auto sync = As<CMD_S_ScoreSync>(Of(SUB_S_SCORE_SYNC).back().data);
  EXPECT_EQ(+sync.seatScore, 100000 + won - spent);
  EXPECT_EQ(+sync.broughtIn, 100000);
}

TEST_F(FishOneModule, RefusesWhatIsOutOfRange) {
  struct Case {
    const char* name;
    INT multiple;
  } unconfirmed[] = {{"zero", 0}, {"above the room's", 1001}, {"above the seat's score", 1000}};
  table.users[0] = moduletest::SeatedUser(0, 1000, 500);
  sink->OnActionUserStandUp(0, &table.users[0], false);
  sink->OnActionUserSitDown(0, &table.users[0], false);
  sink->OnEventSendGameScene(0, &table.users[0], 0, true);
  for (const Case& c : unconfirmed) {
    EXPECT_TRUE(Fire(c.multiple)) << c.name;
    EXPECT_TRUE(Of(SUB_S_USER_FIRE).empty()) << c.name;
  }
  // A bullet never confirmed hits nothing; wrong sizes close the connection.
  EXPECT_TRUE(Hit(77, 1));
  EXPECT_TRUE(Of(SUB_S_CATCH_FISH).empty());
  BYTE junk[5] = {};
  EXPECT_FALSE(Send(SUB_C_FIRE, junk, sizeof junk));
  EXPECT_FALSE(Send(SUB_C_HIT_FISH, junk, sizeof junk));
  EXPECT_FALSE(Send(999, nullptr, 0));
  // The shot limit: thirty in flight.
  table.users[0] = moduletest::SeatedUser(0, 1000, 100000);
  sink->OnActionUserStandUp(0, &table.users[0], false);
  sink->OnActionUserSitDown(0, &table.users[0], false);
  sink->OnEventSendGameScene(0, &table.users[0], 0, true);
  for (int i = 0; i < 31; ++i) Fire(1);
  EXPECT_EQ(Of(SUB_S_USER_FIRE).size(), 30u);
}

TEST_F(FishOneModule, FormationsCarryTheirFishCountsAndEnd) {
  const int counts[] = {210, 214, 242, 64, 236, 258, 277, 183};
  for (int expected : counts) {
    ASSERT_TRUE(sink->OnTimerMessage(2, 0));
    auto sw = Of(SUB_S_SCENE_SWITCH).back();
    INT count;
    std::memcpy(&count, sw.data.data() + 8, 4);
    EXPECT_EQ(count, expected);
    EXPECT_EQ(sw.data.size(), 16u + 8u * expected);
    ASSERT_TRUE(sink->OnTimerMessage(3, 0));
  }
  EXPECT_EQ(Of(SUB_S_SCENE_SWITCH_END).size(), 8u);
}


TEST_F(FishOneModule, ManagerTellsItsKindChairsAndProgramsWithoutRobots) {
  tagOstrelAttrib a{};
  ASSERT_TRUE(loaded_.Manager()->GetOstrelAttrib(a));
  EXPECT_EQ(a.wKindID, FISH_KIND_ID);
  EXPECT_EQ(a.wChairCount, FISH_CHAIRS);
  EXPECT_EQ(a.cbAndroidUser, 0);
  EXPECT_EQ(a.dwServerVersion, 0x06010100u);
  EXPECT_EQ(std::u16string(a.szServerDLLName), u"FishOneServer.dll");
  EXPECT_EQ(std::u16string(a.szClientEXEName), u"Ferrow.exe");
  EXPECT_EQ(loaded_.Manager()->CreateAndroidUserSink(IID_IAndroidGameSink, VER_IAndroidGameSink), nullptr);
}

}  // namespace
