// The rule of the ring: which area a result cell makes win, and how much it
// pays. No state; any thread.
#pragma once

#include "BeastsProtocol.h"

class CGameLogic {
 public:
  // Area 1 to 8 of a ring cell 1 to 16; 0 for any other value.
  static BYTE GetCellArea(BYTE cell);
  // Paying multiple of an area: 20 for the great beasts 1 to 4, 5 for 5 to 8, 0 otherwise.
  static BYTE GetAreaMultiple(BYTE area);
  // Name of an area 1 to 8 ("" otherwise).
  static const WCHAR* GetAreaName(BYTE area);
  // Name of a cell 1 to 16: its area's name ("" otherwise).
  static const WCHAR* GetCellName(BYTE cell) { return GetAreaName(GetCellArea(cell)); }
  // Cells 1, 5, 9 and 13 show a great beast.
  static bool IsGreatBeastCell(BYTE cell);

  // With must-be-1 not 1: false and nothing written. Otherwise the eight bytes
  // (index 0 = area 1) get the cell's winning multiple; true.
  bool GetWinMultiples(BYTE cell, BYTE mustBeOne, BYTE multiples[AREA_COUNT]) const;
};
