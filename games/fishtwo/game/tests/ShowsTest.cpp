// The table's shows driven by the server's messages: chips for catches, the notice bar,
// the locks following the seats, the staged catches' opening effects and the fish
// circle's ring. The kernel runs standalone (the user looks on); no engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameManager.h"

namespace {

// Copies the record's object representation byte for byte, padding included, so the message has
// exactly the layout the struct has in memory. That only works for trivially copyable records. The
// copy also gives Feed a writable buffer of its own.
template <typename T>
std::vector<BYTE> Bytes(const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(p, p + sizeof record);
}

struct Burst {
  std::string name;
  float x, y, z, scale;
};

// Runs a whole GameManager with recording sinks in place of sound and particles. The sinks capture
// the fixture, and the sounds are connected after OnLoaded, so nothing played while loading ends
// up in the effects list.
class Shows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Initialize(u"Dunmere"));
    game.OnLoaded();
    GameSounds sounds;
    sounds.effect = [this](int index) { effects.push_back(index); };
    game.SetSounds(std::move(sounds));
    ShowServices services;
    services.burst = [this](const char* name, float x, float y, float z, float scale) {
      bursts.push_back({name, x, y, z, scale});
      return true;
    };
    game.Shows().SetServices(std::move(services));
  }
  bool Feed(WORD sub, std::vector<BYTE> data) {
    return game.OnEventGameMessage(200, sub, data.data(), static_cast<WORD>(data.size()));
  }
  // Fish standing at a design point: a circle of speed 0.
  void Place(std::vector<std::pair<DWORD, int>> fish, float x = 800, float y = 450) {
    // The value initialisation leaves the speed at 0, which is what keeps the fish at the centre.
    // An ASSERT that fails in this helper leaves only the helper, not the test that called it.
    CMD_S_FishCircle circle{};
    circle.centreX = x;
    circle.centreY = y;
    circle.count = static_cast<INT>(fish.size());
    for (std::size_t i = 0; i < fish.size(); ++i) {
      circle.ids[i] = fish[i].first;
      circle.kinds[i] = fish[i].second;
    }
    ASSERT_TRUE(Feed(113, Bytes(circle)));
    // Held where they stand for a while.
    for (const auto& [id, kind] : fish) {
      // The path becomes 200 copies of its first point, so the fish neither moves nor runs out of
      // path during the few dozen frames a test steps.
      FishPath& path = game.Fish().Find(id)->GetPath();
      path.assign(200, path.front());
    }
    // The circle message itself sets off a ring burst, so the list is emptied here and a test sees
    // only the bursts it causes afterwards. The effects list is not emptied.
    bursts.clear();
  }
  // Lays the packed record out by offset: chair at 0, catching fish at 2, total at 10, count at
  // 26, ids from 34. Each listed fish takes 8 bytes, its id in the first block and a second value,
  // left zero here, in the block after it. One fish therefore makes a record of 42 bytes.
  static std::vector<BYTE> CatchGroup(WORD chair, DWORD catcher, LONGLONG total, std::vector<DWORD> ids = {}) {
    std::vector<BYTE> record(34 + 8 * ids.size(), 0);
    const DWORD n = static_cast<DWORD>(ids.size());
    std::memcpy(&record[0], &chair, 2);
    std::memcpy(&record[2], &catcher, 4);
    std::memcpy(&record[10], &total, 8);
    std::memcpy(&record[26], &n, 4);
    // With no listed fish the record is exactly 34 bytes long, so even taking the address of
    // element 34 would be out of range.
    if (n) std::memcpy(&record[34], ids.data(), 4 * ids.size());
    return record;
  }
  static CMD_S_CatchFish Catch(WORD chair, DWORD id, INT kind, LONGLONG score) {
    CMD_S_CatchFish c{};
    c.chair = chair;
    c.fishID = id;
    c.kind = kind;
    c.score = score;
    return c;
  }
  // The time moves on before the frame, so the first frame runs at 1033. Each step counts as a
  // thirtieth of a second, which makes 30 steps one second.
  void Step(int steps) {
    for (int i = 0; i < steps; ++i) {
      now += 33;
      game.OnFrame(now, 1.0f / 30);
    }
  }
  int Count(int effect) const { return static_cast<int>(std::count(effects.begin(), effects.end(), effect)); }

  GameManager game;
  DWORD now = 1000;
  std::vector<int> effects;
  std::vector<Burst> bursts;
};

