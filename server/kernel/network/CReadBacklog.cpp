/*
 * Counts the bytes waiting to be read and sent, and decides when a connection stops being read and
 * when reading resumes. OnPosted adds bytes and may pause; OnTaken and OnSendDone subtract them
 * and may report the resume. A slot carries the round of the connection it counts, so a late
 * OnTaken for an earlier connection subtracts nothing.
 */
#include "CReadBacklog.h"

#include "CVoskDataLocker.h"

void CReadBacklog::SetLimit(DWORD dwLimit) {
  CVoskDataLocker lock(m_Lock);
  m_dwLimit = dwLimit;
}

void CReadBacklog::SetCounting(bool bCounting) {
  CVoskDataLocker lock(m_Lock);
  m_bCounting = bCounting;
  if (!bCounting) {
    m_Slots.clear();
    m_dwTotal = 0;
    m_dwBusySlots = 0;
    m_dwConnections = 0;
  }
}

bool CReadBacklog::IsCounting() const {
  CVoskDataLocker lock(m_Lock);
  return m_bCounting;
}

bool CReadBacklog::OnPosted(WORD wIndex, WORD wRound, DWORD dwBytes) {
  CVoskDataLocker lock(m_Lock);
  if (!m_bCounting || dwBytes == 0) return false;
  if (wIndex >= m_Slots.size()) m_Slots.resize(std::size_t(wIndex) + 1);
  Slot& slot = m_Slots[wIndex];
  // Another connection now uses this item: what was left of the earlier one is dropped before
  // counting starts afresh.
  if (slot.wRound != wRound) {
    Drop(slot);
    slot.wRound = wRound;
    ++m_dwConnections;
  }
  if (slot.dwBytes == 0) ++m_dwBusySlots;
  slot.dwBytes += dwBytes;
  m_dwTotal += dwBytes;
  if (ULONGLONG(m_dwTotal) + m_dwSendQueued <= Limit()) return false;
  // At or above the average of the connections that have bytes waiting.
  if (ULONGLONG(slot.dwBytes) * m_dwBusySlots < m_dwTotal) return false;
  // With 9 MiB waiting on 3 busy slots, a connection holding 3 MiB is paused, while one holding 2
  // MiB reads on.
  m_bPaused = true;
  return true;
}

bool CReadBacklog::OnTaken(WORD wIndex, WORD wRound, DWORD dwBytes) {
  CVoskDataLocker lock(m_Lock);
  if (!m_bCounting) return false;
  if (wIndex < m_Slots.size()) {
    Slot& slot = m_Slots[wIndex];
    if (slot.wRound == wRound && slot.dwBytes > 0) {
      // Capped at what the slot holds, so the unsigned counts cannot wrap below zero.
      DWORD taken = dwBytes < slot.dwBytes ? dwBytes : slot.dwBytes;
      slot.dwBytes -= taken;
      m_dwTotal -= taken;
      if (slot.dwBytes == 0) --m_dwBusySlots;
    }
  }
  // Checked even when nothing was subtracted, since OnClosed lowers the total without reporting a
  // resume.
  return TakeResume();
}

void CReadBacklog::OnSendQueued(DWORD dwBytes) {
  CVoskDataLocker lock(m_Lock);
  m_dwSendQueued += dwBytes;
}

bool CReadBacklog::OnSendDone(DWORD dwBytes) {
  CVoskDataLocker lock(m_Lock);
  m_dwSendQueued -= dwBytes < m_dwSendQueued ? dwBytes : m_dwSendQueued;
  return TakeResume();
}

void CReadBacklog::OnClosed(WORD wIndex) {
  CVoskDataLocker lock(m_Lock);
  if (wIndex < m_Slots.size()) Drop(m_Slots[wIndex]);
}

bool CReadBacklog::IsDrained() const {
  CVoskDataLocker lock(m_Lock);
  return ULONGLONG(m_dwTotal) + m_dwSendQueued <= Limit() / 2;
}

bool CReadBacklog::TakePauseNotice() {
  CVoskDataLocker lock(m_Lock);
  if (!m_bPaused || m_bPauseNoticed) return false;
  m_bPauseNoticed = true;
  return true;
}

DWORD CReadBacklog::GetCurrentLimit() const {
  CVoskDataLocker lock(m_Lock);
  return DWORD(Limit());
}

// Under the lock.
ULONGLONG CReadBacklog::Limit() const {
  // With the default 8 MiB each connection's share is 32768 bytes: up to 256 connections the plain
  // limit holds, 1000 give 32768000 bytes, and from 2048 on it stays at 64 MiB.
  const ULONGLONG grown = ULONGLONG(m_dwLimit / kSharedConnections) * m_dwConnections;
  const ULONGLONG most = ULONGLONG(m_dwLimit) * kMostGrowth;
  return grown <= m_dwLimit ? m_dwLimit : grown < most ? grown : most;
}

// Under the lock.
bool CReadBacklog::TakeResume() {
  // Resuming at half the limit keeps a gap to the pause point. Clearing the flag makes one caller
  // per episode get true.
  if (!m_bPaused || ULONGLONG(m_dwTotal) + m_dwSendQueued > Limit() / 2) return false;
  m_bPaused = false;
  m_bPauseNoticed = false;
  return true;
}

void CReadBacklog::Clear() {
  CVoskDataLocker lock(m_Lock);
  m_Slots.clear();
  m_dwTotal = 0;
  m_dwSendQueued = 0;
  m_dwBusySlots = 0;
  m_dwConnections = 0;
  m_bPaused = false;
  m_bPauseNoticed = false;
}

void CReadBacklog::Drop(Slot& slot) {
  if (slot.dwBytes > 0) {
    m_dwTotal -= slot.dwBytes;
    --m_dwBusySlots;
  }
  // Round 0 was never counted, so dropping a slot twice lowers the count once.
  if (slot.wRound != 0) --m_dwConnections;
  slot.dwBytes = 0;
  slot.wRound = 0;
}

DWORD CReadBacklog::GetWaitingBytes() const {
  CVoskDataLocker lock(m_Lock);
  return m_dwTotal;
}

DWORD CReadBacklog::GetWaitingBytes(WORD wIndex) const {
  CVoskDataLocker lock(m_Lock);
  return wIndex < m_Slots.size() ? m_Slots[wIndex].dwBytes : 0;
}
