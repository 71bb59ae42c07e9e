// The timed dialogs' count-down stepped tick by tick, the amounts in words and the stake check.
#include <gtest/gtest.h>

#include "CDialogCountdown.h"
#include "clock.h"

namespace {

// A timeout of 15 takes 16 ticks: fifteen show a number and the last one expires. The loop runs
// for 30 seconds so that a second expiry would be noticed.
TEST(DialogCountdown, LivesForTimeoutPlusOneTicksAndRunsOutOnce) {
  win32::ManualClock clock;
  CDialogCountdown request(u"用户请求 -- %ld 秒", 15);
  request.Start();
  std::u16string title;
  int shown = 0, expired = 0;
  std::u16string first, last;
  std::uint64_t lastTick = clock.TickMs();
  // The dialog's 1000 ms timer, driven from a stepped clock.
  for (int second = 0; second < 30; ++second) {
    clock.Advance(1000);
    ASSERT_EQ(clock.TickMs() - lastTick, 1000u);
    lastTick = clock.TickMs();
    // The same guard as in OnCountdownTick. Tick keeps returning false after the end, so without
    // it expired would go on rising.
    if (!request.IsRunning()) continue;
    if (request.Tick(title)) {
      if (shown++ == 0) first = title;
      last = title;
    } else {
      ++expired;
    }
  }
  EXPECT_EQ(shown, 15);
  EXPECT_EQ(expired, 1);
  EXPECT_EQ(first, u"用户请求 -- 15 秒");
  EXPECT_EQ(last, u"用户请求 -- 1 秒");
  EXPECT_FALSE(request.Tick(title));

  CDialogCountdown stake(u"提交 %u s", 30);
  stake.Start();
  ASSERT_TRUE(stake.Tick(title));
  EXPECT_EQ(title, u"提交 30 s");
  // With a timeout of 0 the first tick already expires and no number is shown.
  stake.SetTimeout(0);
  stake.Start();
  EXPECT_FALSE(stake.Tick(title));
}

// Digits are grouped by 10^8 and 10^4, so 123456789 splits into 1, 2345 and 6789. An empty group
// is left out, as in 100000001, and zero or a negative amount gives no text.
TEST(DialogCountdown, AmountsInWords) {
  const struct {
    SCORE v;
    const char16_t* words;
  } cases[] = {{123456789, u"1亿2345万6789"}, {50000, u"5万"}, {0, u""}, {100000000, u"1亿"},
               {100000001, u"1亿1"}, {9999, u"9999"}, {-5, u""}};
  for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.v), c.words) << c.v;
}

// Both bounds are inclusive. Twenty digits must be refused rather than wrap into range, and "500x"
// counts as 500 because reading stops at the first non-digit.
TEST(DialogCountdown, StakeLimitBounds) {
  const struct {
    const char16_t* text;
    bool ok;
    bool empty;
    SCORE v;
  } cases[] = {{u"200", true, false, 200},       {u"200000000", true, false, 200000000},
               {u"199", false, false, 0},        {u"200000001", false, false, 0},
               {u"", false, true, 0},            {u"abc", false, false, 0},
               {u"-300", false, false, 0},       {u"99999999999999999999", false, false, 0},
               {u"500x", true, false, 500}};
  for (const auto& c : cases) {
    SCORE v = 0;
    bool empty = false;
    EXPECT_EQ(ParseStakeLimit(c.text, v, empty), c.ok) << std::string(c.text, c.text + 3);
    EXPECT_EQ(empty, c.empty);
    // The value is compared only on success; a refusal promises nothing about it here.
    if (c.ok) {
      EXPECT_EQ(v, c.v);
    }
  }
}

}  // namespace
