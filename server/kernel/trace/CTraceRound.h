// Repeats of one kind of trace line, told once per round instead of once each: the first
// of a round is traced by its caller at once, the others are only counted, and one line
// tells their count when the round is over. So a flood of bad peers costs the tracing
// thread a count, not a line. Any thread; the lock is held only to count.
#pragma once

#include <mutex>

#include "ITraceService.h"

class VANTOR_API CTraceRound {
 public:
  static constexpr DWORD kDefaultRoundMs = 1000;

  // `pszSummary` formats the count of the others (one %u), e.g. u"…另有 %u 次".
  CTraceRound(const WCHAR* pszSummary, enTraceLevel level, DWORD dwRoundMs = kDefaultRoundMs);
  CTraceRound(const CTraceRound&) = delete;
  CTraceRound& operator=(const CTraceRound&) = delete;

  // Counts one; true when it opens a round, so the caller traces its own line now.
  // A round found over is told first.
  bool Count();
  // Tells the round's count once its time is over (a periodic caller).
  void TraceIfOver();
  // Tells the count now and closes the round (at a stop).
  void TraceNow();

  // Counted since the round opened, beyond its first (tests and tools).
  DWORD GetCounted();

 private:
  // Under the lock: closes the round and gives the count it has to tell.
  DWORD CloseRound();
  void TraceCount(DWORD dwCount) const;

  const WCHAR* const m_pszSummary;
  const enTraceLevel m_Level;
  const DWORD m_dwRoundMs;
  std::mutex m_Lock;
  bool m_bOpen = false;
  DWORD m_dwOpenedTick = 0;
  DWORD m_dwCounted = 0;
};
