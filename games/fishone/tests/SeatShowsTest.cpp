#include <gtest/gtest.h>

#include <cmath>

#include "CBingoView.h"
#include "CCoinManager.h"
#include "CJettonView.h"

TEST(Coins, CountBands) {
  struct Case {
    std::int64_t score;
    int coins;
  } cases[] = {{-1, 0},      {0, 2},       {99, 2},      {100, 3},        {999, 3},  {9999, 4},
               {10000, 5},   {99999, 5},   {100000, 6},  {110000, 7},     {320000, 28}, {1000000, 28},
               {INT64_MAX, 28}};
  for (const Case& c : cases) EXPECT_EQ(CoinCount(c.score), c.coins) << c.score;
}

TEST(Coins, RowLayoutAndFlight) {
  CCoinManager coins(nullptr);
  // No coin resource: rows of zero spacing, still one path per coin.
  coins.AddCoins(20, {100, 100, 0}, {100, 100}, 0, 110000);
  ASSERT_EQ(coins.Coins().size(), 7u);
  // A coin starting on its target rests 0.7 s, then ends.
  int steps = 0;
  while (!coins.Coins().empty() && steps < 100) {
    coins.Update(1 / 30.f);
    ++steps;
  }
  EXPECT_NEAR(steps, 21, 1);  // past 0.7 s, as the float steps add up
}

TEST(Coins, BurstUsesTheRandomSource) {
  std::vector<std::pair<float, float>> asked;
  CCoinManager coins([&](float a, float b) {
    asked.push_back({a, b});
    return a;
  });
  coins.AddCoins(3, {500, 400, 0.5f}, {800, 850}, 3, 50);
  ASSERT_EQ(coins.Coins().size(), 2u);
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[1], std::make_pair(65.f, 140.f));
  const CCoin& c = *coins.Coins()[0];
  EXPECT_NEAR(c.path.front().x, 565, 1e-3);  // angle 0, radius 65
  EXPECT_NEAR(c.path.back().x, 800, 1e-3);
  EXPECT_FLOAT_EQ(c.rotation, 0.5f);
  // Growing: half size at the fish point.
  float x, y, g;
  ASSERT_TRUE(c.GetDrawPoint(1, 1, x, y, g));
  EXPECT_NEAR(x, 500, 1e-3);
  EXPECT_FLOAT_EQ(g, 0.5f);
  // Flying: one path point per step after 0.7 s.
  int before = 0;
  while (coins.Coins()[0]->pathIndex == 0) {
    coins.Update(1 / 30.f);
    ++before;
  }
  EXPECT_NEAR(before, 21, 1);
  coins.Update(1 / 30.f);
  EXPECT_EQ(coins.Coins()[0]->pathIndex, 2);
}

TEST(Jettons, Heights) {
  std::uint32_t now = 1000;
  CJettonView view([&] { return now; });
  struct Case {
    std::int64_t score;
    int chips;
  } firsts[] = {{5000, 1}, {250000, 25}, {1000000, 62}, {10000LL * 1000, 62}};
  for (const Case& c : firsts) {
    view.ClearSeat(0);
    EXPECT_EQ(view.GetChipHeight(0, c.score), c.chips) << c.score;
  }
  view.ClearSeat(1);
  view.AddJetton(1, 400000);
  view.AddJetton(1, 200000);
  EXPECT_EQ(view.Queue(1)[1].target, 20);
  view.AddJetton(1, 1);
  EXPECT_EQ(view.Queue(1)[2].target, 1);
  view.AddJetton(7, 100);  // no such chair
  view.AddJetton(2, 0);    // nothing won
  EXPECT_TRUE(view.Queue(2).empty());
  // Scores beyond 32 bits scale without overflow.
  view.AddJetton(3, 4'000'000'000'000LL);
  view.AddJetton(3, 2'000'000'000'000LL);
  EXPECT_EQ(view.Queue(3)[1].target, 31);
}

