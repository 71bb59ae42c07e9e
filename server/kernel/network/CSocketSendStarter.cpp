/*
 * Passes sends to writer queues as index and round alone. PostSendStart picks the queue; the
 * callback, OnQueueServiceSink, finds the item again and calls it under its lock. Posting is
 * refused unless the service runs.
 */
#include "CSocketSendStarter.h"

#include <algorithm>
#include <cstring>

#include "CServerSocketItem.h"
#include "CSocketItemTable.h"
#include "CVoskDataLocker.h"

// Two cores give 0, raised to 1; 32 give 8, cut to 4.
DWORD CSocketSendStarter::ThreadCountFor(DWORD processors) { return std::clamp<DWORD>(processors / 4, 1, 4); }

CSocketSendStarter::~CSocketSendStarter() { ConcludeService(); }

void* CSocketSendStarter::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IQueueServiceSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IQueueServiceSink, guid, dwQueryVer);
  return nullptr;
}

bool CSocketSendStarter::StartService(DWORD dwThreads) {
  if (m_bRunning.load()) return true;
  if (m_Writers.empty()) {
    for (DWORD i = 0; i < std::max<DWORD>(dwThreads, 1); ++i) {
      auto writer = std::make_unique<CQueueService>();
      if (!writer->SetQueueServiceSink(this)) return false;
      m_Writers.push_back(std::move(writer));
    }
  }
  for (auto& writer : m_Writers) {
    if (!writer->SetQueueServiceSink(this)) return false;
    try {
      if (!writer->StartService()) return false;
    } catch (...) {
      return false;
    }
  }
  // Set last: m_Writers no longer changes once senders may index it without a lock.
  m_bRunning = true;
  return true;
}

void CSocketSendStarter::ConcludeService() {
  // Cleared before the queues stop; the writers stay allocated for a sender already past the
  // check.
  m_bRunning = false;
  for (auto& writer : m_Writers) writer->ConcludeService();
}

bool CSocketSendStarter::PostSendStart(CServerSocketItem* pServerSocketItem, WORD wRountID) {
  if (!m_bRunning.load() || m_Writers.empty()) return false;
  tagSendStart record{pServerSocketItem->GetIndex(), wRountID};
  // With 4 writers, index 10 goes to writer 2.
  CQueueService& writer = *m_Writers[pServerSocketItem->GetIndex() % m_Writers.size()];
  return writer.AddToQueue(kSendStart, &record, sizeof(record));
}

void CSocketSendStarter::OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  if (wIdentifier != kSendStart || wDataSize != sizeof(tagSendStart)) return;
  tagSendStart record;
  std::memcpy(&record, pData, sizeof(record));
  CSocketItemRef item = m_pSocketItems->GetItem(record.wIndex);
  if (!item) return;
  // Declared after item, so it unlocks before the hold ends and the item can be freed.
  CVoskDataLocker lock(item->GetSignedLock());
  item->OnSendStartTaken(record.wRountID);
}