TEST_F(Shows, CatchesPutChipsBeforeTheirSeat) {
  // Fish 1 was never added: the chips come from the record alone and need no fish on the table.
  ASSERT_TRUE(Feed(111, Bytes(Catch(3, 1, 1, 25000))));
  ASSERT_EQ(game.Shows().Jettons().Queue(3).size(), 1u);
  EXPECT_EQ(game.Shows().Jettons().Queue(3).front().target, 2);
  EXPECT_EQ(game.Shows().Jettons().Queue(3).front().score, 25000);
  // A group whose catching fish is gone is applied at once, with its total.
  ASSERT_TRUE(Feed(107, CatchGroup(6, 99, 50000)));
  ASSERT_EQ(game.Shows().Jettons().Queue(6).size(), 1u);
  EXPECT_EQ(game.Shows().Jettons().Queue(6).front().score, 50000);
  // Refused records and empty scores add nothing.
  EXPECT_FALSE(Feed(111, Bytes(Catch(8, 1, 1, 25000))));
  ASSERT_TRUE(Feed(111, Bytes(Catch(5, 1, 1, 0))));
  EXPECT_TRUE(game.Shows().Jettons().Queue(5).empty());
  // Together with seats 3, 5 and 6 above these are all eight chairs, so a chip put before the
  // wrong seat would show up here.
  for (int chair : {0, 1, 2, 4, 7}) EXPECT_TRUE(game.Shows().Jettons().Queue(chair).empty()) << chair;
}

TEST_F(Shows, StagedGroupsOpenWithTheirEffectsAndEndInChips) {
  Place({{70, 22}, {71, 1}, {80, 33}, {81, 2}});
  // The catching fish is on the table this time, so the group is staged: the effect plays at once
  // while the chips wait for the pause to end.
  ASSERT_TRUE(Feed(107, CatchGroup(4, 70, 70000, {71})));
  // The bomb's opening: its blast once (the fish it takes has none).
  EXPECT_EQ(Count(4), 1);
  EXPECT_TRUE(bursts.empty());
  ASSERT_TRUE(Feed(107, CatchGroup(1, 80, 30000, {81})));
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].name, "Electric Sphere");
  // The count runs on from the bomb's blast, so 2 means that this group added exactly one more.
  EXPECT_EQ(Count(4), 2);
  EXPECT_EQ(game.StagedCatches(), 2u);
  EXPECT_TRUE(game.Shows().Jettons().Queue(4).empty());
  Step(30);  // past the pauses of 0.6 and 0.8 s
  EXPECT_EQ(game.StagedCatches(), 0u);
  ASSERT_EQ(game.Shows().Jettons().Queue(4).size(), 1u);
  EXPECT_EQ(game.Shows().Jettons().Queue(4).front().score, 70000);
  ASSERT_EQ(game.Shows().Jettons().Queue(1).size(), 1u);
  EXPECT_EQ(game.Seat(4).score, 70000);
}

TEST_F(Shows, SystemMessagesReachTheBar) {
  const std::u16string text = u"the tables close at midnight";
  std::vector<WCHAR> buffer(text.begin(), text.end());
  buffer.push_back(0);
  // The length passed leaves out the terminator, although the buffer has one.
  game.OnSystemMessage(buffer.data(), static_cast<WORD>(text.size()), 0);
  const std::u16string hidden = u"玩家被大侠击败";
  game.OnSystemMessage(hidden.c_str(), static_cast<WORD>(hidden.size()), 0);
  // A terminator inside the record ends the text.
  const char16_t cut[] = u"short\0rest";
  // The 10 characters are "short", the zero and "rest", so the length given reaches past the
  // terminator and the cut has to come from the text itself.
  game.OnSystemMessage(cut, 10, 0);
  const auto& queue = game.Shows().Notices().Queue();
  // Three messages went in and two are queued: the second one was held back, and it left no empty
  // entry behind.
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].text, text);
  EXPECT_EQ(queue[1].text, u"short");
  Step(3);
  // The bar moves 5 pixels a frame, so three frames give 15.
  EXPECT_EQ(game.Shows().Notices().Offset(), 15);
}

