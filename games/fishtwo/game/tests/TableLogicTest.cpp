// The table's upkeep over a scripted server at own chair 7: firing again after a scene
// switch, fish on moving points, locks kept on fish that can be hit, catches that pay
// out, shots from the muzzle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "GameLinkRecords.h"
#include "GameManager.h"
#include "TableFishLooks.h"
#include "hgeAnimation.h"
#include "clock.h"

namespace {

// Holds its own copy of the bytes, so a command can be looked at after the call that sent it has
// returned.
struct Sent {
  WORD sub;
  std::vector<BYTE> data;
};

// Seats user 55 at chair 7 of a scripted table and records each command the client sends. The game
// is held by pointer and built in SetUp, not in the constructor, so that a derived fixture can
// choose the scale factor first.
class TableLogic : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = std::make_unique<GameManager>(factor, factor);
    ASSERT_TRUE(game().Initialize(u"Dunmere"));
    game().Commands().SetSender(
        [this](WORD sub, const void* data, WORD size) {
          sent.push_back({sub, std::vector<BYTE>(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size)});
          return true;
        },
        [this] { return game().Kernel().IsLookonMode(); });
    // The attribute names the own user and chair, and the user record that follows repeats both.
    // The two have to agree for the kernel to take the arriving user as the own one.
    tagServerAttribute attribute{};
    attribute.dwUserID = 55;
    attribute.wChairID = 7;
    ASSERT_TRUE(game().Kernel().OnProcessMessage(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute, sizeof attribute,
                                               nullptr));
    tagUserInfo user{};
    user.dwUserID = 55;
    user.wChairID = 7;
    user.cbUserStatus = US_SIT;
    std::vector<BYTE> enter(256);
    // WriteUserEnter returns the number of bytes it wrote, and the buffer is cut to that so no
    // unused tail is sent along.
    enter.resize(WriteUserEnter(user, enter.data(), 256));
    ASSERT_TRUE(game().Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(),
                                               static_cast<WORD>(enter.size()), nullptr));
    game().OnLoaded();
    StartClockNow();
    FishTwoSceneRecord scene{};
    scene.tag = 30;
    scene.seatScore[7] = 100000;
    scene.bulletLimit = 30;
    ASSERT_TRUE(game().OnEventSceneMessage(0, false, &scene, sizeof scene));
    FishTwoConfig config{};
    config.tokenValue = 777;
    config.minMultiple = 1;
    config.maxMultiple = 100;
    for (int k = 0; k < kFishTwoKinds; ++k) {
      config.fishSpeed[k] = 2;
      // The value works as half the width and height of the hit area: 80 gives a box of 160 by 160
      // around the fish.
      config.fishValue2[k] = config.fishValue3[k] = 80;
    }
    for (int& speed : config.bulletSpeed) speed = 15;
    ASSERT_TRUE(game().OnEventGameMessage(200, 100, &config, sizeof config));
  }
  GameManager& game() { return *owner; }
  std::size_t Count(WORD sub) const {
    std::size_t n = 0;
    for (const Sent& s : sent) n += s.sub == sub;
    return n;
  }
  // The server's tick 0 is now: fish of stamp 0 start where their paths start.
  void StartClockNow() {
    // The frame time is refreshed before the offset is set, so that the clock's reading and the
    // offset belong to the same moment.
    game().Clock().FrameTime(true);
    game().Clock().SetClockOffset(std::int64_t{GetTickCount()});
  }
  // A fish swimming from right to left along a row of the screen, once its path is there.
  TableFish* Swim(DWORD id, DWORD kind, float y = 450) {
    // The clock is set back for each fish, because its trace carries stamp 0. Without that, a fish
    // added late in a test would already be some way along its path.
    StartClockNow();
    FishTwoTrace trace{{1500, y, 100, y, 0, 0}, 2, kind, id, 0, 0, 0};
    // An EXPECT, since the ASSERT macros need a function that returns void.
    EXPECT_TRUE(game().OnEventGameMessage(200, 101, &trace, sizeof trace));
    return WaitForPath(id);
  }
  // Steps until the fish is out on its path.
  void SwimOut(const TableFish* fish) {
    PathPoint p;
    // GetHitPoint fails as long as the fish has no place on its path, so it serves as the test for
    // being out. The loop gives up after 200 frames, and a null fish falls through to the
    // assertion below.
    for (int i = 0; i < 200 && fish != nullptr && !fish->GetHitPoint(p, factor, factor); ++i) Step(1);
    ASSERT_TRUE(fish != nullptr && fish->GetHitPoint(p, factor, factor));
  }
  TableFish* WaitForPath(DWORD id) {
    TableFish* fish = game().Fish().Find(id);
    if (fish == nullptr) return nullptr;
    // The wait uses real time, because the path comes from another thread and stepping frames
    // would not bring it sooner. If time runs out the failure is recorded, but the fish is still
    // returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto ready = [fish] { return fish->HasHandoff() || !fish->GetPath().empty(); };  // taken by a step already
    while (!ready() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(ready());
    return fish;
  }
  // The time is kept between calls, so several short calls give the same run of frames as one long
  // call.
  void Step(int steps, const FrameInput& input = {}) {
    for (int i = 0; i < steps; ++i, now += 33) game().OnFrame(now, 1.0f / 30, input);
  }
  static FrameInput Hold(float x = 800, float y = 450) {
    FrameInput hold;
    hold.fireHeld = true;
    hold.mouseX = x;
    hold.mouseY = y;
    return hold;
  }
  float factor = 1;
  std::unique_ptr<GameManager> owner;
  std::vector<Sent> sent;
  DWORD now = 1000;
};

