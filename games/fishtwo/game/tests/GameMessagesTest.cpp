// The server's messages against the game manager: sizes, ranges and what they change.
// The kernel runs standalone, so nothing is sent and the user looks on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "GameManager.h"

namespace {

// Feeds hand-built server records to a GameManager and checks which are refused and what the
// accepted ones change in seats, fish and scene. Bytes copies a plain record as it lies in memory,
// while CatchGroup and SceneSwitch place the fields of variable-length records by offset; Feed
// hands the result to the manager. Initialize and then OnLoaded have to run before records take
// effect: the fixture does both, and the loading tests look at the time between them.
template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof record);
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Initialize(u"Dunmere"));
    game.OnLoaded();
  }
  // The size is passed as a WORD, so a record must stay below 65536 bytes; the largest here, a
  // group of 301, has 34 + 8 * 301 = 2442.
  bool Feed(WORD sub, std::vector<BYTE> data) {
    return game.OnEventGameMessage(200, sub, data.data(), static_cast<WORD>(data.size()));
  }
  // The size is given apart from n so that a test can make the two disagree. Two entries need 34 +
  // 8 * 2 = 50 bytes: 60 is accepted and 49 refused. The fields are unaligned, hence memcpy. The
  // size must be at least 30 for n to fit.
  static std::vector<BYTE> CatchGroup(WORD chair, DWORD catcher, DWORD n, std::size_t size) {
    std::vector<BYTE> record(size, 0);
    std::memcpy(&record[0], &chair, 2);
    std::memcpy(&record[2], &catcher, 4);
    std::memcpy(&record[26], &n, 4);
    return record;
  }
  // All kinds come first, then all ids. With n = 2 the kinds lie at 12 and 16, the ids at 20 and
  // 24, and the record has 32 bytes, the last four left zero.
  static std::vector<BYTE> SceneSwitch(DWORD scene, DWORD background, INT n, DWORD kind = 1) {
    std::vector<BYTE> record(16 + 8 * std::size_t(n), 0);
    std::memcpy(&record[0], &scene, 4);
    std::memcpy(&record[4], &background, 4);
    std::memcpy(&record[8], &n, 4);
    for (INT i = 0; i < n; ++i) {
      DWORD id = 5000 + i;
      std::memcpy(&record[12 + 4 * i], &kind, 4);
      std::memcpy(&record[12 + 4 * (n + i)], &id, 4);
    }
    return record;
  }
  GameManager game;
};

TEST(GameManagerLoading, MessagesBeforeLoadingAreDropped) {
  GameManager game;
  ASSERT_TRUE(game.Initialize(u"Dunmere"));
  std::vector<BYTE> junk(3);
  // Three bytes are accepted here because nothing is read before loading ends; a wrong first
  // argument is still refused, as the next line shows.
  EXPECT_TRUE(game.OnEventGameMessage(200, 100, junk.data(), 3));
  EXPECT_FALSE(game.OnEventGameMessage(300, 1, junk.data(), 3));
}

TEST(GameManagerLoading, ASceneThatComesWhileLoadingIsReadWhenLoadingEnds) {
  GameManager game;
  ASSERT_TRUE(game.Initialize(u"Dunmere"));
  FishTwoSceneRecord scene{};
  scene.tag = 31;
  EXPECT_FALSE(game.OnEventSceneMessage(0, false, &scene, sizeof scene)) << "a bad one is refused at once";
  scene.tag = 30;
  scene.seatScore[2] = 700;
  ASSERT_TRUE(game.OnEventSceneMessage(0, false, &scene, sizeof scene));
  EXPECT_FALSE(game.SceneReady());
  EXPECT_EQ(game.Seat(2).score, 0);
  game.OnLoaded();
  EXPECT_TRUE(game.SceneReady());
  EXPECT_EQ(game.Seat(2).score, 700);
}

TEST_F(Messages, ConfigurationKeepsTheToken) {
  FishTwoConfig config{};
  config.tokenValue = 123456;
  config.minMultiple = 10;
  EXPECT_FALSE(Feed(100, std::vector<BYTE>(992)));
  ASSERT_TRUE(Feed(100, Bytes(config)));
  // The token is derived from the seed, not equal to it, and a later message 118 replaces it.
  EXPECT_EQ(game.Commands().Token().Value(), FireTokenFromSeed(123456));
  EXPECT_EQ(game.Seat(7).multiple, 10);
  ASSERT_TRUE(Feed(118, Bytes(FishTwoToken{99})));
  EXPECT_EQ(game.Commands().Token().Value(), FireTokenFromSeed(99));
}

