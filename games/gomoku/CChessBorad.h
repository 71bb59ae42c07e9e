// The board: 15 x 15 cells 31 pixels apart from (10, 10), stones 30 pixels wide, 486 x 486 in
// all. Keeps a copy of the position to draw, the cells that may be chosen, the hovered cell
// and the last move; turns clicks into the chosen cell. Drawn by the game view (and by the
// record dialog) at its own origin. UI thread only.
#pragma once

#include <functional>

#include "CDC.h"
#include "CGameLogic.h"
#include "FrameImage.h"

class CChessBorad {
 public:
  static constexpr INT kBoardSize = 486;
  static constexpr INT kCellSpace = 31;
  static constexpr INT kOrigin = 10;
  static constexpr INT kStoneSize = 30;
  // What may be chosen, a mask: empty cells, black stones, white stones; 0 nothing.
  static constexpr BYTE SELECT_NONE = 0;
  static constexpr BYTE SELECT_EMPTY = 1;
  static constexpr BYTE SELECT_BLACK = 2;
  static constexpr BYTE SELECT_WHITE = 4;

  // The cell under a point of the board, false when the point is off every cell.
  static bool HitTest(POINT point, BYTE& x, BYTE& y);

  void CleanChess();
  void SetChessBorad(const BYTE* colors, const BYTE* identifiers);
  void SetChess(BYTE x, BYTE y, BYTE color, BYTE identifier);
  void SetChessFocus(BYTE x, BYTE y);  // 255, 255: no last move
  void SetSelectMode(BYTE mode);
  BYTE GetSelectMode() const { return m_cbSelectMode; }
  bool CanSelect(BYTE x, BYTE y) const;
  void ShowChessID(bool show) { m_bShowChessID = show; }
  bool IsShowChessID() const { return m_bShowChessID; }
  void SetDoubleMouse(bool doubleMouse) { m_bDoubleMouse = doubleMouse; }
  // The ready picture in the middle (never on the record dialog's board).
  void ShowReady(bool show) { m_bShowReady = show; }
  bool IsShowReady() const { return m_bShowReady; }
  BYTE GetColor(BYTE x, BYTE y) const { return m_cbColor[x * GOMOKU_LINES + y]; }
  bool GetHover(BYTE& x, BYTE& y) const;

  // Mouse input in board coordinates; a chosen cell goes to the handler (single or double
  // click as the option says).
  void SetChooseHandler(std::function<void(BYTE, BYTE)> handler) { m_Choose = std::move(handler); }
  // Told when the mask turns 0 (the window showing the board drops its cursor).
  void SetSelectOffHandler(std::function<void()> handler) { m_SelectOff = std::move(handler); }
  void OnMouseMove(POINT point);
  void OnLButtonDown(POINT point);
  void OnLButtonDblClk(POINT point);

  // The cursor over the board: resource 151 while a cell may be chosen under it, else
  // 150; 0 (the default cursor) while nothing may be chosen.
  static constexpr UINT IDC_CURSOR_OFF = 150, IDC_CURSOR_ON = 151;
  UINT GetCursorResource() const;

  void SetImages(const FrameImage* board, const FrameImage* stones, const FrameImage* ready);
  void Draw(CDC* dc, INT x, INT y) const;

 private:
  BYTE m_cbColor[GOMOKU_CELLS] = {};
  BYTE m_cbIdentifier[GOMOKU_CELLS] = {};
  BYTE m_cbSelectMode = SELECT_NONE;
  BYTE m_cbFocusX = 255, m_cbFocusY = 255;
  BYTE m_cbHoverX = 255, m_cbHoverY = 255;
  bool m_bShowChessID = false;
  bool m_bDoubleMouse = false;
  bool m_bShowReady = false;
  std::function<void(BYTE, BYTE)> m_Choose;
  std::function<void()> m_SelectOff;
  const FrameImage* m_pBoard = nullptr;
  const FrameImage* m_pStones = nullptr;
  const FrameImage* m_pReady = nullptr;
};
