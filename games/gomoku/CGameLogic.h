// The position of one gomoku game: a 15 x 15 board with every stone's colour and move
// number, a stone count per colour and the move record. No windows, no chairs. Owned and
// used by one thread (the client's UI thread, or the server's dispatch thread).
#pragma once

#include "CVoskArray.h"
#include "types.h"

inline constexpr BYTE GOMOKU_LINES = 15;
inline constexpr int GOMOKU_CELLS = GOMOKU_LINES * GOMOKU_LINES;
inline constexpr BYTE NO_CHESS = 0;
inline constexpr BYTE BLACK_CHESS = 1;
inline constexpr BYTE WHITE_CHESS = 2;

#pragma pack(push, 1)
// One move of the record: also the unit of the moves message and of the record file.
struct tagChessManual {
  BYTE cbXPos;
  BYTE cbYPos;
  BYTE cbColor;
};
#pragma pack(pop)
static_assert(sizeof(tagChessManual) == 3);

class CGameLogic {
 public:
  CGameLogic();
  virtual ~CGameLogic() = default;
  CGameLogic(const CGameLogic&) = delete;
  CGameLogic& operator=(const CGameLogic&) = delete;

  void ResetBoard();
  // The new stone's move number; 0 when refused (off the board, occupied, or a colour that
  // is neither black nor white). A refused move changes nothing.
  BYTE PutStone(BYTE cbXPos, BYTE cbYPos, BYTE cbColor);
  // Removes the last `count` moves; a count past the record removes the whole record.
  bool TakeBackStones(WORD wCount);
  BYTE GetStoneCount(BYTE cbColor) const { return m_cbStoneCount[ColorIndex(cbColor)]; }
  // The newest move, or null when the record is empty.
  const tagChessManual* GetLastMove() const;
  // Five or more of the colour at (x, y) in one unbroken line through it.
  bool CheckFive(BYTE cbXPos, BYTE cbYPos) const;

  const BYTE* GetChessColorArray() const { return m_cbChessColor; }
  const BYTE* GetIdentifierArray() const { return m_cbIdentifier; }
  const CVoskArray<tagChessManual>& GetChessManual() const { return m_ChessManual; }
  INT GetMoveCount() const { return m_ChessManual.GetItemCount(); }
  BYTE GetColor(BYTE x, BYTE y) const { return x < GOMOKU_LINES && y < GOMOKU_LINES ? m_cbChessColor[x * GOMOKU_LINES + y] : NO_CHESS; }

  static int ColorIndex(BYTE cbColor) { return cbColor == BLACK_CHESS ? 0 : 1; }

 private:
  BYTE m_cbStoneCount[2];
  BYTE m_cbIdentifier[GOMOKU_CELLS];
  BYTE m_cbChessColor[GOMOKU_CELLS];
  CVoskArray<tagChessManual> m_ChessManual;
};
