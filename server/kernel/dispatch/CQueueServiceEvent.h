#pragma once

#include <shared_mutex>

#include "IQueueService.h"
#include "KernelEvents.h"
#include "sync.h"

// Builds the standard queue records and adds them to a bound queue service.
// Any thread may post, and posts of several threads run side by side (each builds its
// record on its own stack); the poster's lock is taken before the queue's, shared by
// posts and alone by a change of the binding, which waits for the posts under way.
// Every Post* gives false when no queue service is bound, when the record would not fit
// the 16384-byte record buffer, or when the queue could not keep it.
class VANTOR_API CQueueServiceEvent {
 public:
  CQueueServiceEvent() = default;
  virtual ~CQueueServiceEvent() = default;
  CQueueServiceEvent(const CQueueServiceEvent&) = delete;
  CQueueServiceEvent& operator=(const CQueueServiceEvent&) = delete;

  // Binds what pObject gives for IQueueService; null clears the binding (false); an
  // object without the interface leaves the binding unchanged (false).
  bool SetQueueService(IUnknownEx* pObject);
  IQueueService* GetQueueService() const {
    std::shared_lock<std::shared_mutex> guard(m_BindingLock);
    return m_pQueueService;
  }

  // 1 timer: DWORD timer id, DWORD bind parameter (8 bytes).
  bool PostTimerEvent(DWORD dwTimerID, DWORD dwBindParameter);
  // 2 control: WORD control id + data (data at most 16382 bytes).
  bool PostControlEvent(WORD wControlID, const VOID* pData, WORD wDataSize);
  // 3 request: WORD request id, 2 unused, DWORD context id + data (at most 16376 bytes).
  bool PostRequestEvent(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize);

  // 4 socket-service read: tagSocketReadEvent + data (data at most 16376 bytes).
  bool PostSocketReadEvent(WORD wServiceID, DWORD dwCommand, const VOID* pData, WORD wDataSize);
  // 5 socket-service shut: tagSocketShutEvent (4 bytes).
  bool PostSocketShutEvent(WORD wServiceID, BYTE cbShutReason);
  // 6 socket-service link: tagSocketLinkEvent (8 bytes).
  bool PostSocketLinkEvent(WORD wServiceID, INT nErrorCode);
  // 7 network bind: tagNetworkBindEvent (8 bytes).
  bool PostNetworkBindEvent(DWORD dwSocketID, DWORD dwClientAddr);
  // 8 network read: tagNetworkReadEvent + data (data at most 16372 bytes).
  bool PostNetworkReadEvent(DWORD dwSocketID, DWORD dwCommand, const VOID* pData, WORD wDataSize);
  // 9 network shut: tagNetworkShutEvent (12 bytes).
  bool PostNetworkShutEvent(DWORD dwSocketID, DWORD dwClientAddr, DWORD dwActiveTime);

  // Any record: a head and its data, gathered into the build buffer (head + data at most 16384).
  bool PostRecord(WORD wIdentifier, const VOID* pHead, WORD wHeadSize, const VOID* pData, WORD wDataSize);

 private:
  mutable std::shared_mutex m_BindingLock;
  IQueueService* m_pQueueService = nullptr;
};
