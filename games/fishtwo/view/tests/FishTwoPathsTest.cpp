#include <gtest/gtest.h>

#include <cmath>

#include "FishTwoPathSource.h"
#include "FormationVectors.h"
#include "PathGeometry.h"
#include "crand.h"

namespace {

TEST(FishTwoPaths, SecondPointDirectionFromTheOrigin) {
  FishTwoPathSource source;
  const float x[2] = {100, 130}, y[2] = {50, 50};
  FishPath line;
  source.BuildLine(x, y, 2, line, 10);
  ASSERT_EQ(line.size(), 4u);
  const float xs[4] = {100, 110, 120, 130};
  const float dirs[4] = {1.0f, std::acos(110.0f / std::sqrt(110.0f * 110 + 50 * 50)), 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(line[i].x, xs[i], 1e-4) << i;
    EXPECT_FLOAT_EQ(line[i].y, 50) << i;
    EXPECT_NEAR(line[i].direction, dirs[i], 1e-5) << i;
  }
  EXPECT_NEAR(line[1].direction, 0.4266f, 1e-4);

  // Fish one's rule, for the same line: the second point measured from the first.
  BuildLinePath(x, y, 2, line, 10);
  EXPECT_FLOAT_EQ(line[1].direction, 0);

  // The curve's second point too; the rest keeps the spacing and stops short of the end.
  const float bx[2] = {100, 400}, by[2] = {50, 50};
  FishPath curve;
  source.BuildBezier(bx, by, 2, curve, 10);
  ASSERT_GT(curve.size(), 20u);
  EXPECT_FLOAT_EQ(curve[0].direction, 1.0f);
  EXPECT_NEAR(curve[1].direction, std::atan2(curve[1].y, curve[1].x), 1e-5);
  EXPECT_FLOAT_EQ(curve[2].direction, 0);
  EXPECT_LT(curve.back().x, 400);

  // Degenerate lines as fish one.
  source.BuildLine(x, y, 1, line, 10);
  EXPECT_TRUE(line.empty());
  source.BuildLine(x, y, 2, line, 0);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_FLOAT_EQ(line[0].direction, 1.0f);
}

const SceneFormations& Formations(float w, float h) {
  static FishTwoPathSource big, small;
  FishTwoPathSource& s = w > 1000 ? big : small;
  if (s.Formations().Table(1).empty()) {
    win32::SeedRandom(7);
    s.BuildFormations(w, h);
  }
  return s.Formations();
}

TEST(FishTwoPaths, FormationsMatchTheSharedVectors) {
  CheckFormationVectors(HALVIK_FORMATION_VECTORS, Formations);
  // Formation 1's lines start with direction 1.0 and follow their own rule.
  const FishPath* first = Formations(1601, 900).Path(1, 0);
  ASSERT_TRUE(first && first->size() > 3);
  EXPECT_FLOAT_EQ((*first)[0].direction, 1.0f);
  EXPECT_NEAR((*first)[1].direction, std::atan2((*first)[1].y, (*first)[1].x), 1e-5);
  EXPECT_NEAR(std::fabs((*first)[2].direction), kPi, 1e-5);
}

TEST(FishTwoPaths, TableIndexOutsideGivesNoPath) {
  FishTwoPathSource source;
  EXPECT_EQ(source.TablePath(208), nullptr);
  EXPECT_EQ(source.TablePath(0xFFFF), nullptr);
  EXPECT_EQ(source.FormationPath(8, 0), nullptr);
}

}  // namespace
