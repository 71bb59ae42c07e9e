// The eight cannons: start values, chairs outside the table, the turned view's seats,
// the flame, the digit rows and the aura directions.
#include <gtest/gtest.h>

#include "CCannonManager.h"
#include "FishTwoTables.h"

namespace {

// Chairs run from 0 to 7. Setters called with a chair beyond them must change nothing, and getters
// must answer with fixed fallback values instead of reading past the seats.
TEST(FishTwoCannons, StartValuesAndChairsOutside) {
  CCannonManager cannons{FishTwoCannonTable()};
  for (std::uint16_t chair = 0; chair < 8; ++chair) {
    EXPECT_FLOAT_EQ(cannons.GetCannonAngle(chair), SeatLayout()[chair].angle) << chair;
    EXPECT_EQ(cannons.GetCannonType(chair), 2) << chair;
    EXPECT_EQ(cannons.GetCannonMultiple(chair), 1000) << chair;
    EXPECT_EQ(cannons.GetSeatScore(chair), 0) << chair;
    EXPECT_FALSE(cannons.IsSeatActive(chair)) << chair;
  }
  // 8 is the first chair past the end, and 0xFFFF is the largest value a 16-bit chair can hold.
  for (std::uint16_t chair : {std::uint16_t{8}, std::uint16_t{0xFFFF}}) {
    cannons.SetCannonAngle(chair, 1.0f);
    cannons.SetCannonType(chair, 5);
    cannons.SetCannonTypeRecoil(chair, 5);
    cannons.SetCannonMultiple(chair, 7);
    cannons.SetSeatActive(chair, true);
    cannons.AddSeatScore(chair, 99);
    cannons.SetCannonState(chair, 3);
    // The fallback type is 1 while every seat starts with type 2, so the answer can come neither
    // from a real seat nor from the 5 just passed in.
    EXPECT_EQ(cannons.GetCannonType(chair), 1);
    EXPECT_EQ(cannons.GetSeatScore(chair), 0);
    EXPECT_EQ(cannons.GetSeatPoint(chair), (SeatPoint{0, 0}));
    EXPECT_EQ(cannons.GetMuzzlePoint(chair), (SeatPoint{0, 0}));
    EXPECT_EQ(cannons.GetAuraEmitter(chair), -1);
  }
  // Nothing outside reached a seat inside.
  for (std::uint16_t chair = 0; chair < 8; ++chair) {
    EXPECT_EQ(cannons.GetCannonType(chair), 2);
    EXPECT_FALSE(cannons.IsSeatActive(chair));
  }
  // This setter changes the type and also starts the recoil at 5; one Update then takes it down by
  // one step, to 4.
  cannons.SetCannonTypeRecoil(7, 6);
  EXPECT_EQ(cannons.GetCannonType(7), 6);
  EXPECT_EQ(cannons.GetRecoil(7), 5);
  cannons.Update(1.0f / 30, false);
  EXPECT_EQ(cannons.GetRecoil(7), 4);
  cannons.SetCannonType(7, 8);  // no such type
  // The refused type 8 leaves the 6 from before in place instead of clamping or resetting it.
  EXPECT_EQ(cannons.GetCannonType(7), 6);
  cannons.AddSeatScore(3, 40);
  cannons.AddSeatScore(3, 2);
  // Scores add up, 40 + 2, and do not replace each other; ClearSeatScore is what brings the seat
  // back to 0.
  EXPECT_EQ(cannons.GetSeatScore(3), 42);
  cannons.ClearSeatScore(3);
  EXPECT_EQ(cannons.GetSeatScore(3), 0);
}

TEST(FishTwoCannons, TurnedViewSeatsFlameAndAura) {
  // In the turned view a chair is drawn four seats further on, modulo eight: chair 1 at seat 5,
  // chair 6 at seat 2.
  const int drawnFlipped[8] = {4, 5, 6, 7, 0, 1, 2, 3};
  // Flames repeat after four types, so type 5 uses flame 1 just as type 1 does.
  const int flame[8] = {0, 1, 2, 3, 0, 1, 2, 3};
  // Where set is false, AuraDirection returns false and the angle it leaves behind is not
  // compared.
  struct Aura {
    bool set;
    float degrees;
  } aura[8] = {{true, 180}, {true, 180}, {true, 180}, {true, 90}, {false, 0}, {false, 0}, {false, 0}, {true, -90}};
  const CCannonManager cannons{FishTwoCannonTable()};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(cannons.DrawnSeat(i, false), i);
    EXPECT_EQ(cannons.DrawnSeat(i, true), drawnFlipped[i]) << i;
    EXPECT_EQ(CCannonManager::FlameOfType(i), flame[i]) << i;
    float degrees = 0;
    EXPECT_EQ(cannons.AuraDirection(i, degrees), aura[i].set) << i;
    if (aura[i].set) {
      EXPECT_FLOAT_EQ(degrees, aura[i].degrees) << i;
    }
  }
}

