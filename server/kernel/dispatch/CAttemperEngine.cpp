/*
 * Turns queued records into calls on one host sink, with m_CriticalSection held so that the
 * dispatch thread, the timer thread and direct network callbacks take turns. OnQueueServiceSink
 * takes the lock and DispatchEvent checks the record's size, splits header from payload and calls
 * the matching sink method. When the sink refuses a socket event that asks for its consent, the
 * connection is closed. The sink must be set before StartService and is dropped by
 * ConcludeService; the network engine and the socket service are optional.
 */
#include "CAttemperEngine.h"

#include <cassert>

#include "CTraceService.h"
#include "ComponentFactory.h"
#include "CVoskDataLocker.h"
#include "text.h"
#include "thread.h"

namespace {

// Trace lines of the engine are formatted into fixed 128-character buffers.
void TraceFormatted(enTraceLevel level, const WCHAR* format, ...) {
  WCHAR line[128];
  va_list args;
  va_start(args, format);
  FormatTextV(line, CountArray(line), format, args);
  va_end(args);
  CTraceService::TraceString(line, level);
}

// The caller must have checked that at least sizeof(T) bytes are there. Copying avoids reading a
// header through a pointer that may not be aligned for it.
template <typename T>
T ReadHead(const VOID* pData) {
  T head;
  std::memcpy(&head, pData, sizeof(T));
  return head;
}

// For a record that is only a header this points just past its end, so it may be used only
// together with the payload size, then 0.
BYTE* After(VOID* pData, std::size_t head) { return static_cast<BYTE*>(pData) + head; }

// Tells the network engine, once the read event is handled, that it no longer waits.
class ReadTaken {
 public:
  ReadTaken(ITCPNetworkEngineBacklog* backlog, DWORD socketId, WORD size)
      : m_backlog(backlog), m_socketId(socketId), m_size(size) {}
  // Works from the destructor so that an early return, a refusal and an exception in the sink all
  // report the read. Without a backlog interface nothing is reported.
  ~ReadTaken() {
    if (m_backlog != nullptr) m_backlog->OnNetworkReadTaken(m_socketId, m_size);
  }
  // A copy would report the same bytes a second time.
  ReadTaken(const ReadTaken&) = delete;
  ReadTaken& operator=(const ReadTaken&) = delete;

 private:
  ITCPNetworkEngineBacklog* m_backlog;
  DWORD m_socketId;
  WORD m_size;
};

}  // namespace

CAttemperEngine::CAttemperEngine() = default;

// A sink that is still attached gets its conclude call from here, so it must outlive the engine
// unless ConcludeService ran before.
CAttemperEngine::~CAttemperEngine() { ConcludeService(); }

// There is no reference count: one call ends the object, and every interface pointer obtained from
// it is dead afterwards.
void CAttemperEngine::Release() {
  if (IsValid()) delete this;
}

void* CAttemperEngine::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IAttemperEngine, guid, dwQueryVer);
  QUERYINTERFACE(IQueueServiceSink, guid, dwQueryVer);
  QUERYINTERFACE(IDataBaseEngineEvent, guid, dwQueryVer);
  QUERYINTERFACE(ITCPNetworkEngineEvent, guid, dwQueryVer);
  QUERYINTERFACE(IAttemperSocketBinding, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IAttemperEngine, guid, dwQueryVer);
  return nullptr;
}

