#pragma once

#include "CVoskThread.h"
#include "IQueueService.h"

class CQueueService;

// The single worker of a queue service: waits until records are there, takes as many
// as its buffer holds under one lock and hands them to the service's sink, oldest
// first. Touched by its service only.
class CQueueServiceThread : public CVoskThread {
 public:
  CQueueServiceThread() = default;
  bool InitThread(CQueueService* pQueueService);
  bool UnInitThread();

 protected:
  bool OnEventThreadRun() override;

 private:
  CQueueService* m_pQueueService = nullptr;
  // Records taken in one go (room for at least one of the largest).
  static constexpr DWORD kBatchBufferSize = 4 * (QUEUE_RECORD_BUFFER + 16);
  alignas(16) BYTE m_cbBuffer[kBatchBufferSize] = {};
};
