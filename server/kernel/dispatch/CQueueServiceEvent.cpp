/*
 * Each typed Post function fills a small head struct on its own stack and passes it, with the
 * payload if there is one, to PostRecord. That function joins head and payload into one contiguous
 * record and hands it to the bound queue under the shared binding lock. SetQueueService takes the
 * same lock exclusively, so once it has replaced or cleared the binding, no post is still inside
 * the old queue.
 */
#include "CQueueServiceEvent.h"

#include <cstring>


bool CQueueServiceEvent::SetQueueService(IUnknownEx* pObject) {
  std::unique_lock<std::shared_mutex> guard(m_BindingLock);
  if (pObject == nullptr) {
    m_pQueueService = nullptr;
    return false;
  }
  IQueueService* service = QueryInterfaceOf<IQueueService>(pObject);
  // False here leaves the former queue bound and posts still reach it, unlike the false for null.
  if (service == nullptr) return false;
  m_pQueueService = service;
  return true;
}

bool CQueueServiceEvent::PostRecord(WORD wIdentifier, const VOID* pHead, WORD wHeadSize, const VOID* pData,
                                    WORD wDataSize) {
  BYTE record[QUEUE_RECORD_BUFFER];
  // The limit also keeps the sum within a WORD for the cast below: a 12-byte head with 16372 data
  // bytes fits exactly, 16373 is refused.
  if (DWORD(wHeadSize) + wDataSize > sizeof(record)) return false;
  if (wDataSize > 0 && pData == nullptr) return false;
  if (wHeadSize > 0) std::memcpy(record, pHead, wHeadSize);
  if (wDataSize > 0) std::memcpy(record + wHeadSize, pData, wDataSize);
  // Taken after the copying, so a change of binding waits only for AddToQueue, and held across
  // that call so the queue cannot be unbound during it.
  std::shared_lock<std::shared_mutex> guard(m_BindingLock);
  if (m_pQueueService == nullptr) return false;
  return m_pQueueService->AddToQueue(wIdentifier, record, WORD(wHeadSize + wDataSize));
}

bool CQueueServiceEvent::PostTimerEvent(DWORD dwTimerID, DWORD dwBindParameter) {
  tagTimerEvent head{dwTimerID, dwBindParameter};
  return PostRecord(EVENT_TIMER, &head, sizeof(head), nullptr, 0);
}

bool CQueueServiceEvent::PostControlEvent(WORD wControlID, const VOID* pData, WORD wDataSize) {
  tagControlEvent head{wControlID};
  return PostRecord(EVENT_CONTROL, &head, sizeof(head), pData, wDataSize);
}

bool CQueueServiceEvent::PostRequestEvent(WORD wRequestID, DWORD dwContextID, const VOID* pData, WORD wDataSize) {
  tagRequestEvent head{wRequestID, 0, dwContextID};
  return PostRecord(EVENT_REQUEST, &head, sizeof(head), pData, wDataSize);
}

bool CQueueServiceEvent::PostSocketReadEvent(WORD wServiceID, DWORD dwCommand, const VOID* pData, WORD wDataSize) {
  tagSocketReadEvent head{wDataSize, wServiceID, dwCommand};
  return PostRecord(EVENT_TCP_SOCKET_READ, &head, sizeof(head), pData, wDataSize);
}

bool CQueueServiceEvent::PostSocketShutEvent(WORD wServiceID, BYTE cbShutReason) {
  tagSocketShutEvent head{wServiceID, cbShutReason, 0};
  return PostRecord(EVENT_TCP_SOCKET_SHUT, &head, sizeof(head), nullptr, 0);
}

bool CQueueServiceEvent::PostSocketLinkEvent(WORD wServiceID, INT nErrorCode) {
  // The head is filled by position: the error code goes first, although it is the second
  // parameter.
  tagSocketLinkEvent head{nErrorCode, wServiceID, 0};
  return PostRecord(EVENT_TCP_SOCKET_LINK, &head, sizeof(head), nullptr, 0);
}

bool CQueueServiceEvent::PostNetworkBindEvent(DWORD dwSocketID, DWORD dwClientAddr) {
  tagNetworkBindEvent head{dwSocketID, dwClientAddr};
  return PostRecord(EVENT_TCP_NETWORK_BIND, &head, sizeof(head), nullptr, 0);
}

bool CQueueServiceEvent::PostNetworkReadEvent(DWORD dwSocketID, DWORD dwCommand, const VOID* pData, WORD wDataSize) {
  tagNetworkReadEvent head{wDataSize, 0, dwSocketID, dwCommand};
  return PostRecord(EVENT_TCP_NETWORK_READ, &head, sizeof(head), pData, wDataSize);
}

bool CQueueServiceEvent::PostNetworkShutEvent(DWORD dwSocketID, DWORD dwClientAddr, DWORD dwActiveTime) {
  tagNetworkShutEvent head{dwSocketID, dwClientAddr, dwActiveTime};
  return PostRecord(EVENT_TCP_NETWORK_SHUT, &head, sizeof(head), nullptr, 0);
}
