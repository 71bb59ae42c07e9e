/*
 * Runs a host's database work on one worker thread: the posting methods put records into a queue,
 * and OnQueueServiceSink decodes them on the worker and hands them to the sink. The sink has to be
 * set before StartService, and ConcludeService clears it, so a restart needs it set again.
 * m_bService gates delivery, while a drain mark and two counters let a stop wait for the queue and
 * tell how much is left.
 */
#include "CDataBaseEngine.h"

#include <chrono>
#include <cstring>

#include "CTraceService.h"
#include "ComponentFactory.h"
#include "KernelEvents.h"
#include "text.h"
#include "thread.h"

namespace {
// The giving-up flag of the engine whose worker runs on this thread, if any.
thread_local const std::atomic<bool>* t_pGivingUp = nullptr;
}  // namespace

CDataBaseEngine::CDataBaseEngine() = default;

// A thread that has not yet delivered a record has no flag pointer and gets false.
bool CDataBaseEngine::IsGivingUpOnThisThread() { return t_pGivingUp != nullptr && t_pGivingUp->load(); }

CDataBaseEngine::~CDataBaseEngine() {
  // The worker must end before the sink list it reads is gone.
  m_bService = false;
  // With the flag already down, records still queued are dropped and not delivered; a host that
  // needs its last writes calls ConcludeService first.
  m_QueueService.ConcludeService();
}

void CDataBaseEngine::Release() {
  if (IsValid()) delete this;
}

void* CDataBaseEngine::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IDataBaseEngine, guid, dwQueryVer);
  QUERYINTERFACE(IQueueServiceSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IDataBaseEngine, guid, dwQueryVer);
  return nullptr;
}

// The old sink goes before the new one is checked, so a failed call leaves none and StartService
// then refuses. wSinkCount is not read: a non-null array must hold at least one element.
bool CDataBaseEngine::SetDataBaseEngineSink(IUnknownEx* pIUnknownEx[], WORD wSinkCount) {
  m_Sinks.clear();
  if (pIUnknownEx == nullptr || pIUnknownEx[0] == nullptr) return false;
  IDataBaseEngineSink* sink = QueryInterfaceOf<IDataBaseEngineSink>(pIUnknownEx[0]);
  if (sink == nullptr) {
    CTraceService::TraceString(u"棋牌数据库引擎外挂服务接口获取失败，挂接操作失败", TraceLevel_Exception);
    return false;
  }
  m_Sinks.push_back(sink);
  return true;
}

bool CDataBaseEngine::SetDataBaseEngineSink(IUnknownEx* pIUnknownEx) {
  IUnknownEx* sinks[] = {pIUnknownEx};
  return SetDataBaseEngineSink(sinks, 1);
}

// Runs while m_bService is still false, so a record the worker picks up meanwhile is dropped in
// OnQueueServiceSink.
void CDataBaseEngine::AbandonStart() {
  m_QueueServiceEvent.SetQueueService(nullptr);
  m_QueueService.ConcludeService();
}

bool CDataBaseEngine::StartService() {
  if (m_bService) {
    CTraceService::TraceString(u"棋牌数据库引擎重复启动，启动操作忽略", TraceLevel_Warning);
    return true;
  }
  if (m_Sinks.empty()) {
    CTraceService::TraceString(u"棋牌数据库引擎外挂服务不存在", TraceLevel_Exception);
    return false;
  }
  if (!m_QueueService.SetQueueServiceSink(Unknown())) {
    CTraceService::TraceString(u"棋牌数据库引擎与队列服务绑定失败", TraceLevel_Exception);
    return false;
  }
  // A queue service that cannot start raises its error text to the host.
  m_QueueService.StartService();
  if (!m_QueueServiceEvent.SetQueueService(static_cast<IUnknownEx*>(static_cast<IQueueService*>(&m_QueueService)))) {
    CTraceService::TraceString(u"棋牌数据库引擎与队列服务绑定失败", TraceLevel_Exception);
    AbandonStart();
    return false;
  }
  for (IDataBaseEngineSink* sink : m_Sinks) {
    if (!sink->OnDataBaseEngineStart(Unknown())) {
      CTraceService::TraceString(u"棋牌数据库引擎外挂服务启动失败", TraceLevel_Exception);
      // A failed start leaves nothing running.
      AbandonStart();
      return false;
    }
  }
  // Raised only after the sink has accepted the start, because this flag lets OnQueueServiceSink
  // call it.
  m_bService = true;
  return true;
}

// A stop made on the worker itself skips the drain: it would wait for a mark that only this same
// thread can reach.
bool CDataBaseEngine::ConcludeService() {
  // The last writes a host posted before its stop (scores, closed visits) still go out.
  if (m_bService && m_QueueService.GetThreadID() != GetCurrentThreadId()) DeliverQueued();
  m_bService = false;
  m_QueueService.ConcludeService();
  // Cleared after the queue service has stopped, so the worker of a later start waits for a lost
  // link again.
  m_bGivingUp = false;
  for (IDataBaseEngineSink* sink : m_Sinks)
    if (sink != nullptr) sink->OnDataBaseEngineConclude(Unknown());
  m_Sinks.clear();
  return true;
}

