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
  if (!m_pQueueService->WaitWakeUp()) return false;
  m_pQueueService->DeliverOne(m_cbBuffer, sizeof(m_cbBuffer));
  return true;
}
