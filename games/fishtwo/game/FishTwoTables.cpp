/*
 * Builds the constant seat data and the rules that sort fish kinds and cannon multiples.
 * MakeLayout joins literal points with the score digit points worked out by DigitsBeside,
 * SeatLayout keeps the one result, and FishTwoCannonTable copies it with the seat sides into the
 * form the cannons take. Points are in design units, so users multiply them by the screen scale.
 */
#include "FishTwoTables.h"

#include "CCannonManager.h"

namespace {

constexpr float kPi = 3.14159265f;

// The score digits sit 70 units from the score box, away from the screen's middle.
SeatPoint DigitsBeside(int chair, SeatPoint box) {
  // Chairs 0 to 2 sit along the top, 3 on the right, 4 to 6 along the bottom and 7 on the left.
  // Chair 0's box at (117, 69) puts its digits at (47, 69).
  if (chair <= 2) return {box.x - 70, box.y};
  if (chair == 3) return {box.x, box.y - 70};
  if (chair <= 6) return {box.x + 70, box.y};
  return {box.x, box.y + 70};
}

std::array<SeatLayoutRow, kFishTwoChairs> MakeLayout() {
  struct Base {
    float angle;
    SeatPoint seat, pivot, box, multiple, ion;
  } base[kFishTwoChairs] = {
      {kPi, {300, 80}, {300, 100}, {117, 69}, {303, 65}, {240, 200}},
      {kPi, {820, 80}, {820, 100}, {637, 69}, {823, 65}, {760, 200}},
      {kPi, {1325, 80}, {1325, 100}, {1142, 69}, {1328, 65}, {1265, 200}},
      {-kPi / 2, {1561, 450}, {1541, 450}, {1572, 267}, {1576, 453}, {1441, 390}},
      {0, {1302, 821}, {1302, 801}, {1485, 832}, {1299, 836}, {1362, 701}},
      {0, {780, 821}, {780, 801}, {963, 832}, {777, 836}, {840, 701}},
      {0, {275, 821}, {275, 801}, {458, 832}, {272, 836}, {335, 701}},
      {kPi / 2, {40, 450}, {60, 450}, {29, 633}, {25, 447}, {160, 510}},
  };
  std::array<SeatLayoutRow, kFishTwoChairs> rows{};
  for (int i = 0; i < kFishTwoChairs; ++i) {
    const Base& b = base[i];
    rows[i] = {b.angle, b.seat, b.pivot, b.box, DigitsBeside(i, b.box), b.multiple, b.ion};
  }
  return rows;
}

}  // namespace

FishClass FishClassOfKind(int kind) {
  if (kind == 20) return FishClass::Zephrin;
  if (kind == 23) return FishClass::Fish24;
  if (kind >= 24 && kind <= 26) return FishClass::San;
  if (kind >= 27 && kind <= 29) return FishClass::Si;
  if (kind >= 30 && kind <= 39) return FishClass::King;
  if (kind == 41 || kind == 42) return FishClass::CS;
  // Kinds 40 and 43 end here, and so does a number outside the range: the caller checks the kind
  // first.
  return FishClass::Plain;
}

int CannonLevelOfMultiple(long multiple) {
  if (multiple < 100) return 0;
  if (multiple < 1000) return 1;
  if (multiple < 5000) return 2;
  return 3;
}

const std::array<SeatLayoutRow, kFishTwoChairs>& SeatLayout() {
  // Built on the first call and kept, so the returned reference stays good.
  static const std::array<SeatLayoutRow, kFishTwoChairs> rows = MakeLayout();
  return rows;
}

CannonTable FishTwoCannonTable() {
  const std::vector<SeatSide> sides = FishTwoSeatSides();
  CannonTable table;
  table.startMultiple = 1000;
  table.startAtSeatAngle = true;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kFishTwoChairs); ++i) {
    const SeatLayoutRow& r = SeatLayout()[i];
    table.seats.push_back({r.angle, sides[i], r.seat, r.pivot, r.scoreBox, r.scoreDigits, r.multipleDigits, r.ionCard});
  }
  return table;
}