// The sink's start call comes before the queue service starts, so no queued event reaches a sink
// that is not ready. A second start is ignored and answers true.
bool CAttemperEngine::StartService() {
  if (m_bService) {
    CTraceService::TraceString(u"Halvik游戏调度引擎重复启动，启动操作忽略", TraceLevel_Warning);
    return true;
  }
  if (m_pIAttemperEngineSink == nullptr) {
    CTraceService::TraceString(u"Halvik游戏调度引擎外挂服务不存在", TraceLevel_Exception);
    return false;
  }
  if (!m_QueueService.SetQueueServiceSink(Unknown())) {
    CTraceService::TraceString(u"Halvik游戏调度引擎与队列服务绑定失败", TraceLevel_Exception);
    return false;
  }
  if (!m_QueueServiceEvent.SetQueueService(static_cast<IUnknownEx*>(&m_QueueService))) {
    CTraceService::TraceString(u"Halvik游戏调度引擎队列服务启动失败", TraceLevel_Exception);
    return false;
  }
  if (!m_pIAttemperEngineSink->OnAttemperEngineStart(Unknown())) {
    CTraceService::TraceString(u"Halvik游戏调度引擎外挂服务启动失败", TraceLevel_Exception);
    return false;
  }
  m_QueueService.StartService();  // its error text passes to the caller
  m_BoundSockets.RemoveAllItems();
  m_bService = true;
  // Reports are switched on only while the engine runs, since the ReadTaken objects made during
  // dispatch are what answers them. m_bReporting remembers this, so the stop or a change of engine
  // switches them off again.
  if (m_pNetworkBacklog != nullptr) m_pNetworkBacklog->SetReadReports(true);
  m_bReporting = m_pNetworkBacklog != nullptr;
  return true;
}

// The queue service stops first, so the members cleared after it are no longer in use by the
// dispatch thread. A repeated call finds no sink and does not tell it twice.
bool CAttemperEngine::ConcludeService() {
  m_bService = false;
  m_QueueService.ConcludeService();
  // Further rounds are closed by timer passes, which can no longer be counted on here, so the open
  // one is traced now.
  m_RefusedReads.TraceNow();
  m_ClosingSockets.clear();
  // The read events still queued are gone with the queue.
  if (m_bReporting && m_pNetworkBacklog != nullptr) m_pNetworkBacklog->SetReadReports(false);
  m_bReporting = false;
  m_QueueServiceEvent.SetQueueService(nullptr);
  if (m_pIAttemperEngineSink != nullptr) {
    try {
      m_pIAttemperEngineSink->OnAttemperEngineConclude(Unknown());
    } catch (...) {
    }
    // Dropped even if the sink threw. A restart needs SetAttemperEngineSink again, which refuses
    // while a sink is still set.
    m_pIAttemperEngineSink = nullptr;
  }
  m_BoundSockets.RemoveAllItems();
  return true;
}

// The old engine is told to stop reporting before its pointer is replaced, as nobody would answer
// its reads afterwards. A new engine starts reporting at once if the service is running, otherwise
// in StartService.
bool CAttemperEngine::SetNetworkEngine(IUnknownEx* pObject) {
  if (m_bReporting && m_pNetworkBacklog != nullptr) m_pNetworkBacklog->SetReadReports(false);
  m_pITCPNetworkEngine = QueryInterfaceOf<ITCPNetworkEngine>(pObject);
  // The backlog interface is optional: an engine without it is still accepted, and its reads are
  // simply not reported.
  m_pNetworkBacklog = m_pITCPNetworkEngine != nullptr ? QueryInterfaceOf<ITCPNetworkEngineBacklog>(pObject) : nullptr;
  m_bReporting = m_pNetworkBacklog != nullptr && m_bService;
  if (m_bReporting) m_pNetworkBacklog->SetReadReports(true);
  return m_pITCPNetworkEngine != nullptr;
}

bool CAttemperEngine::SetTCPSocketService(IUnknownEx* pObject) {
  m_pITCPSocketService = QueryInterfaceOf<ITCPSocketService>(pObject);
  return m_pITCPSocketService != nullptr;
}

// A second sink is refused while one is set. After a failed query the pointer is null again, so
// another object can be tried.
bool CAttemperEngine::SetAttemperEngineSink(IUnknownEx* pObject) {
  if (pObject == nullptr || m_pIAttemperEngineSink != nullptr) return false;
  m_pIAttemperEngineSink = QueryInterfaceOf<IAttemperEngineSink>(pObject);
  if (m_pIAttemperEngineSink == nullptr) {
    CTraceService::TraceString(u"Halvik游戏调度引擎外挂服务接口获取失败，挂接操作失败", TraceLevel_Exception);
    return false;
  }
  return true;
}

