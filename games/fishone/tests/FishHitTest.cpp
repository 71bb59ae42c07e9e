#include <gtest/gtest.h>

#include "CBullet.h"
#include "FishLayers.h"

namespace {
std::shared_ptr<Fish> Make(CFishManager& m, int kind, std::uint32_t id, float x, float y, float direction) {
  auto f = m.CreateFish(kind, id, 1, 2, 60, 20, 0);
  f->GetPath().assign(10, PathPoint{x, y, direction});
  f->SetHittable(true);
  f->Update(0, true);  // swimming, on screen
  return f;
}
}  // namespace

TEST(FishHits, PointsAndBoxesByKind) {
  CFishManager m;
  constexpr float kHalfTurn = 1.5707963f;
  struct Case {
    int kind;
    float px, py;
    bool hit;
  } cases[] = {
      {5, 1000, 530, true},    // turned a quarter: 60 along, 20 across; edges count
      {5, 1000, 531, false},
      {5, 1015, 500, false},
      {20, 1025, 500, true},   // kind 20 keeps its box upright
      {20, 1000, 525, false},
      {15, 1000, 555, true},   // kind 15's box sits 30 ahead
      {17, 1000, 550, true},   // 25 ahead
      {18, 1000, 578, true},   // 50 ahead
      {18, 1000, 470, false},
  };
  std::uint32_t id = 1;
  for (const Case& c : cases) {
    auto f = Make(m, c.kind, id++, 1000, 500, kHalfTurn);
    EXPECT_EQ(f->TestPointHit(c.px, c.py, 1, 1), c.hit) << c.kind << " " << c.px << "," << c.py;
  }
}

TEST(FishHits, BulletTestsAndTwoIds) {
  CFishManager m;
  for (std::uint32_t id = 1; id <= 3; ++id) Make(m, 5, id, 500, 500, 0);
  CBullet bullet(nullptr, 0, 9, 1, 0, 0, 60);
  bullet.SetPosition(500, 500);
  EXPECT_TRUE(m.TestBulletCollision(bullet));
  std::uint32_t ids[2];
  int count = 0;
  EXPECT_EQ(m.CollectBulletHits(bullet, false, ids, &count), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[1], 2u);
  // Looking on: hits, but no ids to send.
  m.CollectBulletHits(bullet, true, ids, &count);
  EXPECT_EQ(count, 0);
  // A bullet locked on fish 3 passes through the others.
  bullet.SetLockFishID(3);
  m.CollectBulletHits(bullet, false, ids, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(ids[0], 3u);
  // Not swimming, or not hittable: no hit.
  m.FindFish(3)->SetState(kFishDeathEffects);
  EXPECT_FALSE(m.TestBulletCollision(bullet));
  bullet.SetLockFishID(0);
  m.FindFish(1)->SetHittable(false);
  m.CollectBulletHits(bullet, false, ids, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(ids[0], 2u);
}
