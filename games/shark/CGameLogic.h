// The shark table's rules that client and server share: area multiples, the ring's
// cells and what each result kind pays. No state; any thread.
#pragma once

#include <cstring>

#include "CMD_Shark.h"

class CGameLogic {
 public:
  // The multiple of `area` at out[area] (all others 0); false, out untouched, unless count is 1.
  static bool GetWinMultiples(BYTE area, BYTE count, BYTE out[AREA_SLOTS]) {
    if (count != 1) return false;
    std::memset(out, 0, AREA_SLOTS);
    if (area >= 1 && area <= AREA_COUNT) out[area] = kMultiples[area];
    return true;
  }
  static BYTE AreaMultiple(BYTE area) { return area >= 1 && area <= AREA_COUNT ? kMultiples[area] : 0; }

  // The result kind of a ring cell (taken modulo 28).
  static BYTE CellKind(unsigned cell) { return kCellKinds[cell % RING_CELLS]; }

  // What one coin on each area returns for a result kind (0: the bet is lost).
  static void PayMultiples(BYTE kind, BYTE out[AREA_SLOTS]) {
    std::memset(out, 0, AREA_SLOTS);
    if (kind == 1 || kind == 13) {
      out[1] = kMultiples[1];
    } else if (kind == 2 || kind == 3) {
      out[kind] = kMultiples[kind];
    } else if (kind >= 4 && kind <= 11) {
      out[kind] = kMultiples[kind];
      out[kind % 2 == 0 ? 2 : 3] = kMultiples[2];  // birds are even kinds, beasts odd
    } else if (kind == 12) {
      for (BYTE a = 1; a <= AREA_COUNT; ++a) out[a] = kMultiples[a];
    }
  }

  // A player's result for a result kind: what the winning areas return less all bets.
  static SCORE PlayerResult(BYTE kind, const SCORE bets[AREA_SLOTS]) {
    BYTE pay[AREA_SLOTS];
    PayMultiples(kind, pay);
    SCORE result = 0;
    for (BYTE a = 1; a <= AREA_COUNT; ++a) {
      if (pay[a] > 0)
        result += bets[a] * (pay[a] - 1);
      else
        result -= bets[a];
    }
    return result;
  }

 private:
  static constexpr BYTE kMultiples[AREA_SLOTS] = {0, 24, 2, 2, 6, 6, 8, 8, 8, 8, 12, 12};
  static constexpr BYTE kCellKinds[RING_CELLS] = {0,  4,  4,  4, 4, 10, 10, 1, 11, 11, 5, 5, 5, 5,
                                                  12, 9, 9, 9, 7, 7,  7,  13, 8, 8,  8, 6, 6, 6};
};
