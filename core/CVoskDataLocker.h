#pragma once

#include "sync.h"

// Scoped lock over a re-entrant section that leaves it exactly as often as it entered.
class CVoskDataLocker {
 public:
  CVoskDataLocker(CCriticalSection& section, bool lockAtOnce = true);
  virtual ~CVoskDataLocker();
  CVoskDataLocker(const CVoskDataLocker&) = delete;
  CVoskDataLocker& operator=(const CVoskDataLocker&) = delete;

  void Lock();
  // Enters only when no other thread holds the section; true when it did.
  bool TryLock();
  void UnLock();
  LONG GetLockCount() const { return m_nLockCount; }

 private:
  CCriticalSection& m_CriticalSection;
  LONG m_nLockCount;
};
