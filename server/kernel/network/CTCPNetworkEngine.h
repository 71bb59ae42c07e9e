// The server's TCP listener: accepts connections on one port, reads and decodes their
// packets on one completion worker per processor, sends from its own queue thread, and
// hands bind, read and shut events to the dispatch engine's queue.
// Host threads may call every interface operation; start, stop and the bindings belong
// to the host's thread.
//
// Threads and the connection items (kept in CSocketItemTable, by index):
// - accept thread: takes an item per connection and starts it, holding the item;
// - completion workers: find a completion's item by its index and hold it meanwhile;
// - host threads (SendData, CloseSocket, ShutDownSocket): find the item of a socket id
//   by its index and hold it; an id of an earlier round is refused by the item;
// - queue thread: sends, sweeps and detects over a copy of the active list, and at every
//   close sweep gives the free items beyond the kept pool back (the table frees none
//   that any thread holds); being the only thread that frees items while the engine
//   runs, its own copies stay good;
// - detect thread: posts the sweeps and detects, touches no item.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <vector>

#include "CQueueService.h"
#include "CQueueServiceEvent.h"
#include "CReadBacklog.h"
#include "CServerSocketItem.h"
#include "CSocketEngineThreads.h"
#include "CSocketSendStarter.h"
#include "CSocketItemTable.h"
#include "CVoskArray.h"
#include "ITCPNetworkEngine.h"
#include "iocp.h"

// Records of the engine's own queue.
inline constexpr WORD QUEUE_SEND_REQUEST = 1;
inline constexpr WORD QUEUE_SAFE_CLOSE = 2;
inline constexpr WORD QUEUE_ALLOW_BATCH = 3;
inline constexpr WORD QUEUE_DETECT_SOCKET = 4;
inline constexpr WORD QUEUE_RESUME_RECV = 5;

struct tagSendDataRequest {
  WORD wMainCmdID;
  WORD wSubCmdID;
  DWORD dwSocketID;  // 0: every connection that takes batch sends
  WORD wDataSize;
  WORD wReserved;
};
static_assert(sizeof(tagSendDataRequest) == 12);

struct tagAllowBatchSend {
  DWORD dwSocketID;
  BYTE cbAllow;
  BYTE cbReserved[3];
};
static_assert(sizeof(tagAllowBatchSend) == 8);

