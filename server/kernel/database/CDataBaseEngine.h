#pragma once

#include <atomic>
#include <vector>

#include "CQueueService.h"
#include "CQueueServiceEvent.h"
#include "IDataBaseEngine.h"
#include "IQueueService.h"

// Gives a host one worker thread for its database work. Any thread may post; the worker
// (its queue service's) calls the sink, outside every lock of the dispatch engine.
// Start, stop and setting the sink belong to the host's thread.
class VANTOR_API CDataBaseEngine : public IDataBaseEngine, public IQueueServiceSink {
 public:
  CDataBaseEngine();
  virtual ~CDataBaseEngine();
  CDataBaseEngine(const CDataBaseEngine&) = delete;
  CDataBaseEngine& operator=(const CDataBaseEngine&) = delete;

  // IUnknownEx
  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // IServiceModule
  bool StartService() override;
  bool ConcludeService() override;

  // IDataBaseEngine
  bool SetDataBaseEngineEvent(IUnknownEx* pIUnknownEx) override { return true; }
  bool SetDataBaseEngineSink(IUnknownEx* pIUnknownEx[], WORD wSinkCount) override;
  bool SetDataBaseEngineSink(IUnknownEx* pIUnknownEx) override;
  bool PostDataBaseControl(WORD wControlID, const VOID* pData, WORD wDataSize) override;
  bool PostDataBaseRequest(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) override;
  bool DeferDataBaseRequest(WORD, DWORD, const VOID*, WORD) override { return true; }

  // IQueueServiceSink: delivery on the worker thread
  void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) override;

  virtual bool IsValid() { return true; }
  bool PostDataBaseTimer(DWORD dwTimerID, DWORD dwBindParameter);
  bool IsRunning() const { return m_bService.load(); }
  DWORD GetThreadID() const { return m_QueueService.GetThreadID(); }

 private:
  IUnknownEx* Unknown() { return static_cast<IUnknownEx*>(static_cast<IDataBaseEngine*>(this)); }
  // Undoes a start that failed after the queue service was started.
  void AbandonStart();

  std::atomic<bool> m_bService{false};
  CQueueService m_QueueService;
  CQueueServiceEvent m_QueueServiceEvent;
  std::vector<IDataBaseEngineSink*> m_Sinks;
};
