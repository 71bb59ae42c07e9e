// Fish game two's eight seats as the displays see them: seats 0 to 2 along the top edge,
// 3 on the right, 4 to 6 along the bottom, 7 on the left; the turned view's seat and
// angle rules. Design units of the 1601 x 900 screen. Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "PathGeometry.h"

inline constexpr int kFishTwoSeats = 8;

struct FishTwoSeatRow {
  float chipX, chipY;    // the first chip stack
  float lockX, lockY;    // where the lock line starts
  float badgeX, badgeY;  // the lock badge
  float rotation;
};

inline constexpr std::array<FishTwoSeatRow, kFishTwoSeats> kFishTwoSeatRows = {{
    {420, 45, 300, 100, 360, 200, kPi},
    {940, 45, 820, 100, 880, 200, kPi},
    {1445, 45, 1325, 100, 1385, 200, kPi},
    {1596, 570, 1541, 450, 1441, 510, -kPi / 2},
    {1182, 856, 1302, 801, 1242, 701, 0},
    {660, 856, 780, 801, 720, 701, 0},
    {155, 856, 275, 801, 215, 701, 0},
    {5, 330, 60, 450, 160, 390, kPi / 2},
}};

// The seat a chair is drawn at in the view turned by half a turn; 0 for chairs outside.
inline int GetMirrorChair(int chair) { return chair >= 0 && chair < kFishTwoSeats ? (chair + 4) % 8 : 0; }

inline float RotateHalfTurn(float angle) { return angle > 0 ? angle - kPi : angle + kPi; }

#include <vector>

#include "CJettonView.h"

// The edge each chair sits at.
inline std::vector<SeatSide> FishTwoSeatSides() {
  return {SeatSide::Top,    SeatSide::Top,    SeatSide::Top,    SeatSide::Right,
          SeatSide::Bottom, SeatSide::Bottom, SeatSide::Bottom, SeatSide::Left};
}

// The chip stacks' seat table.
inline JettonLayout FishTwoJettonLayout() {
  JettonLayout layout;
  const std::vector<SeatSide> sides = FishTwoSeatSides();
  for (int i = 0; i < kFishTwoSeats; ++i)
    layout.seats.push_back({kFishTwoSeatRows[static_cast<std::size_t>(i)].chipX,
                            kFishTwoSeatRows[static_cast<std::size_t>(i)].chipY, sides[static_cast<std::size_t>(i)]});
  return layout;
}
