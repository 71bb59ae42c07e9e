/*
 * Runs one engine pass after each 25 ms sleep, so a round lasts the sleep plus the pass's own
 * time.
 */
#include "CTimerThread.h"

#include "CTimerEngine.h"
#include "clock.h"

bool CTimerThread::InitThread(CTimerEngine* pTimerEngine) {
  if (pTimerEngine == nullptr) return false;
  m_pTimerEngine = pTimerEngine;
  return true;
}

bool CTimerThread::OnEventThreadRun() {
  if (m_pTimerEngine == nullptr) return false;
  Sleep(TIMER_SPACE);
  m_pTimerEngine->OnTimerThreadPass();
  return true;
}