void* CAttemperEngine::GetQueueService(const GUID& guid, DWORD dwQueryVer) {
  return m_QueueService.QueryInterface(guid, dwQueryVer);
}

// Runs the sink at once on the caller's thread and not through the queue; the lock makes it wait
// for an event being dispatched. False can mean no sink, an exception or the sink's own refusal.
bool CAttemperEngine::OnEventCustom(WORD wRequestID, VOID* pData, WORD wDataSize) {
  CVoskDataLocker locker(m_CriticalSection);
  if (m_pIAttemperEngineSink == nullptr) return false;
  try {
    return m_pIAttemperEngineSink->OnEventCustom(wRequestID, pData, wDataSize);
  } catch (...) {
    CTraceService::TraceString(u"OnEventCustom异常！", TraceLevel_Exception);
  }
  return false;
}

bool CAttemperEngine::OnEventControl(WORD wControlID, VOID* pData, WORD wDataSize) {
  CVoskDataLocker locker(m_CriticalSection);
  if (m_pIAttemperEngineSink == nullptr) return false;
  try {
    return m_pIAttemperEngineSink->OnEventControl(wControlID, pData, wDataSize);
  } catch (...) {
    CTraceService::TraceString(u"OnEventControl异常", TraceLevel_Exception);
  }
  return false;
}

// Only queues the result, so the calling thread does not wait for the sink or for the lock. The
// returned true does not tell whether the queue took it.
bool CAttemperEngine::OnEventDataBaseResult(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) {
  m_QueueServiceEvent.PostRequestEvent(wRequestID, dwContextID, pData, wDataSize);
  return true;
}

bool CAttemperEngine::OnEventTCPNetworkBind(DWORD dwSocketID, DWORD dwClientAddr) {
  CVoskDataLocker locker(m_CriticalSection);
  try {
    // Listed before the sink is told, because OnEventTCPNetworkRead turns away sockets that are
    // not in this list.
    m_BoundSockets.AppendItem(dwSocketID);
    if (m_pIAttemperEngineSink != nullptr) m_pIAttemperEngineSink->OnEventTCPNetworkBind(dwClientAddr, dwSocketID);
    return true;
  } catch (...) {
    CTraceService::TraceString(u"OnEventTCPNetworkBind异常！", TraceLevel_Exception);
  }
  return false;
}

bool CAttemperEngine::OnEventTCPNetworkShut(DWORD dwSocketID, DWORD dwClientAddr, DWORD dwActiveTime) {
  CVoskDataLocker locker(m_CriticalSection);
  try {
    for (INT i = 0; i < m_BoundSockets.GetItemCount(); ++i) {
      if (m_BoundSockets[i] == dwSocketID) {
        // The index is not used after the removal, as the loop ends here. A socket that is not
        // listed is still reported to the sink below.
        m_BoundSockets.RemoveAt(i);
        break;
      }
    }
    if (m_pIAttemperEngineSink != nullptr)
      m_pIAttemperEngineSink->OnEventTCPNetworkShut(dwClientAddr, dwActiveTime, dwSocketID);
    return true;
  } catch (...) {
    CTraceService::TraceString(u"OnEventTCPNetworkShut异常！", TraceLevel_Exception);
  }
  return false;
}

// Serves direct calls only: a socket without an earlier OnEventTCPNetworkBind is answered false
// and the sink is not asked. Reads that come through the queue do not use this list but the set of
// closing sockets.
bool CAttemperEngine::OnEventTCPNetworkRead(DWORD dwSocketID, DWORD dwCommand, VOID* pData, WORD wDataSize) {
  CVoskDataLocker locker(m_CriticalSection);
  bool bound = false;
  for (INT i = 0; i < m_BoundSockets.GetItemCount() && !bound; ++i) bound = m_BoundSockets[i] == dwSocketID;
  if (!bound) return false;
  try {
    if (m_pIAttemperEngineSink != nullptr)
      m_pIAttemperEngineSink->OnEventTCPNetworkRead(dwCommand, pData, wDataSize, dwSocketID);
    return true;
  } catch (...) {
    TraceFormatted(TraceLevel_Exception, u"OnEventTCPNetworkRead异常！main=%u sub=%u", CommandMain(dwCommand),
                   CommandSub(dwCommand));
  }
  return false;
}