TEST_F(Messages, TracesMakeFishAndBadOnesAreRefusedWhole) {
  FishTwoTrace traces[2] = {};
  traces[0] = {{0, 0, 100, 100, 200, 200}, 3, 17, 11, 0, 0, 1};
  traces[1] = {{0, 0, 100, 100, 0, 0}, 2, 43, 12, 0, 0, 0};
  // A trace takes 48 bytes, so two make 96. The 100 bytes fed below are no whole number of traces.
  std::vector<BYTE> two(reinterpret_cast<BYTE*>(traces), reinterpret_cast<BYTE*>(traces) + 96);
  ASSERT_TRUE(Feed(101, two));
  EXPECT_EQ(game.Fish().Count(), 2u);
  EXPECT_EQ(game.Fish().Find(11)->GetDish(), 1u);
  EXPECT_FALSE(Feed(101, std::vector<BYTE>(100)));
  // Six points would overrun the path request; kind 44 is no fish.
  traces[0].count = 6;
  traces[0].fishID = 13;
  EXPECT_FALSE(Feed(101, std::vector<BYTE>(reinterpret_cast<BYTE*>(traces), reinterpret_cast<BYTE*>(traces) + 96)));
  EXPECT_EQ(game.Fish().Find(13), nullptr);
  traces[0].count = 3;
  traces[0].kind = 44;
  EXPECT_FALSE(Feed(101, std::vector<BYTE>(reinterpret_cast<BYTE*>(traces), reinterpret_cast<BYTE*>(traces) + 48)));
  // A timed trace's path number lies in the table.
  CMD_S_FishTraceTimed timed{3, 20, 207, 0, 0, 0, 0, 2, 0};
  EXPECT_TRUE(Feed(117, Bytes(timed)));
  timed.pathIndex = 208;
  EXPECT_FALSE(Feed(117, Bytes(timed)));
}

TEST_F(Messages, TheWorkerGivesATracedFishItsPathAndTheFishSwims) {
  FishTwoTrace trace{{100, 450, 1500, 450, 0, 0}, 2, 3, 31, 0, 0, 0};
  FishTwoConfig config{};
  // The record starts zeroed, and the fish needs a speed to get any further along its path between
  // the two frames.
  for (int& speed : config.fishSpeed) speed = 5;
  ASSERT_TRUE(Feed(100, Bytes(config)));
  ASSERT_TRUE(Feed(101, Bytes(trace)));
  TableFish* fish = game.Fish().Find(31);
  ASSERT_NE(fish, nullptr);
  // The path is made on another thread, so the test polls for it. The deadline turns a path that
  // never comes into a failure instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fish->HasHandoff() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(fish->HasHandoff());
  // The path handed over by the worker is taken up in a frame, after which the fish can be hit and
  // has a position.
  game.OnFrame(1000, 1.0f / 30);
  EXPECT_TRUE(fish->IsHittable());
  PathPoint first, later;
  ASSERT_TRUE(fish->GetPathPosition(first));
  game.OnFrame(1033, 1.0f / 30);
  ASSERT_TRUE(fish->GetPathPosition(later));
  EXPECT_GT(later.x, first.x);
  EXPECT_NEAR(later.y, 450.0f, 1.0f);
}

TEST_F(Messages, ChairsFromTheServerAreCheckedEverywhere) {
  CMD_S_UserFire fire{};
  // Seats run from 0 to 7, so 8 is the first chair out of range.
  fire.chair = 8;
  CMD_S_ScoreUpdate update{8, 5, {}};
  CMD_S_SpecialCatch special{8, 1, 22};
  CMD_S_FishMultiple multiple{8, 1, 3};
  CMD_S_CatchFish caught{8, 1, 10, 3, 0, 100};
  EXPECT_FALSE(Feed(102, Bytes(fire)));
  EXPECT_FALSE(Feed(103, Bytes(update)));
  EXPECT_FALSE(Feed(104, Bytes(CMD_S_CannonUpdate{8})));
  EXPECT_FALSE(Feed(106, Bytes(special)));
  EXPECT_FALSE(Feed(108, Bytes(multiple)));
  EXPECT_FALSE(Feed(111, Bytes(caught)));
  EXPECT_FALSE(Feed(107, CatchGroup(8, 1, 0, 34)));
  // Chair 7 is a seat.
  caught.chair = 7;
  EXPECT_TRUE(Feed(111, Bytes(caught)));
  EXPECT_EQ(game.Seat(7).score, 100);
  fire.chair = 7;
  // The cost is signed and added to the score: 100 - 10 leaves 90.
  fire.cost = -10;
  fire.lockFishID = kChooseTarget;
  EXPECT_TRUE(Feed(102, Bytes(fire)));
  EXPECT_EQ(game.Seat(7).score, 90);
  EXPECT_EQ(game.Seat(7).lockKind, kNoFishKind);
  fire.bulletKind = 8;
  EXPECT_FALSE(Feed(102, Bytes(fire)));
}

