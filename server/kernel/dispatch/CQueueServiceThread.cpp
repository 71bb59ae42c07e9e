/*
 * Each run takes one batch from the queue into the thread's own buffer, then delivers it after the
 * queue's lock is released.
 */
#include "CQueueServiceThread.h"

#include <cstring>

#include "CQueueService.h"

bool CQueueServiceThread::InitThread(CQueueService* pQueueService) {
  if (pQueueService == nullptr) return false;
  m_pQueueService = pQueueService;
  std::memset(m_cbBuffer, 0, sizeof(m_cbBuffer));
  return true;
}

bool CQueueServiceThread::UnInitThread() {
  m_pQueueService = nullptr;
  std::memset(m_cbBuffer, 0, sizeof(m_cbBuffer));
  return true;
}

bool CQueueServiceThread::OnEventThreadRun() {
  if (m_pQueueService == nullptr) return false;
  DWORD used = 0;
  // Blocks while the queue is empty; false means a stop, with nothing to deliver.
  if (!m_pQueueService->TakeBatch(m_cbBuffer, sizeof(m_cbBuffer), used)) return false;
  return m_pQueueService->DeliverBatch(m_cbBuffer, used);
}
