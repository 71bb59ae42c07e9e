/*
 * Drives the bullet manager step by step against a fake world. A test places a touch circle or a
 * fish in the World, adds bullets, calls Update with steps of 1/30 s, then checks the bullets and
 * what the World has recorded. The fixture gives each test its own world and manager, with chair 0
 * as the player's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "CBulletManager.h"
#include "PathGeometry.h"

namespace {

// A fish at a point touches bullets within a radius; sounds and reports are counted.
struct World : IBulletWorld {
  std::map<std::uint32_t, PlainPoint> fish;
  // With these defaults the circle is far off the table and has no size, so nothing is hit until a
  // test moves it.
  float touchX = -1000, touchY = -1000, radius = 0;
  std::uint16_t me = 0;
  int casts = 0;
  std::vector<std::uint32_t> reports;

  bool GetLockPoint(std::uint32_t id, float& x, float& y) override {
    auto it = fish.find(id);
    if (it == fish.end()) return false;
    x = it->second.x;
    y = it->second.y;
    return true;
  }
  bool TouchesFish(const CBullet& b) override {
    float x, y;
    b.GetPosition(x, y);
    return GetDistance(x, y, touchX, touchY) <= radius;
  }
  void ReportHit(const CBullet& b) override { reports.push_back(b.GetBulletID()); }
  // The comparison adds 1 for sound 1 and 0 for any other.
  void PlayEffect(int sound) override { casts += sound == 1; }
  std::uint16_t GetMeChairID() const override { return me; }
  float Width() const override { return 1601; }
  float Height() const override { return 900; }
};

struct Bullets : ::testing::Test {
  World world;
  CBulletManager manager;
  void SetUp() override {
    manager.Attach(&world, nullptr);
    manager.SetOwnChair(0);
  }
  // The chair's first bullet, even when it has more.
  CBullet& Only(int chair) { return *manager.Bullets(chair).at(0); }
};

}  // namespace

// The own count must ignore other chairs and bounces, and drop at the moment of a hit.
TEST_F(Bullets, OwnCountAndLimit) {
  EXPECT_TRUE(manager.CanFire());
  manager.SetBulletLimit(3);
  // Different angles send the three bullets apart, so that one can be hit alone later. AddBullet
  // returns the bullet's id, or 0 when it refuses.
  for (std::uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(manager.AddBullet(800, 450, 0.7f * static_cast<float>(id), 0, id, 1, 0, 5, 60, kNoChair, 0), id);
  EXPECT_EQ(manager.AddBullet(800, 450, 0, 0, 9, 1, 6, 5, 60, kNoChair, 0), 0);  // no such chair
  manager.AddBullet(800, 450, 4.0f, 0, 7, 1, 2, 5, 60, kNoChair, 0);           // another chair
  EXPECT_EQ(manager.OwnBullets(), 3);
  EXPECT_FALSE(manager.CanFire());
  // Bullets that never hit keep counting, however long they bounce.
  for (int i = 0; i < 2000; ++i) manager.Update(1 / 30.f, false);
  EXPECT_FALSE(manager.CanFire());
  EXPECT_EQ(manager.Bullets(0).size(), 3u);
  // One hit frees a shot.
  float x, y;
  Only(0).GetPosition(x, y);
  // The circle goes 5 units ahead on the bullet's heading, which is its speed per step, so the
  // next Update carries it to the centre. The small radius leaves the other two bullets out.
  world.touchX = x + std::cos(Only(0).GetAngle()) * 5;
  world.touchY = y + std::sin(Only(0).GetAngle()) * 5;
  world.radius = 0.5f;
  manager.Update(1 / 30.f, false);
  EXPECT_TRUE(manager.CanFire());
  EXPECT_EQ(manager.OwnBullets(), 2);
  // The hit bullet is still in the list as a net but no longer counts against the limit.
  EXPECT_EQ(Only(0).GetState(), CBullet::kNet);
  EXPECT_EQ(world.casts, 1);
  EXPECT_EQ(world.reports.size(), 1u);
  // A net without its animation ends at the next step.
  manager.Update(1 / 30.f, false);
  EXPECT_EQ(manager.Bullets(0).size(), 2u);
  // A limit of 0 isn't expected to block firing while no bullet is out.
  manager.SetBulletLimit(0);
  manager.Clear();
  EXPECT_EQ(manager.OwnBullets(), 0);
  EXPECT_TRUE(manager.CanFire());
}

TEST_F(Bullets, NoHitsDuringSwitch) {
  manager.AddBullet(800, 450, 0, 0, 1, 1, 0, 5, 60, kNoChair, 0);
  world.touchX = 800;
  world.touchY = 450;
  world.radius = 100;
  // Five steps at speed 5 cover at most 25 units, so the bullet stays inside the circle of 100
  // throughout; only the switch flag can keep it from hitting.
  for (int i = 0; i < 5; ++i) manager.Update(1 / 30.f, true);
  EXPECT_EQ(Only(0).GetState(), CBullet::kFlying);
  EXPECT_TRUE(world.reports.empty());
}

// Each row gives a position and angle, then the expected ones. The overshoot is mirrored at the
// edge: y = 40 is 4 past the strip at 44 and comes back to 48, and x = 1610 is 9 past 1601 and
// comes back to 1592. Top and bottom negate the angle, the sides turn it into pi minus the angle,
// and a corner does both.
TEST_F(Bullets, BounceTable) {
  struct Case {
    float x, y, angle, wx, wy, wangle;
  } cases[] = {
      {100, 44, -1, 100, 44, 1},        // exactly on the top strip
      {100, 40, -1, 100, 48, 1},
      {100, 860, 1, 100, 850, -1},
      {-5, 300, 3, 5, 300, kPi - 3},
      {1610, 300, 0.5f, 1592, 300, kPi - 0.5f},
      {-5, 40, -2, 5, 48, kPi - 2},     // a corner: both
  };
  for (const Case& c : cases) {
    CBullet b(nullptr, 0, 1, 1, 0, 0, 60);
    b.SetPosition(c.x, c.y);
    b.SetAngle(c.angle);
    manager.BounceBullet(b);
    float x, y;
    b.GetPosition(x, y);
    EXPECT_NEAR(x, c.wx, 1e-4) << c.x << "," << c.y;
    EXPECT_NEAR(y, c.wy, 1e-4) << c.x << "," << c.y;
    EXPECT_NEAR(b.GetAngle(), c.wangle, 1e-5) << c.x << "," << c.y;
  }
  // Just inside the strip the bullet flies on.
  manager.AddBullet(100, 44.5f, 0, 0, 1, 1, 0, 0, 60, kNoChair, 0);
  manager.Update(1 / 30.f, false);
  manager.Update(1 / 30.f, false);
  float x, y;
  Only(0).GetPosition(x, y);
  EXPECT_FLOAT_EQ(y, 44.5f);
  EXPECT_EQ(Only(0).GetAngle(), 0);
}

TEST_F(Bullets, SteeringAndLostLock) {
  world.fish[42] = {800, 100};
  manager.AddBullet(800, 800, 0, 0, 1, 1, 0, 10, 60, kNoChair, 42);
  manager.Update(1 / 30.f, false);  // new -> flying
  manager.Update(1 / 30.f, false);
  // The fish is straight above the bullet, at -pi/2. Steering averages that with the current angle
  // 0, so one step gives -pi/4.
  float target = -kPi / 2;
  EXPECT_NEAR(Only(0).GetAngle(), target / 2, 1e-5);  // halfway to the fish
  manager.Update(1 / 30.f, false);
  EXPECT_EQ(Only(0).GetLockFishID(), 42u);
  // A target behind: the half-angle turns round by pi.
  CBullet behind(nullptr, 0, 2, 1, 0, 0, 60);
  behind.SetPosition(800, 450);
  behind.SetAngle(0);
  // Without speed the position holds, so the angle to the fish can be worked out below from the
  // same two points.
  behind.SetSpeed(0);
  behind.SetLockFishID(42);
  world.fish[42] = {700, 450 - 1e-3f};
  behind.Update(0, world, false);
  behind.Update(0, world, false);
  float t = GetLineAngle(700, 450 - 1e-3f, 800, 450);
  // The 0 is the bullet's angle before steering. The average of two angles can point away from the
  // target, and the cosine of its difference from t shows that by going negative.
  float half = (t + 0) / 2;
  EXPECT_NEAR(behind.GetAngle(), std::cos(half - t) < 0 ? half + kPi : half, 1e-5);
  // The fish leaves the play area: the lock goes for good and the bullet flies straight.
  world.fish[42] = {800, 10};
  float before = Only(0).GetAngle();
  manager.Update(1 / 30.f, false);
  EXPECT_EQ(Only(0).GetLockFishID(), 0u);
  EXPECT_FLOAT_EQ(Only(0).GetAngle(), before);
  // Bringing the fish back must not restore the lock.
  world.fish[42] = {800, 300};
  manager.Update(1 / 30.f, false);
  EXPECT_EQ(Only(0).GetLockFishID(), 0u);
}

// Confirming a bullet changes its kind and speed and makes it new again, while its id, multiple,
// net radius, reporting chair and angle stay.
TEST_F(Bullets, Confirmation) {
  manager.SetBulletLimit(1);
  manager.AddBullet(300, 400, 0.25f, 0, 5, 70, 0, 5, 61, 2, 42);
  // Both bullets are accepted although the limit is 1: AddBullet doesn't enforce it, and callers
  // ask CanFire first if they want it kept.
  manager.AddBullet(300, 400, 0.5f, 0, 6, 80, 0, 5, 62, 2, 0);
  // Takes both bullets out of the new state, so that kNew below can only come from the
  // confirmation.
  manager.Update(1 / 30.f, false);
  manager.ConfirmBullet(0, 6, 5, 12);
  manager.ConfirmBullet(0, 99, 5, 12);  // unknown: nothing
  manager.ConfirmBullet(7, 6, 5, 12);   // no such chair: nothing
  const CBullet& b = *manager.Bullets(0).at(1);
  EXPECT_EQ(b.GetKind(), 5);
  EXPECT_EQ(b.GetBulletID(), 6u);
  EXPECT_EQ(b.GetMultiple(), 80);
  EXPECT_EQ(b.GetNetRadius(), 62);
  EXPECT_EQ(b.GetReportingChair(), 2);
  EXPECT_EQ(b.GetState(), CBullet::kNew);
  EXPECT_EQ(b.GetSpeed(), 12);
  EXPECT_FLOAT_EQ(b.GetAngle(), 0.5f);
  EXPECT_EQ(manager.Bullets(0).at(0)->GetBulletID(), 5u);  // order kept
  EXPECT_EQ(manager.OwnBullets(), 2);
}
