#pragma once

#include "CVoskThread.h"

class CTimerEngine;

// The timer engine's thread: sleeps one tick, then runs one pass of its engine.
class CTimerThread : public CVoskThread {
 public:
  CTimerThread() = default;
  bool InitThread(CTimerEngine* pTimerEngine);

 protected:
  bool OnEventThreadRun() override;

 private:
  CTimerEngine* m_pTimerEngine = nullptr;
};
