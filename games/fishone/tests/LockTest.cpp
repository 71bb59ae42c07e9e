/*
 * Checks how seats lock on to fish: which fish qualify, which comes next, and when a lock moves on
 * or is dropped. The fixture joins fish, cannon and lock managers through callbacks: the locks
 * look fish up by id, and the fish manager asks for the own chair, the looking-on flag and the
 * time. Tests change those values or a fish's state, run an update or a catch, and read the lock
 * back. Fish id 0 with kind 55 stands for no lock.
 */
#include <gtest/gtest.h>

#include "FishLayers.h"

namespace {

// Fish standing still on their paths, around a lock manager.
struct Locks : ::testing::Test {
  CFishManager fish;
  CCannonManager cannons{FishOneCannonTable()};
  CLockManager locks;
  std::uint16_t own = 3;
  bool lookingOn = false;
  std::uint32_t now = 1000;

  void SetUp() override {
    locks.Attach(&cannons, nullptr, [this](std::uint32_t id) { return fish.FindFish(id); }, [this] { return own; },
                 nullptr);
    // The callbacks read the fixture's fields at each call, so a test can change chair, flag or
    // time midway.
    fish.AttachLocks(&locks, [this] { return own; }, [this] { return lookingOn; }, [this] { return now; });
  }
  Fish* Add(int kind, std::uint32_t id, float x, float y) {
    auto f = fish.CreateFish(kind, id, 1, 2, 40, 40, 0);
    // With 200 equal points the fish can advance along its path without changing place.
    f->GetPath().assign(200, PathPoint{x, y, 0});
    f->SetHittable(true);
    f->SetState(kFishSwimming);
    // The pointer is borrowed: the fish manager keeps the fish.
    return f.get();
  }
};

}  // namespace

TEST_F(Locks, KindsAndClearing) {
  struct Case {
    int kind, stored;
  } cases[] = {{40, 17}, {41, 17}, {42, 18}, {43, 18}, {17, 17}, {53, 53}};
  for (const Case& c : cases) {
    locks.SetLockFishKind(1, c.kind);
    EXPECT_EQ(locks.GetLockFishKind(1), c.stored) << c.kind;
  }
  locks.SetLockFish(1, 77);
  locks.SetLockLine(1, 1067, 600);
  EXPECT_EQ(locks.GetLockLine(1).front().x, 1067);
  EXPECT_EQ(locks.GetLockLine(1).front().y, 100);
  // The lock point is the target end of the line as it was passed in, not its front at y = 100.
  EXPECT_EQ(locks.GetLockPoint(1), (SeatPoint{1067, 600}));
  // Fish id 0 clears the whole lock: kind, line and point.
  locks.SetLockFish(1, 0);
  EXPECT_EQ(locks.GetLockFishKind(1), 55);
  EXPECT_TRUE(locks.GetLockLine(1).empty());
  EXPECT_EQ(locks.GetLockPoint(1), (SeatPoint{0, 0}));
  // Chairs from the server beyond the table change nothing.
  locks.SetLockFish(9, 5);
  locks.SetLockFishKind(9, 20);
  locks.SetLockLine(9, 1, 1);
  EXPECT_EQ(locks.GetLockFishID(9), 0u);
}

TEST_F(Locks, EmptyLineTurnsTowardsTheOrigin) {
  // No fish 12 exists, so the lock has no line and its point stays (0, 0); the cannon is turned by
  // that.
  locks.SetLockFish(4, 12);
  locks.Update(1 / 30.f);
  SeatPoint seat = cannons.GetSeatPoint(4);
  EXPECT_FLOAT_EQ(cannons.GetCannonAngle(4), GetLineAngle(0, 0, seat.x, seat.y));
  EXPECT_NEAR(locks.GetSpinner(), 0.17453294f, 1e-6);
}