// A catch group record: chair, catching fish, total and its own score, the listed fish.
std::vector<BYTE> CatchGroup(WORD chair, DWORD catcher, LONGLONG total, LONGLONG own,
                             const std::vector<std::pair<DWORD, INT>>& listed) {
  // The listed fish are stored as two blocks, first the ids and then the scores, not as pairs. For
  // two fish the record is 50 bytes, with ids at 34 and 38 and scores at 42 and 46.
  std::vector<BYTE> out(34 + 8 * listed.size());
  const DWORD n = static_cast<DWORD>(listed.size());
  const float delay = 0;
  std::memcpy(&out[0], &chair, 2);
  std::memcpy(&out[2], &catcher, 4);
  std::memcpy(&out[10], &total, 8);
  std::memcpy(&out[18], &own, 8);
  std::memcpy(&out[26], &n, 4);
  std::memcpy(&out[30], &delay, 4);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    std::memcpy(&out[34 + 4 * i], &listed[i].first, 4);
    std::memcpy(&out[34 + 4 * n + 4 * i], &listed[i].second, 4);
  }
  return out;
}

// One call of the catch listener. The fish pointer is reduced to a flag because the fish is
// removed from the table once it is caught.
struct Caught {
  DWORD id;
  LONGLONG score;
  bool known;
};

