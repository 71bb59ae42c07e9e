#pragma once

#include <atomic>
#include <memory>

#include "CQueueServiceThread.h"
#include "CVoskDataQueue.h"
#include "IQueueService.h"
#include "sync.h"

// Records from any number of producer threads to one worker thread, in order.
// Any thread may call AddToQueue and GetBurthenInfo; start, stop and the sink binding
// belong to the owner's thread, and ConcludeService must not run on the worker.
class VANTOR_API CQueueService : public IQueueService {
  friend class CQueueServiceThread;

 public:
  // A drained queue frees a buffer larger than this.
  static constexpr DWORD kKeptBufferSize = 1u << 20;
  // How long a worker that ran dry looks for the next record before it sleeps
  // (microseconds): about one round trip of a single connection on loopback, so a
  // conversation's next record rarely needs a wake-up; an idle queue sleeps.
  static constexpr unsigned kSpinMicros = 100;
  // How long a worker that saw a record come waits for its producer to leave the lock
  // before it blocks (microseconds): the producer's last few instructions.
  static constexpr unsigned kLockSpinMicros = 2;

  CQueueService();
  virtual ~CQueueService();
  CQueueService(const CQueueService&) = delete;
  CQueueService& operator=(const CQueueService&) = delete;

  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  // Starts the worker and delivers, in order, every record that waited while stopped.
  // Raises a UTF-16 error text (const WCHAR*) when it cannot start.
  bool StartService() override;
  // Stops the worker, drops waiting records, unbinds the sink; always true.
  bool ConcludeService() override;
  bool SetQueueServiceSink(IUnknownEx* pObject) override;
  bool GetBurthenInfo(tagBurthenInfo& BurthenInfo) override;
  bool AddToQueue(WORD wIdentifier, const VOID* pData, WORD wDataSize) override;

  virtual bool IsValid() { return true; }
  HANDLE GetThreadHandle() const { return m_QueueServiceThread.GetThreadHandle(); }
  DWORD GetThreadID() const { return m_QueueServiceThread.GetThreadID(); }
  bool IsRunning() const { return m_bService.load(); }
  // True on a queue's worker while further records wait for it after the one its sink is
  // handling (later in the same batch, or added to the queue meanwhile); false on every
  // other thread. A sink may hand slow work to other threads while more records wait and
  // do it itself for the last one, when a hand-over would only add a wake-up.
  static bool CallerHasRecordsWaiting();

 private:
  // Worker side: waits until records are there and takes, oldest first, as many as the
  // 16-byte aligned buffer holds; false once stopped. Each record is its tagDataHead,
  // then its data from the next 16-byte boundary (the sink gets an aligned record).
  bool TakeBatch(BYTE* pBuffer, DWORD dwBufferSize, DWORD& dwUsed);
  // Worker side: hands the taken records to the sink; false when a stop came meanwhile
  // (the rest of the batch is dropped, as waiting records are at a stop).
  bool DeliverBatch(BYTE* pBuffer, DWORD dwUsed);
  static constexpr DWORD kBatchHeadSize = 16;
  static constexpr DWORD BatchStep(WORD wDataSize) { return kBatchHeadSize + ((DWORD(wDataSize) + 15) & ~15u); }

  std::atomic<bool> m_bService{false};
  std::atomic<bool> m_bStopping{false};
  std::atomic<IQueueServiceSink*> m_pQueueServiceSink{nullptr};
  CCriticalSection m_CriticalSection;  // guards the data queue and m_bWaiting
  // The worker sleeps on it only after setting m_bWaiting; a producer that finds the flag
  // set clears it and posts one wake-up. A running worker is never posted to.
  std::unique_ptr<win32::Semaphore> m_pWakeUp;  // exists while started
  bool m_bWaiting = false;
  // The data queue's record count as of its last change (read without the lock): a sink
  // asks it whether more records wait, and before it sleeps the worker watches it for a
  // short while, so a record that follows soon needs no wake-up.
  std::atomic<DWORD> m_dwWaitingRecords{0};
  CQueueServiceThread m_QueueServiceThread;
  CVoskDataQueue m_DataStorage;
};
