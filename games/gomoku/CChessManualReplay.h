// What the move-record dialog replays: a record, the step reached and the position at that
// step. Entries the rules refuse (an occupied cell, a crafted file) stay in the record and
// its list but are remembered as not played, so stepping back never takes back a stone that
// was never put. UI thread only (the dialog's).
#pragma once

#include <string>
#include <vector>

#include "CGameLogic.h"

class CChessManualReplay {
 public:
  // A new record: step 0, empty position.
  void SetRecord(std::vector<tagChessManual> record);
  void SetRecord(const CGameLogic& source);
  // Reads a move-record file; on failure the error text and nothing changes.
  bool Open(const std::string& path, std::u16string& error);

  void First();
  void Back();
  // The move number the rules gave the entry (0 when refused).
  BYTE Forward();
  void Last();
  // Choosing line s of the list: the position after entry s.
  void Select(INT line);

  INT GetStep() const { return m_nStep; }
  INT GetCount() const { return static_cast<INT>(m_Record.size()); }
  const std::vector<tagChessManual>& GetRecord() const { return m_Record; }
  const CGameLogic& GetPosition() const { return m_Position; }
  // The list's line of an entry: "黑 [ 1，15 ]".
  static std::u16string LineText(const tagChessManual& entry);
  // The entry marked as the last move, or null at step 0.
  const tagChessManual* GetFocus() const { return m_nStep > 0 ? &m_Record[m_nStep - 1] : nullptr; }

 private:
  void Rewind();
  void TakeBack(INT steps);

  std::vector<tagChessManual> m_Record;
  std::vector<bool> m_bPlayed;  // per step reached: whether that entry is on the board
  INT m_nStep = 0;
  CGameLogic m_Position;
};