class VANTOR_API CTCPNetworkEngine : public ITCPNetworkEngine,
                                     public ITCPNetworkEngineBacklog,
                                     public IServerSocketItemSink,
                                     public IQueueServiceSink {
 public:
  // Connections the system keeps waiting for an accept: its maximum. A smaller queue
  // drops a burst of connects, and each dropped client then waits out a one-second
  // retransmission while the server has cores to spare; the accept thread empties the
  // queue without sleeping between connections.
  static constexpr int kListenBacklog = SOMAXCONN;
  static constexpr WORD kMaxSendSize = 16376;
  static constexpr DWORD kShutDownDelay = 200;         // ms a marked connection may still finish
  static constexpr DWORD kDetectMinInterval = 9000;    // ms
  static constexpr DWORD kFirstPacketTimeout = 4000;   // ms
  static constexpr INT kTrimmedForRelease = 256;       // items freed at once that give their pages back

  CTCPNetworkEngine();
  virtual ~CTCPNetworkEngine();
  CTCPNetworkEngine(const CTCPNetworkEngine&) = delete;
  CTCPNetworkEngine& operator=(const CTCPNetworkEngine&) = delete;

  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  bool StartService() override;
  bool ConcludeService() override;

  WORD GetServicePort() override { return m_wServicePort; }
  WORD GetCurrentPort() override { return m_wCurrentPort; }
  bool SetTCPNetworkEngineEvent(IUnknownEx* pObject) override;
  bool SetServiceParameter(WORD wServicePort, WORD wMaxConnect, DWORD dwReserved) override;
  bool SendData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) override;
  bool SendData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID) override;
  bool SendDataBatch(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) override;
  bool CloseSocket(DWORD dwSocketID) override;
  bool ShutDownSocket(DWORD dwSocketID) override;
  bool AllowBatchSend(DWORD dwSocketID, bool bAllow) override;

  bool OnSocketAcceptEvent(CServerSocketItem* pServerSocketItem) override;
  bool OnSocketReadEvent(DWORD dwCommand, void* pBuffer, WORD wDataSize, CServerSocketItem* pServerSocketItem) override;
  bool OnSocketCloseEvent(CServerSocketItem* pServerSocketItem) override;
  bool OnSocketSendStart(CServerSocketItem* pServerSocketItem) override;

  void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) override;

  // ITCPNetworkEngineBacklog
  void SetReadReports(bool bReporting) override;
  void OnNetworkReadTaken(DWORD dwSocketID, WORD wDataSize) override;
  // Bytes of read events that may wait for the dispatch thread before the busiest
  // connections stop being read (8 MiB); set before the start.
  void SetReadBacklogLimit(DWORD dwBytes) { m_ReadBacklog.SetLimit(dwBytes); }
  DWORD GetReadBacklogBytes() const { return m_ReadBacklog.GetWaitingBytes(); }

  // Called by the detect thread.
  bool PostCloseSweep();
  bool PostDetectSocket();

  // An item for a new connection, or none at the connection limit (accept thread).
  CSocketItemRef ActiveSocketItem();
  // The item at an index, or none; held until the reference goes.
  CSocketItemRef EnumSocketItem(WORD wIndex);
  bool FreeSocketItem(CServerSocketItem* pServerSocketItem);
  // Free items kept for the next connections (32); set before the start.
  void SetKeptSocketItems(INT nKept) { m_SocketItems.SetKeptItems(nKept); }
  // Items that exist (serving, kept, or about to be freed), and those serving.
  INT GetSocketItemCount() { return m_SocketItems.GetItemCount(); }
  INT GetActiveSocketItemCount() { return m_SocketItems.GetActiveCount(); }

  // Length of a detect-thread round (500 ms); set before the start. Tests and the
  // echo host shorten it to see the sweeps sooner.
  void SetDetectRound(DWORD dwRoundMs) { m_dwDetectRoundMs = dwRoundMs; }
  bool IsService() const { return m_bService.load(); }

 private:
  // A send to a connection none of whose sends wait in the queue is written at once on
  // the calling thread; false: it must be queued.
  bool SendAtOnce(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize);
  void OnSendRequest(const tagSendDataRequest& request, const BYTE* pData, bool bWhole);
  void OnCloseSweep();
  void OnDetectSocket();
  void OnResumeRecv();
  void CopyActiveItems(std::vector<CServerSocketItem*>& items);
  bool StartFailed(const char16_t* text);

  std::atomic<bool> m_bService{false};
  WORD m_wServicePort = 0;
  WORD m_wCurrentPort = 0;
  WORD m_wMaxConnect = 0;
  DWORD m_dwLastDetect = 0;
  DWORD m_dwDetectRoundMs = CSocketDetectThread::kDefaultRoundMs;

  win32::ListenSocket m_ListenSocket;
  win32::CompletionPort m_CompletionPort;

  CCriticalSection m_CriticalSection;  // the shut-down list of host threads
  CSocketItemTable m_SocketItems{this, &m_CompletionPort};
  CVoskArray<DWORD> m_ShutDownPending;
  CVoskArray<DWORD> m_ShutDownSweep;  // touched by the queue thread only

  std::atomic<DWORD> m_dwBatchQueued{0};  // batch sends waiting in the queue
  CReadBacklog m_ReadBacklog;
  CQueueService m_SendQueueService;
  CSocketSendStarter m_SendStarter{&m_SocketItems};  // writes for a sender with more records waiting
  CQueueServiceEvent m_QueueServiceEvent;
  std::vector<std::unique_ptr<CServerSocketRSThread>> m_SocketRSThreads;
  CSocketAcceptThread m_SocketAcceptThread;
  CSocketDetectThread m_SocketDetectThread;
};
