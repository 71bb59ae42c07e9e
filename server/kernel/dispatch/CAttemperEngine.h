#pragma once

#include <unordered_set>

#include "CQueueService.h"
#include "CQueueServiceEvent.h"
#include "CTraceRound.h"
#include "CVoskArray.h"
#include "IAttemperEngine.h"
#include "ITCPNetworkEngine.h"
#include "ITCPSocketService.h"
#include "ITimerEngine.h"
#include "sync.h"

// The dispatch engine. Every call into the host's sink runs under m_CriticalSection
// (re-entrant) inside a catch-all. Threads: the dispatch thread (its queue's worker),
// the timer thread (event 1), any thread on the synchronous entries, database threads
// on OnEventDataBaseResult (it only queues), and the host's thread for binding, start
// and stop (which take no lock: bindings come before start, stop after the sources).
class VANTOR_API CAttemperEngine : public IAttemperEngine,
                                   public IQueueServiceSink,
                                   public IDataBaseEngineEvent,
                                   public ITCPNetworkEngineEvent,
                                   public IAttemperSocketBinding {
 public:
  CAttemperEngine();
  virtual ~CAttemperEngine();
  CAttemperEngine(const CAttemperEngine&) = delete;
  CAttemperEngine& operator=(const CAttemperEngine&) = delete;

  // IUnknownEx (shared by every face)
  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // IServiceModule
  bool StartService() override;
  bool ConcludeService() override;

  // IAttemperEngine
  bool SetNetworkEngine(IUnknownEx* pObject) override;
  bool SetAttemperEngineSink(IUnknownEx* pObject) override;
  bool OnEventCustom(WORD wRequestID, VOID* pData, WORD wDataSize) override;
  bool OnEventControl(WORD wControlID, VOID* pData, WORD wDataSize) override;
  void* GetQueueService(const GUID& guid, DWORD dwQueryVer) override;

  virtual bool IsValid() { return true; }
  bool SetTCPSocketService(IUnknownEx* pObject) override;

  // IQueueServiceSink: the dispatcher
  void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) override;

  // IDataBaseEngineEvent
  bool OnEventDataBaseResult(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) override;

  // ITCPNetworkEngineEvent
  bool OnEventTCPNetworkBind(DWORD dwSocketID, DWORD dwClientAddr) override;
  bool OnEventTCPNetworkShut(DWORD dwSocketID, DWORD dwClientAddr, DWORD dwActiveTime) override;
  bool OnEventTCPNetworkRead(DWORD dwSocketID, DWORD dwCommand, VOID* pData, WORD wDataSize) override;

  bool IsRunning() const { return m_bService; }
  // Closing connections remembered at most (each is forgotten at its shut event).
  static constexpr std::size_t kMaxClosingSockets = 65536;

 private:
  IUnknownEx* Unknown() { return static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(this)); }
  void DispatchEvent(WORD wIdentifier, VOID* pData, WORD wDataSize);
  void DispatchTimerPass(const tagTimerPass& pass);

  bool m_bService = false;
  CQueueService m_QueueService;
  CQueueServiceEvent m_QueueServiceEvent;
  CCriticalSection m_CriticalSection;
  ITCPSocketService* m_pITCPSocketService = nullptr;
  ITCPNetworkEngine* m_pITCPNetworkEngine = nullptr;
  ITCPNetworkEngineBacklog* m_pNetworkBacklog = nullptr;  // told of every read event taken
  bool m_bReporting = false;  // it was told reports come (between start and stop)
  IAttemperEngineSink* m_pIAttemperEngineSink = nullptr;
  CVoskArray<DWORD> m_BoundSockets;  // ids bound through the synchronous entries
  // Connections whose read the sink refused: closing, so the reads of theirs still queued
  // are dropped unseen until their shut event. Dispatch lock.
  std::unordered_set<DWORD> m_ClosingSockets;
  // Refused reads are traced one line per round with their count.
  CTraceRound m_RefusedReads{u"将要关闭socket：本轮另有 %u 个连接的数据被拒绝", TraceLevel_Warning};
};
