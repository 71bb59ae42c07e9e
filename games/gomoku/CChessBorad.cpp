/*
 * Holds the drawn copy of a gomoku position and turns mouse points into cells. A point goes
 * through HitTest to a cell and through CanSelect against the selection mask; a move then sets the
 * hovered cell, while a click calls the choose handler. Clicking puts no stone here: the owner
 * writes the position back through SetChess or SetChessBorad. Draw reads all of this state and
 * changes none of it.
 */
#include "CChessBorad.h"

#include <cstring>

#include "text.h"

// Points on the edge pixels 10 and 475 are outside. In between, 11 gives (11 - 10) / 31 = 0 and
// 474 gives 464 / 31 = 14, so the result is always a valid index. x and y are left unset on false.
bool CChessBorad::HitTest(POINT point, BYTE& x, BYTE& y) {
  if (point.x <= kOrigin || point.y <= kOrigin || point.x >= 475 || point.y >= 475) return false;
  x = BYTE((point.x - kOrigin) / kCellSpace);
  y = BYTE((point.y - kOrigin) / kCellSpace);
  return true;
}

void CChessBorad::CleanChess() {
  std::memset(m_cbColor, 0, sizeof m_cbColor);
  std::memset(m_cbIdentifier, 0, sizeof m_cbIdentifier);
  // 255 lies beyond the last line, so it works as "none" in the range tests of GetHover,
  // GetCursorResource and Draw. The selection mask is not reset here.
  m_cbFocusX = m_cbFocusY = 255;
  m_cbHoverX = m_cbHoverY = 255;
}

void CChessBorad::SetChessBorad(const BYTE* colors, const BYTE* identifiers) {
  std::memcpy(m_cbColor, colors, sizeof m_cbColor);
  std::memcpy(m_cbIdentifier, identifiers, sizeof m_cbIdentifier);
}

void CChessBorad::SetChess(BYTE x, BYTE y, BYTE color, BYTE identifier) {
  if (x >= GOMOKU_LINES || y >= GOMOKU_LINES) return;
  // Cells are stored column by column: (2, 3) is at 2 * 15 + 3 = 33. GetColor and Draw use the
  // same index.
  m_cbColor[x * GOMOKU_LINES + y] = color;
  m_cbIdentifier[x * GOMOKU_LINES + y] = identifier;
}

void CChessBorad::SetChessFocus(BYTE x, BYTE y) {
  m_cbFocusX = x;
  m_cbFocusY = y;
}

void CChessBorad::SetSelectMode(BYTE mode) {
  // Setting the same mask again does nothing, so the select-off handler runs once per change to 0.
  if (mode == m_cbSelectMode) return;
  m_cbSelectMode = mode;
  if (mode == SELECT_NONE) {
    m_cbHoverX = m_cbHoverY = 255;
    if (m_SelectOff) m_SelectOff();
  }
}

bool CChessBorad::CanSelect(BYTE x, BYTE y) const {
  if (m_cbSelectMode == SELECT_NONE || x >= GOMOKU_LINES || y >= GOMOKU_LINES) return false;
  // The mask is tested per cell content: with SELECT_EMPTY | SELECT_WHITE = 5, a black stone gives
  // 5 & 2 = 0 and is refused.
  switch (GetColor(x, y)) {
    case NO_CHESS: return (m_cbSelectMode & SELECT_EMPTY) != 0;
    case BLACK_CHESS: return (m_cbSelectMode & SELECT_BLACK) != 0;
    case WHITE_CHESS: return (m_cbSelectMode & SELECT_WHITE) != 0;
    default: return false;
  }
}

bool CChessBorad::GetHover(BYTE& x, BYTE& y) const {
  if (m_cbHoverX >= GOMOKU_LINES) return false;
  x = m_cbHoverX;
  y = m_cbHoverY;
  return true;
}

void CChessBorad::OnMouseMove(POINT point) {
  BYTE x, y;
  if (HitTest(point, x, y) && CanSelect(x, y)) {
    m_cbHoverX = x;
    m_cbHoverY = y;
  } else {
    // Leaving the selectable cells clears the hover, which also switches the cursor resource and
    // removes the blue frame.
    m_cbHoverX = m_cbHoverY = 255;
  }
}

UINT CChessBorad::GetCursorResource() const {
  if (m_cbSelectMode == SELECT_NONE) return 0;
  return m_cbHoverX < GOMOKU_LINES ? IDC_CURSOR_ON : IDC_CURSOR_OFF;
}