TEST_F(TableLogic, AGroupCatchPaysEachFishItsOwnScoreWithCoins) {
  std::vector<Caught> caught;
  game().SetCatchListener([&caught](const TableFish* fish, DWORD id, WORD, LONGLONG score, bool) {
    caught.push_back({id, score, fish != nullptr});
  });
  // Kind 3 is paid within the message call itself. Kind 22 is staged, so nothing may be reported
  // until the frames have run; 40 of them are about 1.3 seconds.
  struct Case {
    DWORD catcherKind;
    int stepsToLand;  // held for the lightning first
  } cases[] = {{3, 0}, {22, 40}};
  DWORD base = 100;
  for (const Case& c : cases) {
    caught.clear();
    // The three fish swim in rows of their own and are all out on their paths before the catch, so
    // each has a place on screen for its coins to start from.
    SwimOut(Swim(base + 1, c.catcherKind, 300));
    SwimOut(Swim(base + 2, 3, 450));
    SwimOut(Swim(base + 3, 4, 600));
    const LONGLONG before = game().Seat(7).score;
    // Compared with the count before the catch, because coins of the previous case may still be
    // flying.
    const std::size_t coins = game().Coins().Coins().size();
    // The total of 500 is the catcher's own 200 plus the 100 and 200 of the listed fish. The seat
    // must gain it once, and not the parts on top of it.
    auto record = CatchGroup(7, base + 1, 500, 200, {{base + 2, 100}, {base + 3, 200}});
    ASSERT_TRUE(game().OnEventGameMessage(200, 107, record.data(), static_cast<WORD>(record.size())));
    if (c.stepsToLand > 0) {
      EXPECT_TRUE(caught.empty()) << c.catcherKind;
      Step(c.stepsToLand);
    }
    // The catching fish is reported first and the listed ones follow in the order of the record,
    // which the checks by index rely on.
    ASSERT_EQ(caught.size(), 3u) << c.catcherKind;
    EXPECT_EQ(caught[0].id, base + 1);
    EXPECT_EQ(caught[0].score, 200);  // its own, not the total
    EXPECT_EQ(caught[1].score, 100);
    EXPECT_EQ(caught[2].score, 200);
    for (const Caught& k : caught) EXPECT_TRUE(k.known);
    EXPECT_GT(game().Coins().Coins().size(), coins) << c.catcherKind;
    EXPECT_EQ(game().Seat(7).score, before + 500);
    for (DWORD id = base + 1; id <= base + 3; ++id) EXPECT_EQ(game().Fish().Find(id), nullptr);
    // The next case uses ids from 201, so it cannot meet fish of the case before.
    base += 100;
  }
}

TEST_F(TableLogic, TheOwnSeatFiresAgainOnceTheSwitchHasEnded) {
  ASSERT_NE(Swim(31, 3), nullptr);
  // A switch that brings no fish of its own, and the server's end of it.
  const DWORD sw[4] = {8, 1, 0, 0};
  // The record has no fish, so it is the bare 16 bytes: scene 8, background 1, a count of 0 and
  // the closing zero.
  ASSERT_TRUE(game().OnEventGameMessage(200, 109, const_cast<DWORD*>(sw), sizeof sw));
  EXPECT_FALSE(game().SceneReady());
  // The server's end message does not open the table by itself; the seat stays blocked until the
  // wave has finished too.
  ASSERT_TRUE(game().OnEventGameMessage(200, 112, nullptr, 0));
  ASSERT_NE(Swim(32, 3), nullptr);
  // At one shot every eighth frame, 40 frames would bring several, so a count of 0 shows that
  // firing is blocked and not merely slow.
  Step(40, Hold());
  EXPECT_EQ(Count(SUB_C_FIRE), 0u);  // the wave is still crossing
  game().FinishSceneSwitch();
  EXPECT_TRUE(game().SceneReady());
  Step(40, Hold());
  EXPECT_GE(Count(SUB_C_FIRE), 1u);
}

TEST_F(TableLogic, CircleFishSwimOutFromTheCentreAndLeaveOffScreen) {
  CMD_S_FishCircle circle{};
  circle.centreX = 800;
  circle.centreY = 450;
  circle.speed = 3;
  circle.count = 2;
  circle.kinds[0] = circle.kinds[1] = 3;
  circle.ids[0] = 41;
  circle.ids[1] = 42;
  ASSERT_TRUE(game().OnEventGameMessage(200, 113, &circle, sizeof circle));
  Step(10);
  PathPoint right, left;
  // The directions are spread evenly over the full turn, so two fish leave in opposite ways, the
  // first to the right and the second to the left.
  ASSERT_TRUE(game().Fish().Find(41)->GetPathPosition(right));
  ASSERT_TRUE(game().Fish().Find(42)->GetPathPosition(left));
  EXPECT_GT(right.x, 820);  // direction 0
  EXPECT_LT(left.x, 780);   // direction pi
  EXPECT_NEAR(right.y, 450, 1);
  Step(300);
  // Fish that have left the screen are removed from the roster, so any pointer to them kept across
  // these frames would dangle.
  EXPECT_EQ(game().Fish().Find(41), nullptr);
  EXPECT_EQ(game().Fish().Find(42), nullptr);
}

