/*
 * Keeps a gomoku position in step across cell colours, move numbers, per-colour counts and the
 * ordered move record. PutStone updates them together once its checks pass, and TakeBackStones
 * walks the record backwards to find the cells and counts to undo. CheckFive reads only the
 * colours, so it is asked after the stone is on the board.
 */
#include "CGameLogic.h"

#include <cstring>

CGameLogic::CGameLogic() { ResetBoard(); }

void CGameLogic::ResetBoard() {
  m_ChessManual.RemoveAllItems();
  std::memset(m_cbStoneCount, 0, sizeof m_cbStoneCount);
  std::memset(m_cbIdentifier, 0, sizeof m_cbIdentifier);
  std::memset(m_cbChessColor, 0, sizeof m_cbChessColor);
}

BYTE CGameLogic::PutStone(BYTE cbXPos, BYTE cbYPos, BYTE cbColor) {
  if (cbXPos >= GOMOKU_LINES || cbYPos >= GOMOKU_LINES) return 0;
  // Any other colour would break "each count equals the cells of its colour".
  if (cbColor != BLACK_CHESS && cbColor != WHITE_CHESS) return 0;
  const int cell = cbXPos * GOMOKU_LINES + cbYPos;
  if (m_cbChessColor[cell] != NO_CHESS) return 0;
  m_cbChessColor[cell] = cbColor;
  ++m_cbStoneCount[ColorIndex(cbColor)];
  // Numbers start at 1, which keeps 0 free for a refusal; a full board's 225 still fits in a BYTE.
  m_cbIdentifier[cell] = static_cast<BYTE>(m_ChessManual.GetItemCount() + 1);
  m_ChessManual.AppendItem(tagChessManual{cbXPos, cbYPos, cbColor});
  return m_cbIdentifier[cell];
}

bool CGameLogic::TakeBackStones(WORD wCount) {
  const INT count = wCount > m_ChessManual.GetItemCount() ? m_ChessManual.GetItemCount() : wCount;
  const INT total = m_ChessManual.GetItemCount();
  for (INT i = 0; i < count; ++i) {
    const tagChessManual& move = m_ChessManual[total - 1 - i];
    --m_cbStoneCount[ColorIndex(move.cbColor)];
    m_cbChessColor[move.cbXPos * GOMOKU_LINES + move.cbYPos] = NO_CHESS;
  }
  if (count > 0) m_ChessManual.RemoveItems(total - count, count);
  return true;
}

const tagChessManual* CGameLogic::GetLastMove() const {
  const INT count = m_ChessManual.GetItemCount();
  return count == 0 ? nullptr : &m_ChessManual[count - 1];
}

bool CGameLogic::CheckFive(BYTE cbXPos, BYTE cbYPos) const {
  const BYTE color = GetColor(cbXPos, cbYPos);
  if (color == NO_CHESS) return false;
  static constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, -1}, {1, 1}};
  for (const auto& d : kDirections) {
    int n = 0;
    for (int sign : {1, -1}) {
      BYTE x = cbXPos, y = cbYPos;
      for (;;) {
        // The BYTE cast makes a step off the low edge wrap, 0 - 1 giving 255, so the >= test below
        // catches both edges.
        x = static_cast<BYTE>(x + sign * d[0]);
        y = static_cast<BYTE>(y + sign * d[1]);
        if (x >= GOMOKU_LINES || y >= GOMOKU_LINES || m_cbChessColor[x * GOMOKU_LINES + y] != color) break;
        // n counts neighbours on both sides without the starting stone, so 4 means five in line,
        // for example two on each side.
        if (++n == 4) return true;
      }
    }
  }
  return false;
}
