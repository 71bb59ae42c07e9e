/*
 * Runs CCannonManager on the table from FishOneCannonTable() and reads the results back through
 * its getters, with no picture or server involved. Time moves only by hand, through Update() steps
 * or through the clock handed to Attach(). Seats are numbered 0 to 5, and chairs outside that
 * range are checked as well.
 */
#include <gtest/gtest.h>

#include "CCannonManager.h"
#include "SeatLayout.h"

TEST(Cannons, RecoilFlameAndDigits) {
  CCannonManager cannons{FishOneCannonTable()};
  cannons.SetCannonTypeRecoil(2, 5);
  EXPECT_EQ(cannons.GetCannonType(2), 5);
  struct Step {
    int recoil;
    float pull;
    std::uint32_t alpha;
  } steps[] = {{4, 14.4f, 50}, {3, 10.8f, 255}, {2, 7.2f, 204}, {1, 3.6f, 153}, {0, 0, 102}};
  for (const Step& s : steps) {
    // Update comes before the checks because each step takes off one unit of recoil: the 5 set
    // above reads 4 in the first row, and 4 * 3.6 gives the pull of 14.4.
    cannons.Update(1 / 30.f, false);
    EXPECT_EQ(cannons.GetRecoil(2), s.recoil);
    EXPECT_FLOAT_EQ(CCannonManager::RecoilPull(s.recoil), s.pull);
    if (s.recoil > 0) {
      EXPECT_EQ(CCannonManager::FlameAlpha(s.recoil), s.alpha) << s.recoil;
    }
  }
  int digits[20];
  EXPECT_EQ(CCannonManager::Digits(-1, digits), 0);
  ASSERT_EQ(CCannonManager::Digits(0, digits), 1);
  EXPECT_EQ(digits[0], 0);
  // Digits are stored lowest first, so 12345678 puts its last digit, 8, at index 0.
  ASSERT_EQ(CCannonManager::Digits(12345678, digits), 8);
  EXPECT_EQ(digits[0], 8);
  EXPECT_EQ(CCannonManager::Digits(1LL << 40, digits), 13);
  // Eight digits are squeezed into the room of seven, and up to seven keep their full size.
  EXPECT_FLOAT_EQ(CCannonManager::ScoreDigitScale(8, 1), 7.0f / 8);
  EXPECT_FLOAT_EQ(CCannonManager::ScoreDigitScale(7, 1), 1);
}

TEST(Cannons, SeatsScoresAndVisibility) {
  // Captured by reference below, so assigning to it later moves the manager's clock.
  std::uint32_t now = 1000;
  CCannonManager cannons{FishOneCannonTable()};
  cannons.Attach(nullptr, [&] { return now; });
  cannons.AddSeatScore(1, 100);
  cannons.AddSeatScore(1, 100);
  EXPECT_EQ(cannons.GetSeatScore(1), 200);
  // Chairs from the server beyond the table change and read nothing.
  cannons.AddSeatScore(6, 5);
  cannons.SetCannonTypeRecoil(7, 1);
  cannons.SetCannonState(9, 3);
  EXPECT_EQ(cannons.GetSeatScore(6), 0);
  EXPECT_EQ(cannons.GetCannonType(7), 1);
  EXPECT_EQ(cannons.GetSeatPoint(6), (SeatPoint{0, 0}));
  cannons.SetCannonType(0, 8);  // no such type
  EXPECT_EQ(cannons.GetCannonType(0), 2);
  cannons.SetOwnChair(3);
  cannons.SetSeatActive(3, true);
  cannons.SetSeatActive(4, true);
  // Until the deadline only the own chair is shown; reaching 3000 exactly is enough to show seat
  // 4.
  cannons.SetDeadline(3000);
  EXPECT_TRUE(cannons.IsSeatShown(3));
  EXPECT_FALSE(cannons.IsSeatShown(4));
  now = 3000;
  EXPECT_TRUE(cannons.IsSeatShown(4));
  cannons.SetSeatActive(4, false);
  EXPECT_FALSE(cannons.IsSeatShown(4));
  cannons.SetCannonState(3, 4);
  EXPECT_EQ(cannons.GetCannonState(3), 4);
}

TEST(Cannons, SixSeatTurnedViewAndDigitSteps) {
  const CCannonManager cannons{FishOneCannonTable()};
  EXPECT_EQ(cannons.Seats(), 6);
  // The turned view shifts seats by half the table: (i + 3) % 6.
  const int drawnFlipped[6] = {3, 4, 5, 0, 1, 2};
  const SeatPoint steps[6] = {{1, 0}, {1, 0}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(cannons.DrawnSeat(i, false), i);
    EXPECT_EQ(cannons.DrawnSeat(i, true), drawnFlipped[i]) << i;
    EXPECT_EQ(cannons.DigitStep(i), steps[i]) << i;
  }
  EXPECT_EQ(cannons.DrawnSeat(6, true), 0);
  EXPECT_EQ(cannons.GetCannonMultiple(0), 1);
  EXPECT_FLOAT_EQ(cannons.GetCannonAngle(2), 0);
}