TEST(MovingPoint, AThreePointPathEndsOnceItsPointIsPastTheEnd) {
  TableFish fish(3, 9, 1, 10);
  // The path starts with the same point twice, so the first stretch has no length. The fish is
  // driven directly, without a roster or a table.
  fish.GetPath() = {{100, 450, 0}, {100, 450, 0}, {300, 450, 0}};
  fish.SetHittable(true);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(fish.Update(1.0f / 30, false)) << i;
  PathPoint p;
  ASSERT_TRUE(fish.GetPathPosition(p));
  EXPECT_FLOAT_EQ(p.x, 300);
  EXPECT_TRUE(fish.Update(1.0f / 30, true));  // frozen: stays
  // Update returns false once the fish is finished. The frozen call before it returns true from
  // the same position, so it is the unfrozen step that ends the path.
  EXPECT_FALSE(fish.Update(1.0f / 30, false));
}

TEST_F(TableLogic, KindNineteenSwimsMirroredInTheFirstFormation) {
  // The record is written as whole DWORDs: three header values, 210 kinds, 210 ids and a closing
  // zero. These 424 values make 1696 bytes. Odd places get kind 19, so fish 501 is of that kind
  // and its neighbour 500 is of kind 3.
  std::vector<DWORD> sw = {0, 1, 210};
  for (DWORD i = 0; i < 210; ++i) sw.push_back(i % 2 ? 19 : 3);
  for (DWORD i = 0; i < 210; ++i) sw.push_back(500 + i);
  sw.push_back(0);
  ASSERT_TRUE(game().OnEventGameMessage(200, 109, sw.data(), static_cast<WORD>(sw.size() * 4)));
  ASSERT_NE(WaitForPath(500), nullptr);
  ASSERT_NE(WaitForPath(501), nullptr);
  Step(1);
  EXPECT_FALSE(game().Fish().Find(500)->Mirrored());
  EXPECT_TRUE(game().Fish().Find(501)->Mirrored());
  // Its pictures follow.
  std::vector<std::unique_ptr<hgeAnimation>> made;
  LookSource source;
  // The looks work with bare pointers to these animations, and the list owns them. It is declared
  // before the looks and therefore destroyed after them.
  source.animation = [&made](const char*) {
    made.push_back(std::make_unique<hgeAnimation>(0, 10, 10.0f, 0.0f, 0.0f, 20.0f, 30.0f));
    return made.back().get();
  };
  TableFishLooks looks;
  looks.SetSource(source);
  looks.Update(game().Fish(), 1.0f / 30);
  bool x = false, y = false;
  looks.Find(501)->Live()->GetMirror(&x, &y);
  EXPECT_TRUE(x);
  // The flag is still true from the fish before, so reading false here also shows that this
  // picture was really asked.
  looks.Find(500)->Live()->GetMirror(&x, &y);
  EXPECT_FALSE(x);
}

