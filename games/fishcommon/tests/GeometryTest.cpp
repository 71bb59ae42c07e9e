/*
 * Checks the path and hit box geometry against values worked out by hand, then the scene
 * formations against a vector file and against rules their paths must obey. The line, curve,
 * circle and wave builders are tried on small inputs, including ones that should yield little or
 * nothing. The formation tests share lazily built tables, which are seeded so that each run sees
 * the same fish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "CHitBox.h"
#include "FormationVectors.h"
#include "PathGeometry.h"
#include "SceneFormations.h"
#include "crand.h"

TEST(FishGeometry, Helpers) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(-3), 1);
  EXPECT_EQ(Factorial(4), 24);
  EXPECT_EQ(Binomial(4, 2), 6);
  EXPECT_EQ(Binomial(3, 0), 1);
  EXPECT_FLOAT_EQ(GetDistance(0, 0, 3, 4), 5);
  // The angle runs from the second point to the first, and two equal points give 0.
  EXPECT_NEAR(GetLineAngle(0, 1, 0, 0), kPi / 2, 1e-6);
  EXPECT_NEAR(GetLineAngle(-1, 0, 0, 0), kPi, 1e-6);
  EXPECT_NEAR(GetLineAngle(0, -1, 0, 0), -kPi / 2, 1e-6);
  EXPECT_EQ(GetLineAngle(2, 2, 2, 2), 0);
  // The result lies from 0 up to, but not including, a full turn. One turn added to -7 still gives
  // about -0.72, so a second is needed.
  EXPECT_NEAR(NormalizeAngle(-7), -7 + 4 * kPi, 1e-5);
  EXPECT_NEAR(NormalizeAngle(2 * kPi), 0, 1e-6);
  EXPECT_NEAR(NormalizeAngle(3), 3, 1e-6);
  float ex, ey;
  // The exit lies 300 beyond the side edge the angle points to: -300 on the left, 1601 + 300 =
  // 1901 on the right.
  GetExitPoint(1601, 100, 200, kPi, ex, ey);
  EXPECT_EQ(ex, -300);
  EXPECT_NEAR(ey, 200, 1e-3);
  GetExitPoint(1601, 100, 200, 0, ex, ey);
  EXPECT_EQ(ex, 1901);
  // Straight down: finite however steep.
  GetExitPoint(1601, 100, 200, kPi / 2 - 1e-7f, ex, ey);
  EXPECT_TRUE(std::isfinite(ey));
}

TEST(FishGeometry, LinePath) {
  // The middle point lies far off the line and must have no influence: only the first and last
  // count. Over a length of 10 with step 3, the points fall at 0, 3, 6 and 9, and the end is
  // added.
  const float x[3] = {0, 55, 10}, y[3] = {0, 77, 0};
  FishPath path;
  BuildLinePath(x, y, 3, path, 3);
  ASSERT_EQ(path.size(), 5u);
  const float want[5] = {0, 3, 6, 9, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(path[i].x, want[i]);
    // The first point's direction is the fixed value 1, not the angle of the line.
    EXPECT_FLOAT_EQ(path[i].y, 0);
    EXPECT_FLOAT_EQ(path[i].direction, i == 0 ? 1.0f : 0.0f);
  }
  std::vector<PlainPoint> points;
  BuildLinePoints(x, y, 3, points, 3);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_FLOAT_EQ(points[4].x, 10);

  // Degenerate inputs.
  struct Case {
    float x1, y1, step;
    int count;
    // No length, or a step that is not positive, leaves just the start point. Fewer than two
    // control points leave an empty path, even though the vector still held points from the call
    // before.
    std::size_t size;
  } cases[] = {{0, 0, 3, 2, 1}, {10, 0, 0, 2, 1}, {10, 0, -1, 2, 1}, {10, 0, 3, 1, 0}, {10, 0, 3, 0, 0}};
  for (const Case& c : cases) {
    const float cx[2] = {0, c.x1}, cy[2] = {0, c.y1};
    BuildLinePath(cx, cy, c.count, path, c.step);
    EXPECT_EQ(path.size(), c.size) << c.x1 << " " << c.step << " " << c.count;
  }
}

TEST(FishGeometry, BezierSpacing) {
  const float x[4] = {0, 300, 600, 900}, y[4] = {0, 400, -400, 0};
  FishPath path;
  BuildBezierPath(x, y, 4, path, 7.5f);
  // Ensures that the loop has gaps to measure and that back() is valid.
  ASSERT_GT(path.size(), 50u);
  EXPECT_FLOAT_EQ(path[0].direction, 1.0f);
  for (std::size_t i = 1; i < path.size(); ++i)
    EXPECT_GE(GetDistance(path[i].x, path[i].y, path[i - 1].x, path[i - 1].y), 7.5f);
  // Short of the end by less than the step, give or take the last sample's gap.
  EXPECT_LT(GetDistance(path.back().x, path.back().y, 900, 0), 7.5f + 1);
}

TEST(FishGeometry, CirclesAndWaves) {
  PlainPoint ring[4];
  BuildCirclePoints(10, 20, 5, ring, 4);
  EXPECT_NEAR(ring[0].x, 15, 1e-5);
  EXPECT_NEAR(ring[1].y, 25, 1e-5);
  PathPoint arc[4];
  BuildCirclePath(0, 0, 100, arc, 4, 0, 0.01f);
  EXPECT_NEAR(arc[0].direction, kPi / 2, 1e-2);  // going round towards +y
  FishPath wave;
  // Points begin one step in, at 2, and run to 10, which makes five. With a wave length of 40 the
  // first direction is cos(2 / 40 x 2 pi), about 0.95.
  BuildWavePath(0, 50, 10, 2, 0, 10, 40, wave);
  ASSERT_EQ(wave.size(), 5u);
  EXPECT_FLOAT_EQ(wave[0].x, 2);
  EXPECT_NEAR(wave[0].direction, std::cos(2.0f / 40 * 2 * kPi), 1e-6);
  // A step that never reaches the end adds nothing instead of running forever.
  BuildWavePath(0, 50, 10, 0, 0, 10, 40, wave);
  BuildWavePath(0, 50, 10, -1, 0, 10, 40, wave);
  EXPECT_EQ(wave.size(), 5u);
}

TEST(HitBox, PointTable) {
  CHitBox box;
  // A 40 x 20 box centred on (100, 100) reaches from (80, 90) to (120, 110), which are corners 0
  // and 2. Points on the edge count as inside.
  box.SetRotatedRect(40, 20, 100, 100, 0);
  EXPECT_FLOAT_EQ(box.X(0), 80);
  EXPECT_FLOAT_EQ(box.Y(0), 90);
  EXPECT_FLOAT_EQ(box.X(2), 120);
  EXPECT_FLOAT_EQ(box.Y(2), 110);
  CHitBox turned;
  // A quarter turn swaps the extents: 10 to either side and 20 up and down. So (100, 118) is now
  // inside and (118, 100) outside.
  turned.SetRotatedRect(40, 20, 100, 100, kPi / 2);
  struct Case {
    const CHitBox* box;
    float x, y;
    bool inside;
  } cases[] = {
      {&box, 100, 100, true},  {&box, 120, 100, true},  {&box, 120, 110, true},   {&box, 80, 90, true},
      {&box, 121, 100, false}, {&box, 100, 111, false}, {&box, 130, 130, false},  {&turned, 100, 118, true},
      {&turned, 118, 100, false}, {&turned, 109, 100, true}, {&turned, 100, 121, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.box->Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  box.Clear();
  EXPECT_EQ(box.X(3), 0);
}

TEST(HitBox, PlayArea) {
  // The limits themselves are outside: 44 fails where 44.01 passes, and so do x = 0 and x = the
  // width. At height 450 the upper margin shrinks with the field, to between 22 and 23.
  EXPECT_FALSE(IsInPlayArea(100, 44, 1601, 900));
  EXPECT_TRUE(IsInPlayArea(100, 44.01f, 1601, 900));
  EXPECT_FALSE(IsInPlayArea(100, 855, 1601, 900));
  EXPECT_FALSE(IsInPlayArea(0, 400, 1601, 900));
  EXPECT_FALSE(IsInPlayArea(1601, 400, 1601, 900));
  EXPECT_FALSE(IsInPlayArea(100, 22, 800, 450));
  EXPECT_TRUE(IsInPlayArea(100, 23, 800, 450));
}

namespace {
// Keeps one set for each of the two field sizes in use, told apart by width alone, so a third size
// would be given one of these. Each is built on first use, and seeding just before makes the
// result independent of which test runs first.
const SceneFormations& Formations(float w, float h) {
  static SceneFormations big, small;
  SceneFormations& f = w > 1000 ? big : small;
  if (f.Table(1).empty()) {
    win32::SeedRandom(7);
    f.Build(w, h);
  }
  return f;
}
}  // namespace

TEST(SceneFormations, VectorFile) { CheckFormationVectors(HALVIK_FORMATION_VECTORS, Formations); }

TEST(SceneFormations, PausesAndTrains) {
  const SceneFormations& f = Formations(1601, 900);
  int latest = 0;
  for (int i = 0; i < 200; ++i) {
    const FishPath& path = f.Table(2)[i];
    int p = f.Pauses()[i];
    ASSERT_LT(p, static_cast<int>(path.size()));
    bool down = i < 100;
    // A fish pauses at its first point across a line one fifth into the field: 900 x 0.2 = 180 for
    // the first hundred, swimming down, and 900 - 180 = 720 for the others, swimming up. The point
    // before it must not have crossed yet.
    EXPECT_TRUE(down ? path[p].y >= 180 : path[p].y < 720) << i;
    if (p > 0) {
      EXPECT_FALSE(down ? path[p - 1].y >= 180 : path[p - 1].y < 720) << i;
    }
    latest = std::max(latest, p);
  }
  EXPECT_EQ(f.Pauses()[202], latest + 1);
  FishPath longest;
  // The longest train starts 2885 left of the field and ends at 2201, a length of 5086. At step 3
  // that is 1696 points plus the end, and fish 200 waits for that long.
  const float x[2] = {-(270.f + 226 + 375 + 420 + 540 + 454 + 600), 1601 + 600.f}, y[2] = {0, 0};
  BuildLinePath(x, y, 2, longest, 3);
  EXPECT_EQ(f.Pauses()[200], static_cast<int>(longest.size()));
  int point, steps;
  ASSERT_TRUE(f.Pause(205, point, steps));
  // Point 0 means this fish waits at its very start, until one step after the last of the first
  // 200 has reached its pause.
  EXPECT_EQ(point, 0);
  EXPECT_EQ(steps, latest + 1);
  EXPECT_FALSE(f.Pause(214, point, steps));
  EXPECT_FALSE(f.Pause(-1, point, steps));
  // A train's fish start one spacing apart on one line.
  for (int i = 0; i < 7; ++i) {
    const PathPoint &a = f.Table(4)[i].front(), &b = f.Table(4)[i + 1].front();
    EXPECT_NEAR(GetDistance(a.x, a.y, b.x, b.y), 512, 1e-2);
  }
  // Formation 5: every fish circles, then leaves beyond a side edge.
  for (const FishPath& path : f.Table(5)) {
    // Paths end 300 beyond an edge; the limit of 299 leaves one unit for rounding.
    EXPECT_TRUE(path.back().x <= -299 || path.back().x >= 1601 + 299) << path.back().x;
  }
  EXPECT_EQ(f.Table(6)[0].size(), 3u);
  EXPECT_EQ(f.Table(7)[276].size(), 1u);
  EXPECT_EQ(f.Path(8, 0), nullptr);
  EXPECT_EQ(f.Path(1, 210), nullptr);
}
