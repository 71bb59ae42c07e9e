/*
 * Limits repeated trace lines by counting those that fall inside a time window. Count opens a
 * round or adds to it, and TraceIfOver and TraceNow close it and tell its count. The count is
 * non-zero only while a round is open, so closing a closed round tells nothing. The summary
 * pointer is kept, not copied, so its text must outlive the object.
 */
#include "CTraceRound.h"

#include "CTraceService.h"
#include "clock.h"

CTraceRound::CTraceRound(const WCHAR* pszSummary, enTraceLevel level, DWORD dwRoundMs)
    : m_pszSummary(pszSummary), m_Level(level), m_dwRoundMs(dwRoundMs) {}

DWORD CTraceRound::CloseRound() {
  DWORD counted = m_dwCounted;
  m_bOpen = false;
  m_dwCounted = 0;
  return counted;
}

void CTraceRound::TraceCount(DWORD dwCount) const {
  if (dwCount > 0) CTraceService::TraceFormat(m_Level, m_pszSummary, static_cast<unsigned>(dwCount));
}

bool CTraceRound::Count() {
  DWORD now = GetTickCount();
  DWORD over = 0;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    // With 1000 ms rounds opened at tick 5000, calls at 5200 and 5900 are counted; one at 6000
    // tells 2 and opens the next round.
    if (m_bOpen && ElapsedTicks(now, m_dwOpenedTick) < m_dwRoundMs) {
      ++m_dwCounted;
      return false;
    }
    if (m_bOpen) over = CloseRound();
    m_bOpen = true;
    m_dwOpenedTick = now;
  }
  TraceCount(over);
  return true;
}

void CTraceRound::TraceIfOver() {
  DWORD now = GetTickCount();
  DWORD over = 0;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_bOpen || ElapsedTicks(now, m_dwOpenedTick) < m_dwRoundMs) return;
    over = CloseRound();
  }
  TraceCount(over);
}

void CTraceRound::TraceNow() {
  DWORD over = 0;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    over = CloseRound();
  }
  TraceCount(over);
}

DWORD CTraceRound::GetCounted() {
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_dwCounted;
}