TEST_F(TableLogic, ATimedTraceFishIsDrawnAndHitAtItsOffset) {
  CMD_S_FishTraceTimed t{3, 61, 0, 0, 25, -40, 0, 0, 0};
  ASSERT_TRUE(game().OnEventGameMessage(200, 117, &t, sizeof t));
  TableFish* fish = game().Fish().Find(61);
  ASSERT_NE(fish, nullptr);
  // A single fixed point replaces the path, so the result does not depend on the real one being
  // ready. The offset of 25 and -40 turns (700, 400) into (725, 360).
  fish->GetPath().assign(1, PathPoint{700, 400, 0});
  PathPoint drawn, hit;
  ASSERT_TRUE(fish->GetDrawPoint(drawn));
  EXPECT_FLOAT_EQ(drawn.x, 725);
  EXPECT_FLOAT_EQ(drawn.y, 360);
  ASSERT_TRUE(fish->GetHitPoint(hit, 1, 1));
  EXPECT_FLOAT_EQ(hit.y, 360);
}

// A window twice the design screen: the configured hit sizes are window pixels already.
class WideTable : public TableLogic {
 protected:
  // Runs before SetUp, which reads the factor when it builds the game.
  WideTable() { factor = 2; }
};

TEST_F(WideTable, ThePickedFishIsTheOneUnderTheCursorAtItsScaledSize) {
  TableFish* fish = Swim(71, 16);  // lockable; 160 x 160 window pixels
  SwimOut(fish);
  PathPoint p;
  // With the factors given, the point comes back in window pixels, the same units as the mouse
  // position.
  ASSERT_TRUE(fish->GetHitPoint(p, 2, 2));
  FrameInput pick;
  pick.ctrlHeld = true;
  pick.mouseX = p.x;
  // The box reaches 80 pixels from the fish, so 120 misses and the 60 tried below hits. If the
  // size were scaled by the window factor again it would reach 160, and this first pick would
  // wrongly succeed.
  pick.mouseY = p.y + 120;  // beside it
  // Only the keys are handled and no frame runs, so the fish is still exactly at the point read
  // above.
  game().StepKeys(pick);
  EXPECT_EQ(game().OwnLock(), 0u);
  pick.mouseY = p.y + 60;
  game().StepKeys(pick);
  EXPECT_EQ(game().OwnLock(), 71u);
}

TEST_F(TableLogic, LocksLetGoOfFishThatLeaveAndTheOwnLockMovesOn) {
  TableFish* leaving = Swim(81, 16);
  ASSERT_NE(leaving, nullptr);
  // This one swims off the right edge.
  FishTwoTrace off{{1400, 300, 1900, 300, 0, 0}, 2, 17, 82, 0, 0, 0};
  ASSERT_TRUE(game().OnEventGameMessage(200, 101, &off, sizeof off));
  SwimOut(leaving);
  SwimOut(WaitForPath(82));
  FrameInput next;
  // Each frame with S pressed moves the lock to the next fish in the roster: the first press takes
  // 81 and the second 82.
  next.sPressed = true;
  Step(1, next);
  Step(1, next);
  ASSERT_EQ(game().OwnLock(), 82u);
  // Chair 2 fires at it too.
  CMD_S_UserFire fire{0, 5, 2, 0, 0, 1, 82, 0, 0};
  ASSERT_TRUE(game().OnEventGameMessage(200, 102, &fire, sizeof fire));
  EXPECT_EQ(game().Seat(2).lockID, 82u);
  // Long enough for fish 82 to swim off the right edge while 81 is still crossing. The other
  // seat's lock is simply cleared, but the own one, chosen with S, goes on to 81.
  Step(150);
  EXPECT_EQ(game().Seat(2).lockID, 0u);
  EXPECT_EQ(game().Seat(2).lockKind, kNoFishKind);
  EXPECT_EQ(game().OwnLock(), 81u);
  // A catch moves it on as well; with no fish left to lock there is none.
  CMD_S_CatchFish catchIt{4, 81, 1, 16, 0, 50};
  ASSERT_TRUE(game().OnEventGameMessage(200, 111, &catchIt, sizeof catchIt));
  EXPECT_EQ(game().OwnLock(), 0u);
}

