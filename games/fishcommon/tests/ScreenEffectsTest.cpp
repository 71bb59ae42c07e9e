// The screen shake on a stepped clock and the red hit flash's timing.
#include <gtest/gtest.h>

#include "HitFlash.h"
#include "ScreenShake.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;

TEST(ScreenShake, StepsEveryThirtiethOfASecondUntilItsLength) {
  // The sides alternate, each offset the far end of its range.
  bool negative = true;
  ScreenShake shake([&] { return negative = !negative; }, [](float low, float high) { return low < 0 ? low : high; });
  EXPECT_FALSE(shake.Active());
  shake.Start(25);
  shake.Update(kStep);  // the first update only starts the timer
  EXPECT_TRUE(shake.Active());
  EXPECT_EQ(shake.X(), 0);
  int steps = 0;
  while (shake.Active() && steps < 100) {
    shake.Update(kStep);
    ++steps;
    if (!shake.Active()) break;
    EXPECT_EQ(shake.X(), 15) << steps;
    EXPECT_EQ(shake.Y(), -15) << steps;
  }
  EXPECT_EQ(steps, 25);  // 24 shaken steps, then still
  EXPECT_EQ(shake.X(), 0);
  EXPECT_EQ(shake.Y(), 0);

  // A longer one raises the shared length for good; two steps in one update.
  shake.Start(50);
  shake.Start(25);
  EXPECT_EQ(shake.Length(), 50);
  shake.Update(kStep);
  shake.Update(2 * kStep + 0.001f);
  EXPECT_EQ(shake.Steps(), 2);
}

TEST(ScreenShake, OffsetsLieTenToFifteenPixelsEitherWay) {
  int draw = 0;
  ScreenShake shake([&] { return ++draw % 3 == 0; }, [&](float low, float high) {
    return low + (high - low) * static_cast<float>(draw % 7) / 6.0f;
  });
  shake.Start(40);
  for (int i = 0; i < 39; ++i) {
    shake.Update(kStep);
    if (i == 0) continue;
    for (float v : {shake.X(), shake.Y()}) {
      EXPECT_TRUE((v >= 10 && v <= 15) || (v >= -15 && v <= -10)) << v;
    }
  }
}

TEST(HitFlash, RedUntilTheFirstDrawingPastATenthOfASecond) {
  HitFlash flash;
  std::uint32_t colour = 0;
  EXPECT_FALSE(flash.Tint(colour));  // never hit: the picture keeps its colour
  flash.Start(true);
  flash.Advance(0.05f);
  ASSERT_TRUE(flash.Tint(colour));
  EXPECT_EQ(colour, HitFlash::kRed);
  flash.Advance(0.05f);  // exactly 0.1 s: still on
  ASSERT_TRUE(flash.Tint(colour));
  EXPECT_EQ(colour, HitFlash::kRed);
  flash.Advance(0.2f);  // past it, but no drawing yet
  EXPECT_TRUE(flash.On());
  ASSERT_TRUE(flash.Tint(colour));
  EXPECT_EQ(colour, HitFlash::kWhite);  // back to white once
  EXPECT_FALSE(flash.On());
  EXPECT_FALSE(flash.Tint(colour));

  // A second hit during the flash starts the tenth again.
  flash.Start(true);
  flash.Advance(0.08f);
  flash.Start(true);
  flash.Advance(0.08f);
  ASSERT_TRUE(flash.Tint(colour));
  EXPECT_EQ(colour, HitFlash::kRed);
}

}  // namespace
