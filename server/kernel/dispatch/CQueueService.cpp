#include "CQueueService.h"

#include "CVoskDataLocker.h"
#include "thread.h"

#include <cstring>

namespace {
// The queue whose sink the calling thread is in, and whether its batch holds a record
// after the current one.
thread_local const CQueueService* t_pDeliveringQueue = nullptr;
thread_local bool t_bBatchHasMore = false;
}  // namespace

CQueueService::CQueueService() = default;

bool CQueueService::CallerHasRecordsWaiting() {
  if (t_pDeliveringQueue == nullptr) return false;
  return t_bBatchHasMore || t_pDeliveringQueue->m_dwWaitingRecords.load(std::memory_order_relaxed) != 0;
}

CQueueService::~CQueueService() { ConcludeService(); }

void CQueueService::Release() {
  if (IsValid()) delete this;
}

void* CQueueService::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IQueueService, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IQueueService, guid, dwQueryVer);
  return nullptr;
}

bool CQueueService::SetQueueServiceSink(IUnknownEx* pObject) {
  IQueueServiceSink* sink = QueryInterfaceOf<IQueueServiceSink>(pObject);
  m_pQueueServiceSink.store(sink);
  return sink != nullptr;
}

bool CQueueService::GetBurthenInfo(tagBurthenInfo& BurthenInfo) {
  CVoskDataLocker locker(m_CriticalSection);
  m_DataStorage.GetBurthenInfo(BurthenInfo);
  return true;
}

bool CQueueService::StartService() {
  if (m_bService.load()) return true;
  // A worker stopped from inside its own sink call may still be ending.
  m_QueueServiceThread.ConcludeThread(INFINITE);
  {
    CVoskDataLocker locker(m_CriticalSection);
    if (m_pWakeUp == nullptr) {
      m_pWakeUp.reset(new (std::nothrow) win32::Semaphore(0));
      if (m_pWakeUp == nullptr) throw u"Halvik游戏队列对象完成端口创建失败";
    }
    m_bWaiting = false;
  }
  m_bStopping = false;
  if (!m_QueueServiceThread.InitThread(this)) throw u"Halvik游戏队列对象线程初始化失败";
  // Records that waited while stopped are delivered first, oldest first: the worker
  // finds them before it ever sleeps.
  m_bService = true;
  if (!m_QueueServiceThread.StartThread()) {
    m_bService = false;
    throw u"Halvik游戏队列对象线程启动失败";
  }
  return true;
}

bool CQueueService::ConcludeService() {
  m_bService = false;
  if (m_pWakeUp != nullptr) {
    m_bStopping = true;
    m_pWakeUp->Post(1);
  }
  if (m_QueueServiceThread.GetThreadID() == GetCurrentThreadId() && m_QueueServiceThread.GetThreadID() != 0) {
    // Called by the sink on the worker itself, which cannot wait for its own end: the
    // worker stops after this record; the wake-up stays until the next stop or the end.
    CVoskDataLocker locker(m_CriticalSection);
    m_DataStorage.RemoveData(false);
    m_dwWaitingRecords.store(0, std::memory_order_relaxed);
    m_pQueueServiceSink.store(nullptr);
    return true;
  }
  m_QueueServiceThread.ConcludeThread(INFINITE);
  m_QueueServiceThread.UnInitThread();
  {
    CVoskDataLocker locker(m_CriticalSection);
    m_pWakeUp.reset();
    m_DataStorage.RemoveData(false);
    m_dwWaitingRecords.store(0, std::memory_order_relaxed);
  }
  m_pQueueServiceSink.store(nullptr);
  return true;
}