// The mark queues behind the records already posted, so once it is counted they have been through
// the sink. With 4 marks seen, the call waits for 5; if that times out with the mark still queued,
// the next call wants 5 again and the earlier mark satisfies it.
bool CDataBaseEngine::WaitForMark(DWORD dwMilliseconds) {
  std::unique_lock<std::mutex> lock(m_MarkLock);
  DWORD wanted = m_dwMarksSeen + 1;
  // Released for the post, because the worker needs this lock to count a mark.
  lock.unlock();
  if (!m_QueueService.AddToQueue(kDrainMark, nullptr, 0)) return false;
  lock.lock();
  return m_MarkSeen.wait_for(lock, std::chrono::milliseconds(dwMilliseconds),
                             [&] { return m_dwMarksSeen >= wanted; });
}

void CDataBaseEngine::DeliverQueued() {
  if (WaitForMark(m_dwConcludeLimit)) return;
  WCHAR szTrace[160];
  FormatText(szTrace, u"数据库引擎：停止时 %u 毫秒内未能处理完请求，还有 %u 个记录，不再等待数据库连接恢复",
             UINT(m_dwConcludeLimit), UINT(m_dwPosted.load() - m_dwHandled.load()));
  CTraceService::TraceString(szTrace, TraceLevel_Exception);
  // The worker's calls now fail at once instead of waiting; each failure is the sink's
  // to trace.
  m_bGivingUp = true;
  if (WaitForMark(m_dwConcludeLimit)) return;
  FormatText(szTrace, u"数据库引擎：停止时放弃 %u 个未处理的记录", UINT(m_dwPosted.load() - m_dwHandled.load()));
  CTraceService::TraceString(szTrace, TraceLevel_Exception);
}

bool CDataBaseEngine::Counted(bool bPosted) {
  // A refused post must not count, or the posted and handled numbers would never meet. Drain marks
  // are in neither number.
  if (bPosted) ++m_dwPosted;
  return bPosted;
}

bool CDataBaseEngine::PostDataBaseControl(WORD wControlID, const VOID* pData, WORD wDataSize) {
  return Counted(m_QueueServiceEvent.PostControlEvent(wControlID, pData, wDataSize));
}

bool CDataBaseEngine::PostDataBaseRequest(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) {
  return Counted(m_QueueServiceEvent.PostRequestEvent(wRequestID, dwContextID, pData, wDataSize));
}

bool CDataBaseEngine::PostDataBaseTimer(DWORD dwTimerID, DWORD dwBindParameter) {
  return Counted(m_QueueServiceEvent.PostTimerEvent(dwTimerID, dwBindParameter));
}

void CDataBaseEngine::OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  if (wIdentifier == kDrainMark) {
    std::lock_guard<std::mutex> guard(m_MarkLock);
    ++m_dwMarksSeen;
    m_MarkSeen.notify_all();
    return;
  }
  // Counted on arrival, before the sink runs: with 12 posted and 9 arrived the trace says 3 are
  // left, though the ninth may still be in progress.
  ++m_dwHandled;
  if (!m_bService) return;
  // Set on the worker so that database code called by the sink can ask IsGivingUpOnThisThread
  // without holding the engine.
  t_pGivingUp = &m_bGivingUp;
  try {
    BYTE* data = static_cast<BYTE*>(pData);
    switch (wIdentifier) {
      case EVENT_TIMER: {
        if (wDataSize < sizeof(tagTimerEvent)) return;
        tagTimerEvent event;
        std::memcpy(&event, data, sizeof event);
        for (IDataBaseEngineSink* sink : m_Sinks) sink->OnDataBaseEngineTimer(event.dwTimerID, event.dwBindParameter);
        break;
      }
      case EVENT_CONTROL: {
        if (wDataSize < sizeof(tagControlEvent)) return;
        tagControlEvent event;
        std::memcpy(&event, data, sizeof event);
        for (IDataBaseEngineSink* sink : m_Sinks)
          sink->OnDataBaseEngineControl(event.wControlID, data + sizeof event, WORD(wDataSize - sizeof event));
        break;
      }
      case EVENT_REQUEST: {
        // Without a whole header the size passed on below would wrap around; a record of exactly
        // the header's size reaches the sink with size 0.
        if (wDataSize < sizeof(tagRequestEvent)) return;
        tagRequestEvent event;
        std::memcpy(&event, data, sizeof event);
        for (IDataBaseEngineSink* sink : m_Sinks)
          sink->OnDataBaseEngineRequest(event.wRequestID, event.dwContextID, data + sizeof event,
                                        WORD(wDataSize - sizeof event));
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // An exception ends only this record; the worker goes on with the next one.
    WCHAR szTrace[128];
    FormatText(szTrace, u"数据库引擎：wIdentifier=%d wDataSize=%d 捕获异常！", INT(wIdentifier), INT(wDataSize));
    CTraceService::TraceString(szTrace, TraceLevel_Exception);
  }
}

extern "C" VANTOR_API void* CreateDataBaseEngine(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CDataBaseEngine>(guid, dwInterfaceVer);
}
