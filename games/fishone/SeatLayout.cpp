/*
 * Places everything around a cannon from one point and one angle per seat, so a seat is moved by
 * changing kSeatPoints alone. The tables build on each other and must stay below the ones they are
 * derived from. FishOneCannonTable gathers most of them into one record per seat.
 */
#include "SeatLayout.h"

#include "CCannonManager.h"

namespace seat {
namespace {
constexpr float kPi = 3.14159265f;
}
const Table kSeatPoints{{{533, 80}, {1067, 80}, {1561, 450}, {1067, 821}, {533, 821}, {40, 450}}};
const std::array<float, 6> kSeatAngles{kPi, kPi, -kPi / 2, 0, 0, kPi / 2};
const Table kCannonPivot = DeriveSeatTable(kSeatPoints, kSeatAngles, 0, -20);
const Table kMultipleNumber = DeriveSeatTable(kSeatPoints, kSeatAngles, -3, 15);
const Table kIonCard = DeriveSeatTable(kSeatPoints, kSeatAngles, 60, -120);
const Table kScoreBox = DeriveSeatTable(kSeatPoints, kSeatAngles, 183, 11);
// Derived from the score box, not from the seat, so the digits follow when the box is moved.
const Table kScoreDigits = DeriveSeatTable(kScoreBox, kSeatAngles, 70, 0);
const Table kLockMark = DeriveSeatTable(kSeatPoints, kSeatAngles, -60, -120);
const Table kChipStack = DeriveSeatTable(kSeatPoints, kSeatAngles, -120, 35);
}  // namespace seat

CannonTable FishOneCannonTable() {
  using namespace seat;
  constexpr SeatSide kSides[6] = {SeatSide::Top,    SeatSide::Top,    SeatSide::Right,
                                  SeatSide::Bottom, SeatSide::Bottom, SeatSide::Left};
  CannonTable table;
  // The values are matched by position, and several share one type, so a swapped pair would still
  // compile.
  for (std::size_t i = 0; i < 6; ++i)
    table.seats.push_back({kSeatAngles[i], kSides[i], kSeatPoints[i], kCannonPivot[i], kScoreBox[i], kScoreDigits[i],
                           kMultipleNumber[i], kIonCard[i]});
  return table;
}
