// Named timers on one 25 ms tick. Timers may be set and killed from any thread; the
// engine's own lock guards its list, also while the attemper engine walks it.
#pragma once

#include "CVoskArray.h"
#include "IUnknownEx.h"
#include "sync.h"

inline constexpr DWORD TIMER_SPACE = 25;               // ms per pass
inline constexpr DWORD TIMES_INFINITY = 0xFFFFFFFF;    // endless repeat count

// One timer.
struct tagTimerItem {
  DWORD dwTimerID;        // caller's id, unique among the active items
  DWORD dwElapse;         // period in ms, a multiple of 25, at least 25
  LONG nTimeLeave;        // ms left until the next firing
  DWORD dwRepeatTimes;    // firings left; TIMES_INFINITY = endless
  DWORD dwBindParameter;  // passed back on each firing
  bool bActive;           // false after the last firing or a kill
};

// The active list handed to the attemper engine as dispatch event 1, by address.
using CTimerItemArray = CVoskArray<tagTimerItem*>;

// Dispatch event 1 as the timer engine calls it directly: the live list and the lock
// that guards it. The target takes that lock after its own and holds it for the walk.
struct tagTimerPass {
  CTimerItemArray* pTimerItems;
  CCriticalSection* pLock;
};

VANTOR_DECLARE_IID(ITimerEngine, 0xC90CFC81, 0xEE01, 0x4654, 0x8C, 0x9A, 0x58, 0xA9, 0x4B, 0x78, 0x76, 0xB6);

class ITimerEngine : public IServiceModule {
 public:
  static constexpr const GUID& kIID = IID_ITimerEngine;
  // The pass target: what pObject gives for IQueueServiceSink (the attemper engine).
  virtual bool SetTimerEngineEvent(IUnknownEx* pObject) = 0;
  // The bind parameter comes back to OnEventTimer as 32 bits: a larger one is refused.
  virtual bool SetTimer(DWORD dwTimerID, DWORD dwElapse, DWORD dwRepeat, WPARAM wBindParameter) = 0;
  virtual bool KillTimer(DWORD dwTimerID) = 0;
  virtual bool KillAllTimer() = 0;

 protected:
  ~ITimerEngine() = default;
};

extern "C" VANTOR_API void* CreateTimerEngine(const GUID& guid, DWORD dwInterfaceVer);