bool CQueueService::AddToQueue(WORD wIdentifier, const VOID* pData, WORD wDataSize) {
  if (wDataSize > 0 && pData == nullptr) return false;
  // The worker could only hand such a record on empty: refuse it here, visibly.
  if (wDataSize > QUEUE_RECORD_BUFFER) return false;
  CVoskDataLocker locker(m_CriticalSection);
  bool kept = false;
  try {
    kept = m_DataStorage.InsertData(wIdentifier, pData, wDataSize);
  } catch (...) {
    kept = false;
  }
  if (!kept) return false;
  m_dwWaitingRecords.store(m_DataStorage.GetDataPacketCount(), std::memory_order_release);
  win32::Semaphore* wakeUp = nullptr;
  if (m_bWaiting && m_bService.load()) {
    m_bWaiting = false;
    wakeUp = m_pWakeUp.get();
  }
  locker.UnLock();
  // Posted outside the lock; the semaphore lives until the worker has stopped.
  if (wakeUp != nullptr) wakeUp->Post(1);
  return true;
}

bool CQueueService::TakeBatch(BYTE* pBuffer, DWORD dwBufferSize, DWORD& dwUsed) {
  dwUsed = 0;
  win32::Semaphore* wakeUp = m_pWakeUp.get();
  if (wakeUp == nullptr) return false;
  CVoskDataLocker locker(m_CriticalSection);
  while (m_DataStorage.GetDataPacketCount() == 0) {
    if (m_bStopping.load()) return false;
    locker.UnLock();
    bool arrived = win32::SpinUntil(
        [&] { return m_dwWaitingRecords.load(std::memory_order_acquire) != 0 || m_bStopping.load(); }, kSpinMicros);
    // The producer that told the record is still leaving the lock: waiting for it
    // through the system would cost this thread and the producer a call each.
    if (!arrived || !win32::SpinUntil([&] { return locker.TryLock(); }, kLockSpinMicros)) locker.Lock();
    if (arrived || m_DataStorage.GetDataPacketCount() != 0) continue;
    if (m_bStopping.load()) return false;
    m_bWaiting = true;
    locker.UnLock();
    wakeUp->Wait(INFINITE);
    locker.Lock();
  }
  if (m_bStopping.load()) return false;
  while (m_DataStorage.GetDataPacketCount() > 0) {
    DWORD need = kBatchHeadSize + m_DataStorage.PeekDataSize();
    if (dwUsed > 0 && dwUsed + need > dwBufferSize) break;
    tagDataHead head{};
    BYTE* at = pBuffer + dwUsed;
    DWORD room = dwBufferSize - dwUsed - kBatchHeadSize;
    if (!m_DataStorage.DistillData(head, at + kBatchHeadSize, WORD(room > 0xFFFF ? 0xFFFF : room))) break;
    std::memcpy(at, &head, sizeof(head));
    dwUsed += BatchStep(head.wDataSize);
  }
  m_dwWaitingRecords.store(m_DataStorage.GetDataPacketCount(), std::memory_order_relaxed);
  // A flood's buffer goes back once it has drained; everyday loads keep theirs.
  if (m_DataStorage.GetDataPacketCount() == 0) {
    tagBurthenInfo load{};
    m_DataStorage.GetBurthenInfo(load);
    if (load.dwBufferSize > kKeptBufferSize) m_DataStorage.RemoveData(true);
  }
  return true;
}

bool CQueueService::DeliverBatch(BYTE* pBuffer, DWORD dwUsed) {
  for (DWORD at = 0; at < dwUsed;) {
    if (m_bStopping.load()) return false;
    tagDataHead head{};
    std::memcpy(&head, pBuffer + at, sizeof(head));
    BYTE* record = pBuffer + at + kBatchHeadSize;
    at += BatchStep(head.wDataSize);
    IQueueServiceSink* sink = m_pQueueServiceSink.load();
    if (sink == nullptr) continue;
    t_pDeliveringQueue = this;
    t_bBatchHasMore = at < dwUsed;
    try {
      sink->OnQueueServiceSink(head.wIdentifier, record, head.wDataSize);
    } catch (...) {
      // a failing sink loses only this record
    }
    t_pDeliveringQueue = nullptr;
  }
  return !m_bStopping.load();
}