TEST(Jettons, BiggerStackRescalesAndFourPushOut) {
  std::uint32_t now = 1000;
  CJettonView view([&] { return now; });
  view.AddJetton(0, 620000);
  for (int i = 0; i < 70; ++i) view.Update(1 / 30.f);
  EXPECT_EQ(view.Queue(0)[0].height, 62);
  // A bigger second stack: the first dips to its rescaled height and grows back.
  view.AddJetton(0, 1240000);
  EXPECT_EQ(view.Queue(0)[1].target, 62);
  EXPECT_EQ(view.Queue(0)[0].height, 31);
  EXPECT_EQ(view.Queue(0)[0].target, 62);
  for (int i = 0; i < 40; ++i) view.Update(1 / 30.f);
  EXPECT_EQ(view.Queue(0)[0].height, 62);
  view.AddJetton(0, 310000);
  EXPECT_EQ(view.Queue(0)[2].target, 15);
  EXPECT_EQ(view.Queue(0)[0].colour, 0);
  EXPECT_EQ(view.Queue(0)[1].colour, 1);
  EXPECT_EQ(view.Queue(0)[2].colour, 0);
  view.AddJetton(0, 100000);  // the fourth pushes the first out
  ASSERT_EQ(view.Queue(0).size(), 3u);
  EXPECT_EQ(view.Leaving(0).score, 620000);
  EXPECT_TRUE(view.Queue(0)[0].sliding);
  EXPECT_EQ(view.Queue(0)[0].frontSince, now);
  // Without resources the slots coincide: the slide ends at once.
  view.Update(1 / 30.f);
  EXPECT_FALSE(view.Queue(0)[0].sliding);
  now += 1001;
  view.Update(1 / 30.f);
  EXPECT_EQ(view.Leaving(0).score, 0);
  // The front stays 4 s, then leaves.
  now += 3000;
  view.Update(1 / 30.f);
  EXPECT_EQ(view.Queue(0).size(), 2u);
  EXPECT_EQ(view.Leaving(0).score, 1240000);
}

TEST(Bingo, ShowAddAndFade) {
  int sounds = 0;
  CBingoView bingo([](std::uint16_t) { return SeatPoint{100, 800}; }, [&](int e) { sounds += e == 5; });
  bingo.ShowBingo(0, 20, 0);
  bingo.ShowBingo(0, 20, -5);
  bingo.ShowBingo(6, 20, 100);
  EXPECT_EQ(sounds, 0);
  EXPECT_EQ(bingo.Seat(0).score, 0);
  bingo.AddBingo(1, 20, 1000);
  EXPECT_EQ(sounds, 1);
  for (int i = 0; i < 160; ++i) bingo.Update(1 / 30.f);  // past 5 s: fading
  EXPECT_LT(bingo.Seat(1).alpha, 255);
  bingo.AddBingo(1, 20, 500);
  EXPECT_EQ(bingo.Seat(1).score, 1500);
  EXPECT_EQ(bingo.Seat(1).alpha, 255);
  EXPECT_EQ(sounds, 1);
  bingo.Update(1 / 30.f);
  EXPECT_EQ(bingo.Seat(1).alpha, 245);
  int steps = 1;
  while (bingo.Seat(1).score != 0) {
    bingo.Update(1 / 30.f);
    ++steps;
  }
  EXPECT_EQ(steps, 25);
  // Another kind replaces the display.
  bingo.AddBingo(2, 20, 100);
  bingo.AddBingo(2, 24, 300);
  EXPECT_EQ(bingo.Seat(2).score, 300);
  EXPECT_EQ(bingo.Seat(2).kind, 24);
  EXPECT_EQ(sounds, 3);
  // Scores past 32 bits stay whole.
  bingo.ShowBingo(3, 20, 1LL << 32);
  EXPECT_EQ(bingo.Seat(3).score, 1LL << 32);
  EXPECT_FLOAT_EQ(CBingoView::DigitScale(7, 1), 6.0f / 7);
  EXPECT_FLOAT_EQ(CBingoView::DigitScale(6, 1), 1);
  SeatPoint p = bingo.GetPlatePoint(0, 1);
  EXPECT_FLOAT_EQ(p.y, 820);
  p = bingo.GetPlatePoint(3, 1);
  EXPECT_FLOAT_EQ(p.y, 780);
}