void CChessBorad::OnLButtonDown(POINT point) {
  BYTE x, y;
  // Exactly one of the two click handlers acts, depending on m_bDoubleMouse, so a double click
  // never chooses twice.
  if (m_bDoubleMouse || !HitTest(point, x, y) || !CanSelect(x, y)) return;
  if (m_Choose) m_Choose(x, y);
}

void CChessBorad::OnLButtonDblClk(POINT point) {
  BYTE x, y;
  if (!m_bDoubleMouse || !HitTest(point, x, y) || !CanSelect(x, y)) return;
  if (m_Choose) m_Choose(x, y);
}

void CChessBorad::SetImages(const FrameImage* board, const FrameImage* stones, const FrameImage* ready) {
  // Only the pointers are kept: the images must outlive the board. Null is allowed, and Draw then
  // paints plain shapes.
  m_pBoard = board;
  m_pStones = stones;
  m_pReady = ready;
}

void CChessBorad::Draw(CDC* dc, INT left, INT top) const {
  if (m_pBoard && !m_pBoard->IsNull()) {
    dc->DrawImage(*m_pBoard, left, top);
  } else {
    dc->FillSolidRect(left, top, kBoardSize, kBoardSize, RGB(222, 184, 120));
    for (int i = 0; i < GOMOKU_LINES; ++i) {
      // Lines run through the cell centres: the first at 10 + 15 = 25, the last at 25 + 14 * 31 =
      // 459.
      const INT at = kOrigin + kCellSpace / 2 + i * kCellSpace;
      dc->FillSolidRect(left + kOrigin + kCellSpace / 2, top + at, kCellSpace * 14 + 1, 1, RGB(60, 40, 20));
      dc->FillSolidRect(left + at, top + kOrigin + kCellSpace / 2, 1, kCellSpace * 14 + 1, RGB(60, 40, 20));
    }
  }
  dc->SetBkMode(TRANSPARENT);
  for (BYTE x = 0; x < GOMOKU_LINES; ++x) {
    for (BYTE y = 0; y < GOMOKU_LINES; ++y) {
      const BYTE color = GetColor(x, y);
      // Only the two colours have a picture: anything else is not drawn.
      if (color != BLACK_CHESS && color != WHITE_CHESS) continue;
      const INT sx = left + kOrigin + x * kCellSpace, sy = top + kOrigin + y * kCellSpace;
      const bool focus = x == m_cbFocusX && y == m_cbFocusY;
      if (m_pStones && !m_pStones->IsNull()) {
        // The strip holds the plain stones first and the marked ones after them: color 2 with
        // focus reads from (2 - 1 + 2) * 30 = 90. Magenta is the key colour and stays transparent.
        dc->DrawImage(*m_pStones, sx, sy, kStoneSize, kStoneSize, (color - 1 + (focus ? 2 : 0)) * kStoneSize, 0,
                      BlendMode::ColourKey, RGB(255, 0, 255));
      } else {
        const COLORREF fill = color == BLACK_CHESS ? RGB(20, 20, 20) : RGB(240, 240, 240);
        dc->FillSolidRect(sx + 3, sy + 3, kStoneSize - 6, kStoneSize - 6, fill);
      }
      if (m_bShowChessID) {
        WCHAR number[8];
        FormatText(number, u"%d", m_cbIdentifier[x * GOMOKU_LINES + y]);
        RECT r{sx, sy, sx + kStoneSize, sy + kStoneSize};
        dc->SetTextColor(color == BLACK_CHESS ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc->DrawText(number, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
      // The picture strip has its own marked stones, so the red frame is needed only without it.
      if (focus && (!m_pStones || m_pStones->IsNull()))
        dc->Draw3dRect(sx, sy, kStoneSize, kStoneSize, RGB(255, 0, 0), RGB(255, 0, 0));
    }
  }
  if (m_cbHoverX < GOMOKU_LINES) {
    const INT sx = left + kOrigin + m_cbHoverX * kCellSpace, sy = top + kOrigin + m_cbHoverY * kCellSpace;
    dc->Draw3dRect(sx, sy, kStoneSize, kStoneSize, RGB(0, 128, 255), RGB(0, 128, 255));
  }
  if (m_bShowReady && m_pReady && !m_pReady->IsNull())
    dc->DrawImage(*m_pReady, left + (kBoardSize - m_pReady->GetWidth()) / 2, top + (kBoardSize - m_pReady->GetHeight()) / 2);
}