void CAttemperEngine::OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  // The timer thread's pass tells the last round of refused reads, outside the lock.
  if (wIdentifier == EVENT_TIMER) m_RefusedReads.TraceIfOver();
  // Held for the whole event, so a slow sink call holds up timer passes and direct callbacks too.
  CVoskDataLocker locker(m_CriticalSection);
  try {
    DispatchEvent(wIdentifier, pData, wDataSize);
  } catch (...) {
    // nothing may bring the dispatch thread down
  }
}

// Records of the wrong size are dropped without a trace. Events of fixed length must match
// exactly, those with a payload need at least their header. Each sink call has its own catch, so
// the trace can name the kind of event that failed.
void CAttemperEngine::DispatchEvent(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  if (wDataSize > 0 && pData == nullptr) return;
  switch (wIdentifier) {
    case EVENT_TIMER: {
      // The size alone does not prove that the pointers inside are usable, hence the thread check
      // that follows.
      if (wDataSize != sizeof(tagTimerPass)) return;
      // The pass is the timer engine's live list, handed over by address on the timer
      // thread. A copy that came through the queue holds no usable object: drop it.
      if (GetCurrentThreadId() == m_QueueService.GetThreadID()) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      tagTimerPass pass;
      std::memcpy(&pass, pData, sizeof(pass));
      if (pass.pTimerItems == nullptr || pass.pLock == nullptr) return;
      // The order is a rule: a thread that took the timer lock first and then waited for the
      // attemper's would deadlock with this one.
      CVoskDataLocker timerLock(*pass.pLock);  // after the attemper's own
      DispatchTimerPass(pass);
      return;
    }
    case EVENT_CONTROL: {
      // Keeps the payload size below from wrapping around; a control event without data gives the
      // sink size 0.
      if (wDataSize < sizeof(tagControlEvent)) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      auto head = ReadHead<tagControlEvent>(pData);
      try {
        m_pIAttemperEngineSink->OnEventControl(head.wControlID, After(pData, sizeof(head)),
                                               WORD(wDataSize - sizeof(head)));
      } catch (...) {
        CTraceService::TraceString(u"EVENT_CONTROL事件异常", TraceLevel_Exception);
      }
      return;
    }
    case EVENT_DATABASE: {
      if (wDataSize < sizeof(tagRequestEvent)) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      auto head = ReadHead<tagRequestEvent>(pData);
      try {
        m_pIAttemperEngineSink->OnEventDataBase(head.wRequestID, head.dwContextID, After(pData, sizeof(head)),
                                                WORD(wDataSize - sizeof(head)));
      } catch (...) {
        TraceFormatted(TraceLevel_Exception, u"数据库事件异常 id=%d", INT(head.wRequestID));
      }
      return;
    }
    case EVENT_TCP_SOCKET_READ: {
      if (wDataSize < sizeof(tagSocketReadEvent)) return;
      auto head = ReadHead<tagSocketReadEvent>(pData);
      // The length stated in the header must agree with what arrived: for 100 stated bytes the
      // record is exactly sizeof(head) + 100 long, and with 99 it is dropped. The sum is made in a
      // type wider than WORD, so a large length cannot wrap and pass.
      if (wDataSize != sizeof(head) + head.wDataSize) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      // Starts as false so that an exception counts as a refusal and closes the connection.
      bool taken = false;
      try {
        taken = m_pIAttemperEngineSink->OnEventTCPSocketRead(head.wServiceID, head.dwCommand,
                                                             After(pData, sizeof(head)), head.wDataSize);
      } catch (...) {
        TraceFormatted(TraceLevel_Exception, u"Socket网络读取事件异常 main=%u sub=%u", CommandMain(head.dwCommand),
                       CommandSub(head.dwCommand));
      }
      if (!taken && m_pITCPSocketService != nullptr) m_pITCPSocketService->CloseSocket();
      return;
    }
    case EVENT_TCP_SOCKET_SHUT: {
      if (wDataSize != sizeof(tagSocketShutEvent)) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      auto head = ReadHead<tagSocketShutEvent>(pData);
      try {
        m_pIAttemperEngineSink->OnEventTCPSocketShut(head.wServiceID, head.cbShutReason);
      } catch (...) {
        CTraceService::TraceString(u"Socket网络关闭事件异常", TraceLevel_Exception);
      }
      return;
    }
    case EVENT_TCP_SOCKET_LINK: {
      if (wDataSize != sizeof(tagSocketLinkEvent)) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      auto head = ReadHead<tagSocketLinkEvent>(pData);
      // As with a read, an exception leaves this false, so a link the sink did not take up is
      // closed.
      bool taken = false;
      try {
        taken = m_pIAttemperEngineSink->OnEventTCPSocketLink(head.wServiceID, head.nErrorCode);
      } catch (...) {
        CTraceService::TraceString(u"Socket网络连接事件异常", TraceLevel_Exception);
      }
      if (!taken && m_pITCPSocketService != nullptr) m_pITCPSocketService->CloseSocket();
      return;
    }
    case EVENT_TCP_NETWORK_BIND: {
      if (wDataSize != sizeof(tagNetworkBindEvent)) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      auto head = ReadHead<tagNetworkBindEvent>(pData);
      bool taken = false;
      try {
        taken = m_pIAttemperEngineSink->OnEventTCPNetworkBind(head.dwClientAddr, head.dwSocketID);
      } catch (...) {
        CTraceService::TraceString(u"网络应答事件异常", TraceLevel_Exception);
      }
      // Closes just the refused connection by its number; other clients are not touched.
      if (!taken && m_pITCPNetworkEngine != nullptr) m_pITCPNetworkEngine->CloseSocket(head.dwSocketID);
      return;
    }
    case EVENT_TCP_NETWORK_READ: {
      if (wDataSize < sizeof(tagNetworkReadEvent)) return;
      auto head = ReadHead<tagNetworkReadEvent>(pData);
      if (wDataSize != sizeof(head) + head.wDataSize) return;
      // Made after the size check, since the byte count comes from the header, and before the
      // returns below, so that a read nobody handles is reported as well.
      ReadTaken report(m_pNetworkBacklog, head.dwSocketID, head.wDataSize);
      if (m_pIAttemperEngineSink == nullptr) return;
      // More reads of a refused socket may already be queued. If three wait and the first is
      // refused, the other two end here without reaching the sink, yet all three are reported as
      // taken.
      if (m_ClosingSockets.count(head.dwSocketID) != 0) return;  // refused before: it is closing
      bool taken = false;
      try {
        taken = m_pIAttemperEngineSink->OnEventTCPNetworkRead(head.dwCommand, After(pData, sizeof(head)),
                                                              head.wDataSize, head.dwSocketID);
      } catch (...) {
        TraceFormatted(TraceLevel_Exception, u"网络读取事件异常 main=%u sub=%u", CommandMain(head.dwCommand),
                       CommandSub(head.dwCommand));
      }
      if (!taken) {
        // The first of a round is told as it stands, the others by their count.
        if (m_RefusedReads.Count())
          TraceFormatted(TraceLevel_Warning, u"将要关闭socket:%u,main=%u sub=%u", head.dwSocketID,
                         CommandMain(head.dwCommand), CommandSub(head.dwCommand));
        // Should the set grow past any real count of connections, forgetting is harmless.
        if (m_ClosingSockets.size() >= kMaxClosingSockets) m_ClosingSockets.clear();
        // The insert may fail for lack of memory. That must not skip the CloseSocket call below,
        // so the failure stays here.
        try {
          m_ClosingSockets.insert(head.dwSocketID);
        } catch (...) {
        }
        if (m_pITCPNetworkEngine != nullptr) m_pITCPNetworkEngine->CloseSocket(head.dwSocketID);
      }
      return;
    }
    case EVENT_TCP_NETWORK_SHUT: {
      if (wDataSize != sizeof(tagNetworkShutEvent)) return;
      if (m_pIAttemperEngineSink == nullptr) return;
      auto head = ReadHead<tagNetworkShutEvent>(pData);
      // Forgotten at the shut event, because a later connection with the same number would
      // otherwise have all its reads skipped.
      m_ClosingSockets.erase(head.dwSocketID);
      try {
        m_pIAttemperEngineSink->OnEventTCPNetworkShut(head.dwClientAddr, head.dwActiveTime, head.dwSocketID);
      } catch (...) {
        CTraceService::TraceString(u"网络关闭事件异常", TraceLevel_Exception);
      }
      return;
    }
    // Identifiers not listed above go to the sink whole, with no header taken off. The data may be
    // null here if the size is 0.
    default: {
      if (m_pIAttemperEngineSink == nullptr) return;
      try {
        m_pIAttemperEngineSink->OnEventCustom(wIdentifier, pData, wDataSize);
      } catch (...) {
      }
      return;
    }
  }
}

