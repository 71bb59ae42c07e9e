// The frame step's rules, as tables of cases.
#include <gtest/gtest.h>

#include "FrameRules.h"

namespace {

// Checks the frame step's rules with plain numbers, so no engine or clock is needed. The ladder
// moves a multiple m within n..x: 9000 up in 1..9900 stops at 9900, and 9900 up wraps to 1. The
// other tests cover the pace of shots, the repeat of a held key and the idle limit.
TEST(FrameRules, MultipleLadder) {
  struct Case {
    bool up;
    int m, n, x, expected;
  } cases[] = {
      {true, 9, 1, 9900, 10},       {true, 90, 1, 9900, 100},     {true, 900, 1, 9900, 1000},
      {true, 1000, 1, 9900, 2000},  {true, 9000, 1, 9900, 9900},  {true, 9900, 1, 9900, 1},
      {false, 1, 1, 9900, 9900},    {false, 2000, 1, 9900, 1000}, {true, 10000, 10000, 50000, 20000},
      {true, 50000, 10000, 50000, 10000}, {false, 20000, 10000, 50000, 10000}, {true, 1500, 1, 20000, 6500},
      {true, 10000, 1, 100000, 20000},    {true, 1000, 1, 200000, 2000},       {true, 20000, 1, 200000, 120000},
      {false, 10000, 5000, 20000, 5000},  {false, 100, 1, 9900, 90},           {true, 1000, 1, 1500, 1500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.up ? MultipleUp(c.m, c.n, c.x) : MultipleDown(c.m, c.n, c.x), c.expected)
        << (c.up ? "up" : "down") << " from " << c.m << " in " << c.n << ".." << c.x;
}

TEST(FrameRules, SixShotsInThirtyFiveSteps) {
  FirePacer pacer;
  int shots = 0;
  for (std::uint32_t frame = 1; frame <= 35; ++frame)
    if (pacer.Due(frame)) {
      pacer.Fired(frame);
      ++shots;
    }
  EXPECT_EQ(shots, 6);
  // And so on over a long run: 600 shots in 3500 steps.
  for (std::uint32_t frame = 36; frame <= 3500; ++frame)
    if (pacer.Due(frame)) {
      pacer.Fired(frame);
      ++shots;
    }
  // No fixed whole gap gives this count: a shot every 6 steps makes 584, every 5 makes 700.
  EXPECT_EQ(shots, 600);
}

TEST(FrameRules, HeldKeysRepeatAfter160ms) {
  KeyRepeat left;
  EXPECT_TRUE(left.Step(true, true, 1000));
  // Times count from the press at 1000: 1160 is still too early and 1161 repeats. After a release,
  // a new press counts at once.
  EXPECT_FALSE(left.Step(false, true, 1100));
  EXPECT_FALSE(left.Step(false, true, 1160));
  EXPECT_TRUE(left.Step(false, true, 1161));
  EXPECT_FALSE(left.Step(false, false, 1200));
  EXPECT_TRUE(left.Step(true, true, 1201));
}

TEST(FrameRules, IdleLeave) {
  EXPECT_FALSE(IdleLeaves(2121));
  EXPECT_TRUE(IdleLeaves(2122));
}

}  // namespace