TEST_F(Messages, CatchGroupsAndSceneSwitches) {
  // The size fits 301 entries exactly, so the count itself is what gets refused.
  EXPECT_FALSE(Feed(107, CatchGroup(1, 1, 301, 34 + 8 * 301)));
  EXPECT_TRUE(Feed(107, CatchGroup(1, 1, 2, 60)));
  EXPECT_FALSE(Feed(107, CatchGroup(1, 1, 2, 49)));
  // A king's group waits for the lightning chain.
  CMD_S_FishCircle circle{};
  circle.count = 1;
  circle.kinds[0] = 33;
  circle.ids[0] = 77;
  ASSERT_TRUE(Feed(113, Bytes(circle)));
  // The catcher is fish 77 of kind 33, made just above, which is why this group is staged and the
  // seat's score stays 0 for now.
  std::vector<BYTE> kingGroup = CatchGroup(2, 77, 0, 34);
  const LONGLONG total = 500;
  std::memcpy(&kingGroup[10], &total, 8);
  EXPECT_TRUE(Feed(107, kingGroup));
  EXPECT_EQ(game.StagedCatches(), 1u);
  EXPECT_EQ(game.Seat(2).score, 0);
  // After its pause the group is applied: the king leaves and the seat takes the total.
  for (int step = 0; step < 30; ++step) game.OnFrame(1000 + 33 * step, 1.0f / 30);
  EXPECT_EQ(game.StagedCatches(), 0u);
  EXPECT_EQ(game.Seat(2).score, 500);
  EXPECT_EQ(game.Fish().Find(77), nullptr);
  circle.count = 31;
  EXPECT_FALSE(Feed(113, Bytes(circle)));
  circle.count = 1;

  EXPECT_FALSE(Feed(109, SceneSwitch(3, 0, 63)));
  EXPECT_TRUE(game.SceneReady() == false);
  EXPECT_FALSE(game.SceneSwitching());  // refused before anything changed
  EXPECT_FALSE(Feed(109, SceneSwitch(3, 3, 64)));  // three backgrounds
  EXPECT_FALSE(Feed(109, SceneSwitch(3, 0, 64, 44)));
  // Fish 77 left with its group, so its id is free to use again.
  ASSERT_TRUE(Feed(113, Bytes(circle)));  // one fish from before the switch
  ASSERT_TRUE(Feed(109, SceneSwitch(7, 1, 183)));
  EXPECT_TRUE(game.SceneSwitching());
  // Old and new fish share the table during the switch: 1 + 183. Message 112, which has no data,
  // ends the switch and removes the old one.
  EXPECT_EQ(game.Fish().Count(), 184u);
  ASSERT_TRUE(Feed(112, {}));
  EXPECT_FALSE(game.SceneSwitching());
  EXPECT_EQ(game.Fish().Count(), 183u);  // the fish from before the switch are gone
  EXPECT_TRUE(Feed(109, SceneSwitch(9, 0, 0)));  // no fish, accepted
}

TEST_F(Messages, SceneAndScoreSync) {
  FishTwoSceneRecord scene{};
  scene.tag = 30;
  scene.seatScore[7] = 500;
  EXPECT_FALSE(game.OnEventSceneMessage(0, false, &scene, 151));
  EXPECT_FALSE(game.OnEventSceneMessage(1, false, &scene, sizeof scene));
  scene.background = 3;
  EXPECT_FALSE(game.OnEventSceneMessage(0, false, &scene, sizeof scene));
  scene.background = 2;
  // The first argument may be 0 or 100, while 1 was refused above; backgrounds end at 2.
  ASSERT_TRUE(game.OnEventSceneMessage(100, false, &scene, sizeof scene));
  EXPECT_TRUE(game.SceneReady());
  EXPECT_EQ(game.Seat(7).score, 500);

  CMD_S_ScoreSync sync{1, 3, 0, 0, 0, 0};
  EXPECT_FALSE(Feed(160, Bytes(sync)));
  // Each bad field is mended before the next is spoiled, so every refusal below has a single
  // cause.
  sync.mode = 1;
  sync.seatScore = -1;
  EXPECT_FALSE(Feed(160, Bytes(sync)));
  sync.seatScore = 5;
  sync.chair = 8;
  EXPECT_FALSE(Feed(160, Bytes(sync)));
  sync.chair = 7;
  // Accepted does not mean applied: the seat keeps the 500 from the scene and does not take the 5.
  EXPECT_TRUE(Feed(160, Bytes(sync)));  // looking on: ignored
  EXPECT_EQ(game.Seat(7).score, 500);
}

}  // namespace
