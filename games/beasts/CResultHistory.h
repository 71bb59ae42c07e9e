// The past result cells: a ring that keeps the newest HISTORY_ENTRIES, eight
// of them shown at a time, with the older and newer buttons' states.
// Threads: the user-interface thread.
#pragma once

#include <vector>

#include "types.h"

inline constexpr int HISTORY_ENTRIES = 65;
inline constexpr int HISTORY_SHOWN = 8;

class CResultHistory {
 public:
  void Reset();
  void AppendRecord(BYTE cell);
  void ShowOlder();
  void ShowNewer();

  int GetCount() const { return (m_nTail - m_nHead + kSlots) % kSlots; }
  // The cells on show, oldest first (at most eight).
  std::vector<BYTE> GetShown() const;
  // All kept cells, oldest first.
  std::vector<BYTE> GetAll() const;

  bool ButtonsVisible() const { return m_bVisible; }
  bool OlderUsable() const { return m_bOlderUsable; }
  bool NewerUsable() const { return m_bNewerUsable; }

 private:
  // One slot stays free so a full ring differs from an empty one.
  static constexpr int kSlots = HISTORY_ENTRIES + 1;
  BYTE m_cbRecord[kSlots] = {};
  int m_nHead = 0, m_nTail = 0, m_nFirstShown = 0;
  bool m_bVisible = false, m_bOlderUsable = false, m_bNewerUsable = false;
};
