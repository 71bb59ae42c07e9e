#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "CQueueService.h"
#include "CQueueServiceEvent.h"
#include "IDataBaseEngine.h"
#include "IQueueService.h"

// Gives a host one worker thread for its database work. Any thread may post; the worker
// (its queue service's) calls the sink, outside every lock of the dispatch engine.
// Start, stop and setting the sink belong to the host's thread.
// A stop delivers every record posted before it, within a time limit; once the limit is
// hit the worker's database calls stop waiting for a lost link (IsGivingUpOnThisThread),
// so the stop ends.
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
  // How long a stop waits for the records posted before it (milliseconds, 10 s at
  // first); the same again once the waits for a lost link are given up.
  void SetConcludeTimeLimit(DWORD dwMilliseconds) { m_dwConcludeLimit = dwMilliseconds; }
  // True on a database engine's worker whose engine is stopping and has given up
  // waiting: a database call there must not wait for a lost link to come back.
  static bool IsGivingUpOnThisThread();
  DWORD GetThreadID() const { return m_QueueService.GetThreadID(); }

 private:
  IUnknownEx* Unknown() { return static_cast<IUnknownEx*>(static_cast<IDataBaseEngine*>(this)); }
  // Undoes a start that failed after the queue service was started.
  void AbandonStart();
  // At a stop: delivers what was posted before it, within the time limits.
  void DeliverQueued();
  // Posts the drain mark and waits for the worker to reach it (real time).
  bool WaitForMark(DWORD dwMilliseconds);
  // Record identifier of the drain mark (a custom event of the engine's own queue).
  static constexpr WORD kDrainMark = 0xFFF0;
  // Counts a record the queue took (for the trace of a stop past its limit).
  bool Counted(bool bPosted);

  std::atomic<bool> m_bService{false};
  CQueueService m_QueueService;
  CQueueServiceEvent m_QueueServiceEvent;
  std::vector<IDataBaseEngineSink*> m_Sinks;
  DWORD m_dwConcludeLimit = 10000;
  std::atomic<bool> m_bGivingUp{false};
  std::mutex m_MarkLock;  // guards m_dwMarksSeen
  std::condition_variable m_MarkSeen;
  DWORD m_dwMarksSeen = 0;
  std::atomic<DWORD> m_dwPosted{0}, m_dwHandled{0};
};
