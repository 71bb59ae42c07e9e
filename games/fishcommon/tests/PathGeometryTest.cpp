/*
 * Checks the geometry helpers, the line and Bezier path builders and the scene formations against
 * worked numbers. The builders take coordinate arrays, a point count and a spacing, and their
 * paths are read back point by point. The formations are built once for a window size, then looked
 * up by a formation number from 1 and a fish index from 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PathGeometry.h"
#include "SceneFormations.h"

namespace {

TEST(PathGeometry, HelpersAndLines) {
  EXPECT_FLOAT_EQ(GetLineAngle(0, 1, 0, 0), kPi / 2);
  EXPECT_FLOAT_EQ(GetLineAngle(-1, 0, 0, 0), kPi);
  EXPECT_FLOAT_EQ(GetLineAngle(2, 2, 2, 2), 0);
  // One turn leaves -7 at about -0.72, still negative, so a second is added and gives about 5.57.
  EXPECT_NEAR(NormalizeAngle(-7), -7 + 4 * kPi, 1e-5);
  EXPECT_NEAR(NormalizeAngle(2 * kPi), 0, 1e-5);
  EXPECT_EQ(Binomial(4, 2), 6);

  float x[2] = {0, 10}, y[2] = {0, 0};
  FishPath line;
  BuildLinePath(x, y, 2, line, 3);
  ASSERT_EQ(line.size(), 5u);
  // Spacing 3 on a line of length 10 gives 0, 3, 6 and 9; the end point follows although it is
  // only 1 further.
  const float xs[5] = {0, 3, 6, 9, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(line[i].x, xs[i], 1e-4) << i;
    EXPECT_FLOAT_EQ(line[i].direction, i == 0 ? 1.0f : 0.0f) << i;
  }
  // A zero spacing and a line of no length both yield a single point, while fewer than two input
  // points yield none.
  BuildLinePath(x, y, 2, line, 0);
  EXPECT_EQ(line.size(), 1u);
  float same[2] = {4, 4};
  BuildLinePath(same, same, 2, line, 3);
  EXPECT_EQ(line.size(), 1u);
  BuildLinePath(x, y, 1, line, 3);
  EXPECT_TRUE(line.empty());

  float bx[3] = {0, 200, 400}, by[3] = {0, 300, 0};
  FishPath curve;
  BuildBezierPath(bx, by, 3, curve, 7);
  ASSERT_GT(curve.size(), 10u);
  for (std::size_t i = 1; i < curve.size(); ++i)
    EXPECT_GE(GetDistance(curve[i].x, curve[i].y, curve[i - 1].x, curve[i - 1].y), 7 - 1e-3);
  // The curve may stop short of its end point, but by less than one spacing.
  EXPECT_LT(GetDistance(curve.back().x, curve.back().y, 400, 0), 7);
}

TEST(SceneFormations, SizesAndShapes) {
  SceneFormations f;
  f.Build(1601, 900);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(f.Table(k).size(), static_cast<std::size_t>(kFormationSizes[k - 1])) << k;
  // Formation 1: the big ring of radius 330 around (1931, 450).
  EXPECT_NEAR(f.Path(1, 0)->front().x, 1931 + 330, 0.01);
  EXPECT_NEAR(f.Path(1, 0)->front().y, 450, 0.01);
  EXPECT_FLOAT_EQ(f.Path(1, 209)->back().direction, kPi);
  // Formation 4: the first fish of train 0 starts half a spacing behind its entry point.
  EXPECT_NEAR(f.Path(4, 0)->front().x, -227.5f, 0.1);
  EXPECT_NEAR(f.Path(4, 0)->front().y, 865.4f, 0.1);
  EXPECT_NEAR(f.Path(4, 0)->back().x, 1961, 0.01);
  EXPECT_NEAR(f.Path(4, 0)->back().y, -304, 0.01);
  // Formation 2: the rows wait one step longer than the last column needs.
  int point = 0, steps = 0;
  ASSERT_TRUE(f.Pause(205, point, steps));
  EXPECT_EQ(point, 0);
  int latest = 0;
  for (int i = 0; i < 200; ++i) latest = std::max(latest, f.Pauses()[static_cast<std::size_t>(i)]);
  // Fish 205 waits one step more than the longest pause among the first 200 fish, while fish 214
  // has no pause.
  EXPECT_EQ(steps, latest + 1);
  EXPECT_FALSE(f.Pause(214, point, steps));
  EXPECT_EQ(f.Path(6, 0)->size(), 3u);
  EXPECT_EQ(f.Path(7, 276)->size(), 1u);
  EXPECT_EQ(f.Path(8, 0), nullptr);
  // Index 277 is one past the last fish of formation 7, and an index out of range gives null like
  // an unknown formation.
  EXPECT_EQ(f.Path(7, 277), nullptr);
  // Half the window halves every length.
  SceneFormations half;
  half.Build(800.5f, 450);
  EXPECT_NEAR(half.Path(1, 0)->front().x, (1931 + 330) / 2.0f, 0.05);
}

}  // namespace
