/*
 * Turns a result cell into its winning area and that area's multiple by lookup, without any state.
 */
#include "CGameLogic.h"

namespace {

// Slot 0 is a filler, so the cell number is the index. Areas 1 to 4 own one cell each, areas 5 to
// 8 three each.
constexpr BYTE kCellArea[CELL_COUNT + 1] = {0, 1, 6, 8, 7, 2, 8, 7, 5, 4, 7, 5, 6, 3, 5, 8, 6};
constexpr const WCHAR* kAreaName[AREA_COUNT + 1] = {u"",       u"玄武",   u"青龙",   u"朱雀", u"白虎",
                                                    u"小乌龟", u"小白龙", u"小凤凰", u"小老虎"};

}  // namespace

BYTE CGameLogic::GetCellArea(BYTE cell) { return cell >= 1 && cell <= CELL_COUNT ? kCellArea[cell] : 0; }

BYTE CGameLogic::GetAreaMultiple(BYTE area) {
  if (area >= 1 && area <= 4) return 20;
  if (area >= 5 && area <= AREA_COUNT) return 5;
  return 0;
}

const WCHAR* CGameLogic::GetAreaName(BYTE area) { return area <= AREA_COUNT ? kAreaName[area] : u""; }

bool CGameLogic::IsGreatBeastCell(BYTE cell) { return cell == 1 || cell == 5 || cell == 9 || cell == 13; }

// Cell 9 is area 4, so multiples[3] becomes 20 and the rest stay 0; a cell outside 1 to 16 gives
// eight zeros and still true.
bool CGameLogic::GetWinMultiples(BYTE cell, BYTE mustBeOne, BYTE multiples[AREA_COUNT]) const {
  if (mustBeOne != 1) return false;
  for (int i = 0; i < AREA_COUNT; ++i) multiples[i] = 0;
  BYTE area = GetCellArea(cell);
  if (area != 0) multiples[area - 1] = GetAreaMultiple(area);
  return true;
}
