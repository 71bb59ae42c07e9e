#include "CDataBaseEngine.h"

#include <cstring>

#include "CTraceService.h"
#include "ComponentFactory.h"
#include "KernelEvents.h"
#include "text.h"

CDataBaseEngine::CDataBaseEngine() = default;

CDataBaseEngine::~CDataBaseEngine() {
  // The worker must end before the sink list it reads is gone.
  m_bService = false;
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
  m_bService = true;
  return true;
}

bool CDataBaseEngine::ConcludeService() {
  m_bService = false;
  m_QueueService.ConcludeService();
  for (IDataBaseEngineSink* sink : m_Sinks)
    if (sink != nullptr) sink->OnDataBaseEngineConclude(Unknown());
  m_Sinks.clear();
  return true;
}

bool CDataBaseEngine::PostDataBaseControl(WORD wControlID, const VOID* pData, WORD wDataSize) {
  return m_QueueServiceEvent.PostControlEvent(wControlID, pData, wDataSize);
}

bool CDataBaseEngine::PostDataBaseRequest(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) {
  return m_QueueServiceEvent.PostRequestEvent(wRequestID, dwContextID, pData, wDataSize);
}

bool CDataBaseEngine::PostDataBaseTimer(DWORD dwTimerID, DWORD dwBindParameter) {
  return m_QueueServiceEvent.PostTimerEvent(dwTimerID, dwBindParameter);
}

void CDataBaseEngine::OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  if (!m_bService) return;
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
    WCHAR szTrace[128];
    FormatText(szTrace, u"数据库引擎：wIdentifier=%d wDataSize=%d 捕获异常！", INT(wIdentifier), INT(wDataSize));
    CTraceService::TraceString(szTrace, TraceLevel_Exception);
  }
}

extern "C" VANTOR_API void* CreateDataBaseEngine(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CDataBaseEngine>(guid, dwInterfaceVer);
}