TEST_F(TableLogic, AnOwnLockPickedByHandIsNotMovedOn) {
  TableFish* first = Swim(91, 16, 300);
  TableFish* second = Swim(92, 16, 600);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both fish must be out before the pick. Fish 92 could be locked all the while, so the lock
  // falling to 0 after the catch is a choice and not a lack of fish.
  SwimOut(first);
  SwimOut(second);
  PathPoint p;
  ASSERT_TRUE(first->GetHitPoint(p, 1, 1));
  FrameInput pick;
  pick.ctrlHeld = true;
  pick.mouseX = p.x;
  pick.mouseY = p.y;
  Step(1, pick);
  ASSERT_EQ(game().OwnLock(), 91u);
  CMD_S_CatchFish catchIt{4, 91, 1, 16, 0, 50};
  ASSERT_TRUE(game().OnEventGameMessage(200, 111, &catchIt, sizeof catchIt));
  EXPECT_EQ(game().OwnLock(), 0u);
  // Locked with S, a catch hands the lock to the next fish.
  FrameInput next;
  next.sPressed = true;
  Step(1, next);
  ASSERT_EQ(game().OwnLock(), 92u);
  // Fish 93 joins before 92 is caught; otherwise there would be nothing to hand the lock to.
  SwimOut(Swim(93, 16, 450));
  catchIt.fishID = 92;
  ASSERT_TRUE(game().OnEventGameMessage(200, 111, &catchIt, sizeof catchIt));
  EXPECT_EQ(game().OwnLock(), 93u);
}

TEST(LockOrder, OnlyFishThatPassTheLockTestAreTaken) {
  FishRoster roster;
  roster.Add(1, 16, 1);
  roster.Add(2, 3, 1);   // not lockable
  roster.Add(3, 16, 1);
  roster.Add(4, 17, 1);
  // Fish 1 is of a lockable kind but fails the test, fish 2 passes the test but is of the wrong
  // kind. Only 3 and 4 meet both conditions.
  roster.SetLockTest([](const TableFish& f) { return f.GetFishID() != 1; });
  EXPECT_EQ(roster.GetNextLockFish(0).first, 3u);
  EXPECT_EQ(roster.GetNextLockFish(1).first, 3u);  // not a candidate: the first
  EXPECT_EQ(roster.GetNextLockFish(3).first, 4u);
  // The search wraps round: after the last candidate comes the first one again.
  EXPECT_EQ(roster.GetNextLockFish(4).first, 3u);
  roster.SetLockTest([](const TableFish&) { return false; });
  // With no candidate left the answer is a pair of id 0 and the no-fish kind, so callers need not
  // look for a separate failure value.
  EXPECT_EQ(roster.GetNextLockFish(0), (std::pair<DWORD, int>{0, kNoFishKind}));
}

TEST_F(TableLogic, ShotsLeaveFromTheMuzzleAndTheTurnedViewTurnsTheBullets) {
  SwimOut(Swim(111, 3));
  // Another chair's shot, straight from its message.
  CMD_S_UserFire fire{1, 5, 2, 0, 1.0f, 1, 0, 0, 0};
  ASSERT_TRUE(game().OnEventGameMessage(200, 102, &fire, sizeof fire));
  ASSERT_EQ(game().Bullets().Bullets(2).size(), 1u);
  const SeatPoint pivot2 = game().Cannons().GetCannonPosition(2);
  const SeatPoint muzzle2 = game().Cannons().GetMuzzlePoint(2);
  float x, y;
  game().Bullets().Bullets(2)[0]->GetPosition(x, y);
  EXPECT_FLOAT_EQ(x, muzzle2.x);
  EXPECT_FLOAT_EQ(y, muzzle2.y);
  // The muzzle lies well away from the pivot. Without this check the test would also pass if both
  // points were the same and shots left from the middle of the cannon.
  EXPECT_GT(std::hypot(x - pivot2.x, y - pivot2.y), 50);
  // The own shot, waiting for the server's word where it left.
  for (int i = 0; i < 40 && game().Bullets().Bullets(7).empty(); ++i) Step(1, Hold());
  ASSERT_FALSE(game().Bullets().Bullets(7).empty());
  const SeatPoint pivot7 = game().Cannons().GetCannonPosition(7);
  game().Bullets().Bullets(7)[0]->GetPosition(x, y);
  EXPECT_GT(std::hypot(x - pivot7.x, y - pivot7.y), 50);
  EXPECT_FALSE(game().BulletsFlipped());
  FrameInput tab;
  tab.tabPressed = true;
  // The view is turned by the key step alone, without a frame, and the bullets' own flag has to
  // follow at once.
  game().StepKeys(tab);
  EXPECT_TRUE(game().Flipped());
  EXPECT_TRUE(game().BulletsFlipped());
}

