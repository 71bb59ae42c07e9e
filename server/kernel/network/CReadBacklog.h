// The bytes of read events that wait for the dispatch thread, counted per connection
// item, plus the sends that wait for the engine's queue thread, and the rule that pauses
// reading: past the limit, a connection whose own waiting read bytes are at least the
// average of those that have any stops being read; once everything has drained to half
// the limit, the paused ones are read again. The limit holds for up to
// kSharedConnections connections with bytes counted; each one more brings its share of
// it (up to kMostGrowth times the limit), so a thousand connections with a large packet
// each in flight are not paused round after round. Any thread; one lock.
#pragma once

#include <vector>

#include "sync.h"
#include "types.h"

class CReadBacklog {
 public:
  static constexpr DWORD kDefaultLimit = 8u << 20;
  static constexpr DWORD kSharedConnections = 256;
  static constexpr DWORD kMostGrowth = 8;

  explicit CReadBacklog(DWORD dwLimit = kDefaultLimit) : m_dwLimit(dwLimit) {}
  CReadBacklog(const CReadBacklog&) = delete;
  CReadBacklog& operator=(const CReadBacklog&) = delete;

  void SetLimit(DWORD dwLimit);
  DWORD GetLimit() const { return m_dwLimit; }
  // The limit in force for the connections counted now.
  DWORD GetCurrentLimit() const;
  // Counting is on while a dispatcher reports what it takes; off clears every count.
  void SetCounting(bool bCounting);
  bool IsCounting() const;

  // A read event of the item's connection (round) was queued; true: stop reading it.
  bool OnPosted(WORD wIndex, WORD wRound, DWORD dwBytes);
  // The dispatcher took one; true once when the paused connections may be read again.
  bool OnTaken(WORD wIndex, WORD wRound, DWORD dwBytes);
  // Sends queued for the engine's queue thread, and handled by it (true: resume now).
  void OnSendQueued(DWORD dwBytes);
  bool OnSendDone(DWORD dwBytes);
  // The connection on the item ended: its bytes no longer count.
  void OnClosed(WORD wIndex);
  // True when the total is down to half the limit (paused connections may be read).
  bool IsDrained() const;
  // True for the first pause since the last resume: a pausing episode is told once,
  // however many connections it stops.
  bool TakePauseNotice();
  // Forget every count (the engine starts or stops).
  void Clear();

  DWORD GetWaitingBytes() const;
  DWORD GetWaitingBytes(WORD wIndex) const;

 private:
  struct Slot {
    WORD wRound = 0;  // 0: no connection counted
    DWORD dwBytes = 0;
  };
  bool TakeResume();
  void Drop(Slot& slot);
  ULONGLONG Limit() const;  // under the lock

  mutable CCriticalSection m_Lock;
  DWORD m_dwLimit;
  bool m_bCounting = false;
  bool m_bPaused = false;  // some connection was told to stop since the last resume
  bool m_bPauseNoticed = false;  // that episode was told
  DWORD m_dwTotal = 0;      // read bytes
  DWORD m_dwSendQueued = 0;
  DWORD m_dwBusySlots = 0;  // slots with bytes waiting
  DWORD m_dwConnections = 0;  // slots with a connection counted
  std::vector<Slot> m_Slots;
};
