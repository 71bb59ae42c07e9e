#pragma once

#include "CTimerThread.h"
#include "IQueueService.h"
#include "ITimerEngine.h"
#include "sync.h"

// Timers on one 25 ms tick. Each pass hands the active list to the event target (the
// attemper engine, which counts the items down and fires them under its own lock),
// then sweeps finished items to the free list under the engine's lock.
// Threads: the timer thread (passes); SetTimer/KillTimer/KillAllTimer from any thread
// (the lists are guarded by the engine's lock, which the attemper takes for its walk,
// always after its own); start and stop from the host.
class VANTOR_API CTimerEngine : public ITimerEngine {
 public:
  CTimerEngine();
  virtual ~CTimerEngine();
  CTimerEngine(const CTimerEngine&) = delete;
  CTimerEngine& operator=(const CTimerEngine&) = delete;

  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  bool StartService() override;
  bool ConcludeService() override;
  bool SetTimerEngineEvent(IUnknownEx* pObject) override;
  bool SetTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, WPARAM wBindParameter) override;
  bool KillTimer(DWORD dwTimerID) override;
  bool KillAllTimer() override;
  virtual bool IsValid() { return true; }

  // One pass without the sleep: the countdown through the target, then the sweep.
  // The timer thread calls it every tick; tests drive it by hand.
  void OnTimerThreadPass();

  // Inspection for tests and tools.
  INT GetActiveCount();
  INT GetFreeCount();

 private:
  void WriteTimerDump();

  bool m_bService = false;
  CTimerItemArray m_TimerItemFree;
  CTimerItemArray m_TimerItemActive;
  CCriticalSection m_CriticalSection;
  CTimerThread m_TimerThread;
  IQueueServiceSink* m_pIQueueServiceSink = nullptr;
};