TEST_F(TableLogic, ASpecialCannonCatchGivesTheSeatItsCannonState) {
  SwimOut(Swim(121, 3));
  // The fifth value, 2, is the cannon state the catch grants. It goes to chair 4, which made the
  // catch, and the neighbouring chair keeps state 0.
  CMD_S_CatchFish catchIt{4, 121, 1000, 3, 2, 50};
  ASSERT_TRUE(game().OnEventGameMessage(200, 111, &catchIt, sizeof catchIt));
  EXPECT_EQ(game().Cannons().GetCannonState(4), 2);
  EXPECT_EQ(game().Cannons().GetCannonState(3), 0);
}

TEST_F(TableLogic, AnotherSeatsChosenTargetNeedsASeatThatCanFire) {
  SwimOut(Swim(131, 16));
  Step(30);  // well inside the screen
  // In place of a fish id the lock field carries kChooseTarget, which leaves it to the client to
  // pick the fish. Chair 2 is still empty, so the message is accepted but no lock is set.
  CMD_S_UserFire fire{0, 5, 2, 0, 0, 1, kChooseTarget, 0, 0};
  ASSERT_TRUE(game().OnEventGameMessage(200, 102, &fire, sizeof fire));
  EXPECT_EQ(game().Seat(2).lockID, 0u);  // nobody sits there
  tagUserInfo user{};
  user.dwUserID = 66;
  user.wChairID = 2;
  user.cbUserStatus = US_SIT;
  std::vector<BYTE> enter(256);
  enter.resize(WriteUserEnter(user, enter.data(), 256));
  ASSERT_TRUE(game().Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(),
                                               static_cast<WORD>(enter.size()), nullptr));
  EXPECT_TRUE(game().Seat(2).active);
  // A new bullet number makes this a second shot and not a repeat of the first; the seated user is
  // the only other difference.
  fire.bulletID = 6;
  ASSERT_TRUE(game().OnEventGameMessage(200, 102, &fire, sizeof fire));
  EXPECT_EQ(game().Seat(2).lockID, 131u);
}

TEST_F(TableLogic, AScoreSyncRingsOnlyForAMoveThatChangedTheSeat) {
  std::vector<int> effects;
  GameSounds sounds;
  sounds.effect = [&effects](int index) { effects.push_back(index); };
  game().SetSounds(sounds);
  const struct {
    BYTE mode;
    LONGLONG score;
    bool rings;
  } rows[] = {{0, 90000, true}, {1, 90000, false}, {2, 80000, false}, {1, 85000, true}};
  for (const auto& row : rows) {
    effects.clear();
    CMD_S_ScoreSync sync{1, row.mode, 7, row.score, 0, 10};
    ASSERT_TRUE(game().OnEventGameMessage(200, 160, &sync, sizeof sync));
    // The score is taken over in every row, the silent ones too; only the sound depends on the
    // mode and the change.
    EXPECT_EQ(game().Seat(7).score, row.score);
    EXPECT_EQ(std::count(effects.begin(), effects.end(), kEffectCoin), row.rings ? 1 : 0) << int(row.mode);
  }
}

}  // namespace