TEST_F(Shows, LocksFollowTheSeatsAndTheirFish) {
  Place({{90, 1}});
  CMD_S_UserFire fire{};
  fire.chair = 5;
  fire.lockFishID = 90;
  ASSERT_TRUE(Feed(102, Bytes(fire)));
  ASSERT_EQ(game.Seat(5).lockID, 90u);
  // The message sets the seat's lock at once, but the line is built by the frame, so the locks can
  // only be checked after a step.
  Step(1);
  const CLockManager& locks = game.Shows().Locks();
  EXPECT_EQ(locks.GetLockFish(5), 90u);
  ASSERT_GE(locks.Line(5).size(), 2u);
  PathPoint fish;
  ASSERT_TRUE(game.Fish().Find(90)->GetHitPoint(fish, 1, 1));
  EXPECT_FLOAT_EQ(locks.GetLockPoint(5).x, fish.x);
  EXPECT_FLOAT_EQ(locks.GetLockPoint(5).y, fish.y);
  EXPECT_FLOAT_EQ(locks.Line(5).front().x, kFishTwoSeatRows[5].lockX);
  EXPECT_TRUE(locks.Line(4).empty());
  // The fish caught: the line goes with it.
  ASSERT_TRUE(Feed(111, Bytes(Catch(2, 90, 1, 100))));
  Step(1);
  EXPECT_EQ(locks.GetLockFish(5), 0u);
  EXPECT_TRUE(locks.Line(5).empty());
  // A fish outside the play field's band is not drawn to.
  Place({{91, 1}}, 800, 20);
  // The rest of the record is kept, so it is chair 5 again that locks, now on a fish standing at y
  // = 20.
  fire.lockFishID = 91;
  ASSERT_TRUE(Feed(102, Bytes(fire)));
  Step(1);
  EXPECT_TRUE(locks.Line(5).empty());
}

TEST_F(Shows, TheFishCircleShowsItsRing) {
  CMD_S_FishCircle circle{};
  circle.centreX = 400;
  circle.centreY = 300;
  circle.count = 2;
  circle.kinds[1] = 1;
  circle.ids[0] = 60;
  circle.ids[1] = 61;
  // Fed directly and not through Place, which would clear the burst this test looks for. The ring
  // belongs at the circle's own centre, (400, 300).
  ASSERT_TRUE(Feed(113, Bytes(circle)));
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].name, "Volumetric Ring");
  EXPECT_FLOAT_EQ(bursts[0].x, 400);
  EXPECT_FLOAT_EQ(bursts[0].y, 300);
  EXPECT_FLOAT_EQ(bursts[0].z, 0.551f);
  EXPECT_FLOAT_EQ(bursts[0].scale, 0.6f);
}

}  // namespace

namespace {

TEST(FishAppearTips, BigFishAreAnnouncedOneEveryTwoSeconds) {
  GameManager game;
  ASSERT_TRUE(game.Initialize(u"Dunmere"));
  game.OnLoaded();
  CMD_S_FishTraceTimed timed[3] = {};
  const int kinds[] = {17, 3, 20};
  for (int i = 0; i < 3; ++i) {
    timed[i].kind = kinds[i];
    timed[i].fishID = 40 + static_cast<DWORD>(i);
  }
  // Three records travel in one message, and the size passed covers the whole array.
  ASSERT_TRUE(game.OnEventGameMessage(200, 117, timed, sizeof timed));
  EXPECT_EQ(game.Tips().Waiting(), 2u);  // kind 3 is not announced
  // The picture is the fish kind plus one: 17 shows 18 and 20 shows 21. The first tip starts with
  // the first frame, at 5000, and lasts 2000 ms with the end excluded, so 6999 still shows it and
  // 7000 brings the next. At 9000 nothing is waiting and the picture is 0.
  struct Case {
    DWORD now;
    int picture;
  } cases[] = {{5000, 18}, {6999, 18}, {7000, 21}, {8000, 21}, {9000, 0}};
  for (const Case& c : cases) {
    game.OnFrame(c.now, 1.0f / 30);
    EXPECT_EQ(game.Tips().Picture(), c.picture) << c.now;
  }
}

}  // namespace