TEST_F(Locks, NextLockableFish) {
  int kind = 0;
  EXPECT_EQ(fish.GetNextLockFish(&kind, 0), 0u);
  EXPECT_EQ(kind, 55);
  Add(14, 1, 400, 400);   // not lockable: too small
  Add(20, 2, 500, 400);
  Add(44, 3, 600, 400);   // never lockable
  Add(30, 4, 700, 400);
  Add(22, 5, 800, 20);    // outside the play area
  Add(25, 6, 900, 400)->SetHittable(false);
  // Only fish 2 and 4 qualify. The search goes on behind the id passed in, so 2 leads to 4.
  EXPECT_EQ(fish.GetNextLockFish(&kind, 0), 2u);
  EXPECT_EQ(kind, 20);
  EXPECT_EQ(fish.GetNextLockFish(&kind, 2), 4u);
  EXPECT_EQ(fish.GetNextLockFish(&kind, 4), 2u);  // wraps round
  EXPECT_EQ(fish.GetNextLockFish(&kind, 3), 2u);  // not a candidate: the first
}

TEST_F(Locks, LinesFollowAndLostOwnLockMovesOn) {
  Add(20, 2, 500, 400);
  Fish* b = Add(30, 4, 700, 400);
  locks.SetLockFish(own, 4);
  locks.SetLockFish(1, 4);
  fish.Update(1 / 30.f, false);
  EXPECT_EQ(locks.GetLockPoint(own), (SeatPoint{700, 400}));
  // The fish stops swimming: both locks go, the own one moves to the next fish.
  b->SetState(kFishDeathEffects);
  fish.Update(1 / 30.f, false);
  // Only the own seat looks for a successor; chair 1 is left without a lock.
  EXPECT_EQ(locks.GetLockFishID(1), 0u);
  EXPECT_EQ(locks.GetLockFishID(own), 2u);
  EXPECT_EQ(locks.GetLockFishKind(own), 20);
  // Picked by hand: a lost lock stays lost.
  locks.SetRetargetDisabled(true);
  // Gives the own lock somewhere to go, so that staying at 0 shows the switch at work.
  Add(31, 8, 300, 300);
  fish.FindFish(2)->SetState(kFishDeathEffects);
  fish.Update(1 / 30.f, false);
  EXPECT_EQ(locks.GetLockFishID(own), 0u);
  // Looking on: the same.
  locks.SetRetargetDisabled(false);
  lookingOn = true;
  locks.SetLockFish(own, 8);
  fish.FindFish(8)->SetState(kFishDeathEffects);
  fish.Update(1 / 30.f, false);
  EXPECT_EQ(locks.GetLockFishID(own), 0u);
}

TEST_F(Locks, CatchMovesTheOwnLock) {
  Add(20, 2, 500, 400);
  Add(30, 4, 700, 400);
  locks.SetLockFish(own, 2);
  fish.CatchFish(own, 2, 100, false);
  // The catch itself moves the lock, without waiting for an update.
  EXPECT_EQ(locks.GetLockFishID(own), 4u);
  EXPECT_EQ(locks.GetLockFishKind(own), 30);
  locks.SetRetargetDisabled(true);
  fish.CatchFish(own, 4, 100, false);
  EXPECT_EQ(locks.GetLockFishID(own), 0u);
  EXPECT_EQ(locks.GetLockFishKind(own), 55);
}

TEST_F(Locks, PickAlternatesFrontAndBack) {
  Add(20, 2, 500, 400);
  Add(30, 4, 505, 400);
  Add(10, 6, 505, 400);  // not lockable
  Fish* first = fish.FindFishAtPoint(502, 400);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFishID(), 4u);  // from the back
  // At 1301, 301 ms after the first pick, the search turns to the front and finds fish 2; a
  // further 100 ms is too short to turn it back.
  now += 301;
  EXPECT_EQ(fish.FindFishAtPoint(502, 400)->GetFishID(), 2u);
  now += 100;
  EXPECT_EQ(fish.FindFishAtPoint(502, 400)->GetFishID(), 2u);
  EXPECT_EQ(fish.FindFishAtPoint(1500, 800), nullptr);
}
