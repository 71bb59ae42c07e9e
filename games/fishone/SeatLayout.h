// The six seats of fish game one on the 1601 x 900 design screen and the tables placed
// from them. Constant data.
#pragma once

#include <array>

#include "SeatTable.h"

struct CannonTable;

namespace seat {
using Table = std::array<SeatPoint, 6>;
extern const Table kSeatPoints;
extern const std::array<float, 6> kSeatAngles;
extern const Table kCannonPivot;
extern const Table kMultipleNumber;
extern const Table kIonCard;
extern const Table kScoreBox;
extern const Table kScoreDigits;
extern const Table kLockMark;
extern const Table kChipStack;
}  // namespace seat

// The six cannons: each seat's points, start multiple 1, all looking along angle 0.
CannonTable FishOneCannonTable();
