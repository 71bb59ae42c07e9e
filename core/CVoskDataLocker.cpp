/*
 * Counts its own entries into a shared section so that destruction can undo those still open.
 */
#include "CVoskDataLocker.h"

CVoskDataLocker::CVoskDataLocker(CCriticalSection& section, bool lockAtOnce)
    : m_CriticalSection(section), m_nLockCount(0) {
  if (lockAtOnce) Lock();
}

CVoskDataLocker::~CVoskDataLocker() {
  while (m_nLockCount > 0) UnLock();
}

void CVoskDataLocker::Lock() {
  m_CriticalSection.Lock();
  ++m_nLockCount;
}

bool CVoskDataLocker::TryLock() {
  if (!m_CriticalSection.TryLock()) return false;
  ++m_nLockCount;
  return true;
}

void CVoskDataLocker::UnLock() {
  // With no entry of its own left, it must not undo one made elsewhere.
  if (m_nLockCount == 0) return;
  --m_nLockCount;
  m_CriticalSection.Unlock();
}
