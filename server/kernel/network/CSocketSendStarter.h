// Writes connections' queued sends on a few threads of its own, so that a busy sender
// (the dispatch thread with more records waiting) hands a connection over instead of
// waiting for the socket's write. A connection always goes to the same thread; each
// thread takes its hand-overs in batches and is woken only while it sleeps.
// Start and stop belong to the engine's host thread; any thread may hand over.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "CQueueService.h"
#include "IQueueService.h"
#include "types.h"

class CServerSocketItem;
class CSocketItemTable;

// One hand-over: the item's index and the round its sends were queued in. The writer
// finds the item again through the table, which may have freed it meanwhile (its
// connection closed); an item of a later round at that index refuses the hand-over.
struct tagSendStart {
  WORD wIndex;
  WORD wRountID;
};
static_assert(sizeof(tagSendStart) == 4);

class CSocketSendStarter : public IQueueServiceSink {
 public:
  // Writer threads for a machine of `processors` cores: a quarter of them, 1 to 4.
  static DWORD ThreadCountFor(DWORD processors);

  explicit CSocketSendStarter(CSocketItemTable* pSocketItems) : m_pSocketItems(pSocketItems) {}
  ~CSocketSendStarter();
  CSocketSendStarter(const CSocketSendStarter&) = delete;
  CSocketSendStarter& operator=(const CSocketSendStarter&) = delete;

  // The thread count is fixed by the first start; false when a thread did not start.
  bool StartService(DWORD dwThreads);
  // Stops the threads; hand-overs still waiting are dropped (their items are closed by
  // the engine's stop, and a late one finds another round).
  void ConcludeService();
  // Has the item's queued sends of round wRountID written on its thread; false when no
  // thread took it (the caller writes itself then).
  bool PostSendStart(CServerSocketItem* pServerSocketItem, WORD wRountID);

  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) override;

 private:
  static constexpr WORD kSendStart = 1;
  // Made at the first start and kept: senders read it without a lock.
  std::vector<std::unique_ptr<CQueueService>> m_Writers;
  std::atomic<bool> m_bRunning{false};
  CSocketItemTable* const m_pSocketItems;
};
