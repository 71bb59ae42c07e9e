// Fish game two's fixed tables: what each fish kind is and does, and the eight seats.
// Constant data and pure rules; any thread.
#pragma once

#include <array>
#include <cstddef>

#include "FishTwoRecords.h"
#include "FishTwoSeats.h"
#include "SeatTable.h"

// The class a kind's fish is made as.
enum class FishClass { Plain, Zephrin, Fish24, San, Si, King, CS };
FishClass FishClassOfKind(int kind);

// How a special fish's area catch picks the other fish; Bounded takes only fish whose
// value 0 is at most the configuration's bound.
enum class AreaCatch { None, Bomb, WholeScreen, SameBase, Bounded };
struct AreaCatchRule {
  AreaCatch how;
  std::size_t cap;  // ids in one record at most
};
inline AreaCatchRule AreaCatchRuleOfKind(int kind) {
  if (kind == 22) return {AreaCatch::Bomb, 300};
  if (kind == 23) return {AreaCatch::WholeScreen, 300};
  if (kind >= 30 && kind <= 39) return {AreaCatch::SameBase, 300};
  if (kind == 20 || (kind >= 40 && kind <= 42)) return {AreaCatch::Bounded, 30};
  return {AreaCatch::None, 0};
}

inline bool ValidFishKind(long kind) { return kind >= 0 && kind < kFishTwoKinds; }
inline bool ValidChair(long chair) { return chair >= 0 && chair < kFishTwoChairs; }
// Kinds a lock may hold: above 14, kind 43 never.
inline bool LockableKind(int kind) { return kind > 14 && kind < kFishTwoKinds && kind != 43; }
// Kinds whose catch is shown on the bingo plate.
inline bool BingoKind(int kind) {
  return (kind >= 17 && kind <= 20) || (kind >= 24 && kind <= 29) || (kind >= 40 && kind <= 42);
}
// Kinds whose coins burst rather than stand in rows.
inline bool CoinBurstKind(int kind) { return kind < 14 || kind == 43; }
// Kinds whose catch group waits for the lightning chain.
inline bool ChainedCatchKind(int kind) { return kind == 22 || (kind >= 30 && kind <= 39); }
// The cannon level of a multiple: below 100 0, below 1000 1, below 5000 2, else 3.
int CannonLevelOfMultiple(long multiple);

// The eight seats on the 1601 x 900 design screen.
struct SeatLayoutRow {
  float angle;
  SeatPoint seat, pivot, scoreBox, scoreDigits, multipleDigits, ionCard;
};
const std::array<SeatLayoutRow, kFishTwoChairs>& SeatLayout();
// The eight cannons over that layout: start multiple 1000, each looking along its seat.
struct CannonTable;
CannonTable FishTwoCannonTable();
// The view is flipped when the own chair sits at the top (0 to 2).
inline bool FlippedForChair(int chair) { return chair >= 0 && chair <= 2; }
