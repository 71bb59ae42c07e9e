// How the table's robot picks a legal move: win at once, else stop the opponent's five, else
// lengthen its own best line next to the stones already played. Pure: any thread.
#pragma once

#include "CGameLogic.h"

class CRobotBrain {
 public:
  // False only when the board is full.
  static bool ChooseMove(const CGameLogic& logic, BYTE cbColor, BYTE& x, BYTE& y);

 private:
  // Length of the longest line of `color` through (x, y) if a stone of it were put there.
  static int LineThrough(const CGameLogic& logic, BYTE x, BYTE y, BYTE color);
};
