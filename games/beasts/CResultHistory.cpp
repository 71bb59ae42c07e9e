/*
 * Keeps result cells in a circular buffer from m_nHead to just before m_nTail, with m_nFirstShown
 * as the start of the window on show. Once more than eight cells are kept, each append moves the
 * window to the newest ones and brings up the buttons. ShowOlder and ShowNewer then slide it by
 * one cell and switch the button flags at the ends.
 */
#include "CResultHistory.h"

void CResultHistory::Reset() {
  m_nHead = m_nTail = m_nFirstShown = 0;
  m_bVisible = m_bOlderUsable = m_bNewerUsable = false;
}

void CResultHistory::AppendRecord(BYTE cell) {
  m_cbRecord[m_nTail] = cell;
  m_nTail = (m_nTail + 1) % kSlots;
  if (m_nTail == m_nHead) {
    m_nHead = (m_nHead + 1) % kSlots;
    if (m_nFirstShown < m_nHead) m_nFirstShown = m_nHead;
  }
  if (GetCount() <= HISTORY_SHOWN) return;
  // Adding kSlots keeps the index from going negative: with the tail at 3, 3 + 66 - 8 = 61.
  m_nFirstShown = (m_nTail + kSlots - HISTORY_SHOWN) % kSlots;
  m_bOlderUsable = true;
  m_bNewerUsable = false;
  m_bVisible = true;
}

void CResultHistory::ShowOlder() {
  if (m_nFirstShown == m_nHead) return;
  m_nFirstShown = (m_nFirstShown + kSlots - 1) % kSlots;
  if (m_nFirstShown == m_nHead) m_bOlderUsable = false;
  m_bNewerUsable = true;
}

void CResultHistory::ShowNewer() {
  // k counts the cells from the window's start to the newest; at 9 this step is the last one
  // possible.
  int k = (m_nTail - m_nFirstShown + kSlots) % kSlots;
  if (k == HISTORY_SHOWN) return;
  m_nFirstShown = (m_nFirstShown + 1) % kSlots;
  if (k == HISTORY_SHOWN + 1) m_bNewerUsable = false;
  m_bOlderUsable = true;
}

std::vector<BYTE> CResultHistory::GetShown() const {
  std::vector<BYTE> shown;
  for (int i = m_nFirstShown; i != m_nTail && shown.size() < HISTORY_SHOWN; i = (i + 1) % kSlots)
    shown.push_back(m_cbRecord[i]);
  return shown;
}

std::vector<BYTE> CResultHistory::GetAll() const {
  std::vector<BYTE> all;
  for (int i = m_nHead; i != m_nTail; i = (i + 1) % kSlots) all.push_back(m_cbRecord[i]);
  return all;
}
