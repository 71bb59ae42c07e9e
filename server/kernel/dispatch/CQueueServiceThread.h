#pragma once

#include "CVoskThread.h"
#include "IQueueService.h"

class CQueueService;

// The single worker of a queue service: waits for one wake-up, takes the oldest record
// and hands it to the service's sink. Touched by its service only.
class CQueueServiceThread : public CVoskThread {
 public:
  CQueueServiceThread() = default;
  bool InitThread(CQueueService* pQueueService);
  bool UnInitThread();

 protected:
  bool OnEventThreadRun() override;

 private:
  CQueueService* m_pQueueService = nullptr;
  BYTE m_cbBuffer[QUEUE_RECORD_BUFFER] = {};
};
