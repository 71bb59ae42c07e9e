/*
 * Steps a position forward and back along a fixed list of moves. Forward puts the next entry
 * through the game rules and notes in m_bPlayed whether it was accepted; TakeBack reads those
 * notes to undo just the stones that exist. Last and Select are loops over these two. m_bPlayed
 * always has m_nStep elements, and both must change together.
 */
#include "CChessManualReplay.h"

#include "ChessManualFile.h"
#include "text.h"

void CChessManualReplay::SetRecord(std::vector<tagChessManual> record) {
  m_Record = std::move(record);
  Rewind();
}

void CChessManualReplay::SetRecord(const CGameLogic& source) {
  const CVoskArray<tagChessManual>& record = source.GetChessManual();
  // The moves are copied, so stones placed in the source game later do not reach the replay.
  SetRecord(std::vector<tagChessManual>(record.GetData(), record.GetData() + record.GetItemCount()));
}

bool CChessManualReplay::Open(const std::string& path, std::u16string& error) {
  // Loading into a local list keeps the old record and step intact when the file is refused.
  std::vector<tagChessManual> moves;
  if (!ChessManualFile::Load(path, moves, error)) return false;
  SetRecord(std::move(moves));
  return true;
}

void CChessManualReplay::Rewind() {
  m_nStep = 0;
  m_bPlayed.clear();
  m_Position.ResetBoard();
}

void CChessManualReplay::First() { Rewind(); }

void CChessManualReplay::TakeBack(INT steps) {
  for (INT i = 0; i < steps && m_nStep > 0; ++i) {
    // A refused entry has no stone, so only the step goes back; taking one here would remove an
    // earlier move.
    if (m_bPlayed.back()) m_Position.TakeBackStones(1);
    m_bPlayed.pop_back();
    --m_nStep;
  }
}

void CChessManualReplay::Back() { TakeBack(1); }

BYTE CChessManualReplay::Forward() {
  if (m_nStep >= GetCount()) return 0;
  const tagChessManual& entry = m_Record[m_nStep];
  const BYTE number = m_Position.PutStone(entry.cbXPos, entry.cbYPos, entry.cbColor);
  // A refused entry still counts as a step, which keeps steps and list lines aligned.
  m_bPlayed.push_back(number != 0);
  ++m_nStep;
  return number;
}

void CChessManualReplay::Last() {
  while (m_nStep < GetCount()) Forward();
}

void CChessManualReplay::Select(INT line) {
  if (line < 0 || line >= GetCount() || line + 1 == m_nStep) return;
  if (line + 1 < m_nStep) {
    TakeBack(m_nStep - line - 1);
  } else {
    while (m_nStep < line + 1) Forward();
  }
}

std::u16string CChessManualReplay::LineText(const tagChessManual& entry) {
  WCHAR text[32];
  FormatText(text, u"%s [ %ld，%ld ]", entry.cbColor == BLACK_CHESS ? u"黑" : u"白", LONG(entry.cbXPos + 1),
             LONG(entry.cbYPos + 1));
  return text;
}
