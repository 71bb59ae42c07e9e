// The HUD's text and number rules.
#include <gtest/gtest.h>

#include <cmath>

#include "HudTexts.h"

namespace {

TEST(HudTexts, RoomTitleTakesThePartInParentheses) {
  struct Case {
    std::u16string name, shown;
  } cases[] = {
      {u"深海\uFF08欢乐场\uFF09", u"欢乐场"},           // full-width after other text
      {u"\uFF08欢乐场\uFF09", u"\uFF08欢乐场\uFF09"},  // begins with the opening one: whole
      {u"Sea(Gold)", u"Gold"},                          // ASCII after other text
      {u"(Gold)", u"(Gold)"},
      {u"\uFF08A\uFF09x(B)", u"B"},                     // full-width pair leads: the ASCII one counts
      {u"海\uFF08A\uFF09(B)", u"A"},                    // full-width wins over ASCII
      {u"Sea(Gold", u"Sea(Gold"},                       // never closed
      {u"Sea)x(", u"Sea)x("},                           // closed only before it opens
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(RoomTitle(c.name), c.shown);
}

TEST(HudTexts, IdleWarningCountsNineDownToZero) {
  struct Case {
    std::uint32_t ms;
    int seconds;
  } cases[] = {{0, -1}, {60000, -1}, {60001, 9}, {61000, 9}, {61001, 8}, {65500, 4}, {69999, 0}, {70000, -1}};
  for (const Case& c : cases) EXPECT_EQ(IdleCountdown(c.ms), c.seconds) << c.ms;
}

TEST(HudTexts, DigitRowsRunBackFromTheLastDigitAndShrinkPastFourteen) {
  EXPECT_EQ(DecimalDigits(0), 1);
  EXPECT_EQ(DecimalDigits(999999999999999), 15);
  EXPECT_FLOAT_EQ(DigitRowScale(14, 1.5f), 1.5f);
  EXPECT_FLOAT_EQ(DigitRowScale(15, 1.5f), 1.4f);
  EXPECT_TRUE(PlaceDigits(-1, 0, 0, 0, 10, true).empty());

  const auto score = PlaceDigits(123, 500, 20, 0, 10, true);
  ASSERT_EQ(score.size(), 3u);
  EXPECT_EQ(score[0].digit, 3);
  EXPECT_FLOAT_EQ(score[0].x, 500);
  EXPECT_EQ(score[2].digit, 1);
  EXPECT_FLOAT_EQ(score[2].x, 480);

  const auto centred = PlaceDigits(45, 590, 450, 0, 20, false);
  ASSERT_EQ(centred.size(), 2u);
  EXPECT_FLOAT_EQ(centred[0].x, 600);
  EXPECT_FLOAT_EQ(centred[1].x, 580);
  EXPECT_FLOAT_EQ(centred[1].y, 450);

  // Along a quarter turn the row runs up the screen.
  const auto turned = PlaceDigits(10, 0, 100, 3.14159265f / 2, 10, true);
  EXPECT_NEAR(turned[1].x, 0, 1e-4);
  EXPECT_NEAR(turned[1].y, 90, 1e-4);

  // A 15-digit score takes 14/15 of the width per digit.
  const float step = 40 * DigitRowScale(15, 1.0f);
  const auto wide = PlaceDigits(123456789012345, 500, 0, 0, step, true);
  ASSERT_EQ(wide.size(), 15u);
  EXPECT_NEAR(wide[0].x - wide[14].x, 14 * 40 * 14.0f / 15.0f, 1e-3);
}

TEST(HudTexts, BannerLettersBobOppositeWays) {
  for (float t : {0.0f, 1.3f, 7.5f})
    for (int i = 0; i < 12; ++i) EXPECT_LE(std::fabs(BannerBob(t, i)), 15.0f);
  // Same phase, opposite signs for even and odd letters.
  EXPECT_FLOAT_EQ(BannerBob(0, 1), 15 * std::sin(3.14159265f / 4 * 3.14159265f / 4));
  EXPECT_LT(BannerBob(0, 2), 0.0f);
}

}  // namespace