// Expects a sink that is not null, which DispatchEvent has checked. Killed or finished items are
// passed over by their bActive flag.
void CAttemperEngine::DispatchTimerPass(const tagTimerPass& pass) {
  CTimerItemArray* pTimerItems = pass.pTimerItems;
  // The list may be changed by any thread that holds its lock, so the walk holds it too.
  assert(pass.pLock->IsHeldByCurrentThread() && m_CriticalSection.IsHeldByCurrentThread());
  // Visited from the end. The count is read again on every step: a callback may kill
  // every timer, and the list then shrinks under the visit; the pass ends there, so
  // timers set again by that callback start counting on the next pass.
  for (INT i = pTimerItems->GetItemCount() - 1; i >= 0; --i) {
    if (i >= pTimerItems->GetItemCount()) break;
    tagTimerItem* item = pTimerItems->GetItemAt(i);
    if (item == nullptr || !item->bActive) continue;
    // An interval is rounded up to whole passes: an item with 1.5 times TIMER_SPACE left stays
    // above zero after the first pass and fires on the second. The overshoot is not carried over,
    // as the full dwElapse is loaded again.
    item->nTimeLeave -= LONG(TIMER_SPACE);
    if (item->nTimeLeave > 0) continue;
    if (item->dwRepeatTimes != TIMES_INFINITY) {
      --item->dwRepeatTimes;
      // The last firing still happens: with one repeat left the count drops to 0, the item is
      // switched off, and the sink is called below all the same.
      if (item->dwRepeatTimes == 0) item->bActive = false;
    }
    // Reloaded before the callback, so whatever the callback does to its own timer is not
    // overwritten afterwards.
    if (item->bActive) item->nTimeLeave = LONG(item->dwElapse);
    // Copied out because the callback may change the list, after which the item must not be read;
    // the trace in the catch needs both values too.
    DWORD timerID = item->dwTimerID;
    DWORD bindParameter = item->dwBindParameter;
    try {
      // An exception here is traced and the walk goes on, so one failing timer does not hold back
      // the others.
      m_pIAttemperEngineSink->OnEventTimer(timerID, bindParameter);
    } catch (...) {
      TraceFormatted(TraceLevel_Exception, u"定时器异常id=%d,param=%d", INT(timerID), INT(bindParameter));
    }
  }
}

extern "C" VANTOR_API void* CreateAttemperEngine(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CAttemperEngine>(guid, dwInterfaceVer);
}