TEST(FishTwoCannons, PointsAndDigitRows) {
  CCannonManager cannons{FishTwoCannonTable()};
  // Unequal scales show that x and y are scaled apart: x doubles, so 3122 stands for 1561 at scale
  // 1, while y stays at 450. The scale goes back to 1 before the rows below, whose points are in
  // table units.
  cannons.SetScale(2, 1);
  EXPECT_EQ(cannons.GetCannonPosition(7), (SeatPoint{120, 450}));
  EXPECT_EQ(cannons.GetSeatPoint(3), (SeatPoint{3122, 450}));
  cannons.SetScale(1, 1);
  // Without pictures the muzzle is 60 units along the cannon.
  cannons.SetCannonAngle(4, 0);
  const SeatPoint muzzle = cannons.GetMuzzlePoint(4);
  EXPECT_FLOAT_EQ(muzzle.x, 1362);
  EXPECT_FLOAT_EQ(muzzle.y, 801);

  // A long score is squeezed into the room of seven full steps, 7 x 20 = 140 units: nine digits
  // get 140 / 9, about 15.6 each, and eight would get 17.5. Side seats run their digits along y,
  // the others along x, and the sign of the step gives the reading direction.
  struct Row {
    std::uint16_t chair;
    bool flipped;
    std::int64_t score;
    SeatPoint start, step;  // digit width 30: step 20, shrunk from 8 digits on
  } rows[] = {
      {7, false, 5, {29, 703}, {0, -20}},
      {3, false, 5, {1572, 197}, {0, 20}},
      {0, false, 5, {47, 69}, {20, 0}},
      {5, false, 5, {1033, 832}, {-20, 0}},
      {1, true, 5, {1033, 832}, {-20, 0}},   // chair 1 at seat 5's place
      {4, true, 5, {47, 69}, {20, 0}},       // chair 4 at seat 0's place
      {3, true, 5, {29, 703}, {0, -20}},     // chair 3 at seat 7's place
      {6, false, 123456789, {528, 832}, {-20.0f * 7 / 9, 0}},
  };
  for (const Row& r : rows) {
    // Chair 3 occurs twice in the table and AddSeatScore accumulates, so without clearing its
    // second row would show 10, with two digits instead of one.
    cannons.ClearSeatScore(r.chair);
    cannons.AddSeatScore(r.chair, r.score);
    const auto row = cannons.ScoreDigitRow(r.chair, r.flipped, 30, 1, 1);
    EXPECT_FLOAT_EQ(row.start.x, r.start.x) << r.chair << " " << r.flipped;
    EXPECT_FLOAT_EQ(row.start.y, r.start.y) << r.chair << " " << r.flipped;
    EXPECT_FLOAT_EQ(row.step.x, r.step.x) << r.chair << " " << r.flipped;
    EXPECT_FLOAT_EQ(row.step.y, r.step.y) << r.chair << " " << r.flipped;
  }
  // Multiple digits centred on their point: 1000 has four digits of step 20 (width 32).
  struct Multiple {
    // Four digits have three steps of 20 between them, 60 in all, so the first lies 30 before the
    // point, against the reading direction. Chair 0 starts at 303 - 30 = 273 and runs right; chair
    // 7 runs upwards and so starts 30 below its point, at 477. Chair 2 in the turned view takes
    // seat 6's place and runs left from 302.
    std::uint16_t chair;
    bool flipped;
    SeatPoint start, step;
  } multiples[] = {
      {0, false, {303 - 30, 65}, {20, 0}},
      {3, false, {1576, 453 - 30}, {0, 20}},
      {7, false, {25, 447 + 30}, {0, -20}},
      {2, true, {272 + 30, 836}, {-20, 0}},
  };
  // No row sets a multiple, so each chair still has its start value of 1000, which gives the four
  // digits.
  for (const Multiple& m : multiples) {
    const auto row = cannons.MultipleDigitRow(m.chair, m.flipped, 32, 1, 1);
    EXPECT_FLOAT_EQ(row.start.x, m.start.x) << m.chair;
    EXPECT_FLOAT_EQ(row.start.y, m.start.y) << m.chair;
    EXPECT_FLOAT_EQ(row.step.x, m.step.x) << m.chair;
    EXPECT_FLOAT_EQ(row.step.y, m.step.y) << m.chair;
  }
}

}  // namespace
