/*
 * Scores each empty cell as if a stone were put there and keeps the highest. ChooseMove asks
 * LineThrough twice per cell, once for each colour, so attack and defence are weighed together
 * without changing the board.
 */
#include "CRobotBrain.h"

#include <cstdlib>

int CRobotBrain::LineThrough(const CGameLogic& logic, BYTE x, BYTE y, BYTE color) {
  static constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, -1}, {1, 1}};
  int best = 1;
  for (const auto& d : kDirections) {
    int n = 1;
    for (int sign : {1, -1}) {
      // Plain ints, because a BYTE stepping below 0 would wrap to 255 and miss the lower bound
      // check.
      int cx = x, cy = y;
      for (;;) {
        cx += sign * d[0];
        cy += sign * d[1];
        if (cx < 0 || cy < 0 || cx >= GOMOKU_LINES || cy >= GOMOKU_LINES) break;
        if (logic.GetColor(BYTE(cx), BYTE(cy)) != color) break;
        ++n;
      }
    }
    if (n > best) best = n;
  }
  return best;
}

bool CRobotBrain::ChooseMove(const CGameLogic& logic, BYTE cbColor, BYTE& x, BYTE& y) {
  const BYTE other = cbColor == BLACK_CHESS ? WHITE_CHESS : BLACK_CHESS;
  const int centre = GOMOKU_LINES / 2;
  long bestScore = -1;
  for (int cx = 0; cx < GOMOKU_LINES; ++cx) {
    for (int cy = 0; cy < GOMOKU_LINES; ++cy) {
      if (logic.GetColor(BYTE(cx), BYTE(cy)) != NO_CHESS) continue;
      bool nearStone = false;
      for (int dx = -1; dx <= 1 && !nearStone; ++dx)
        for (int dy = -1; dy <= 1 && !nearStone; ++dy) {
          int nx = cx + dx, ny = cy + dy;
          nearStone = nx >= 0 && ny >= 0 && nx < GOMOKU_LINES && ny < GOMOKU_LINES &&
                      logic.GetColor(BYTE(nx), BYTE(ny)) != NO_CHESS;
        }
      const int own = LineThrough(logic, BYTE(cx), BYTE(cy), cbColor);
      const int theirs = LineThrough(logic, BYTE(cx), BYTE(cy), other);
      long score = 0;
      if (own >= 5) score = 1000000;
      else if (theirs >= 5) score = 100000;
      else score = own * 100 + theirs * 90 + (nearStone ? 50 : 0);
      score = score * 32 + (32 - std::abs(cx - centre) - std::abs(cy - centre));
      if (score > bestScore) {
        bestScore = score;
        x = BYTE(cx);
        y = BYTE(cy);
      }
    }
  }
  return bestScore >= 0;
}
