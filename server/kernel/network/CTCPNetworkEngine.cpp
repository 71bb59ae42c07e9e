#include "CTCPNetworkEngine.h"

#include <malloc.h>

#include <cstring>
#include <new>
#include <thread>

#include "CTraceService.h"
#include "CVoskDataLocker.h"
#include "ComponentFactory.h"
#include "Packet.h"
#include "PacketCipher.h"
#include "clock.h"
#include "text.h"

CTCPNetworkEngine::CTCPNetworkEngine() = default;

CTCPNetworkEngine::~CTCPNetworkEngine() { ConcludeService(); }

void CTCPNetworkEngine::Release() { delete this; }

void* CTCPNetworkEngine::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITCPNetworkEngine, guid, dwQueryVer);
  QUERYINTERFACE(IQueueServiceSink, guid, dwQueryVer);
  QUERYINTERFACE(ITCPNetworkEngineBacklog, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITCPNetworkEngine, guid, dwQueryVer);
  return nullptr;
}

bool CTCPNetworkEngine::StartFailed(const char16_t* text) {
  CTraceService::TraceString(text, TraceLevel_Exception);
  m_bService = false;
  return false;
}

bool CTCPNetworkEngine::StartService() {
  if (m_bService) {
    CTraceService::TraceString(u"Halvik游戏网络引擎重复启动，启动操作忽略", TraceLevel_Warning);
    return true;
  }
  if (!m_SendQueueService.SetQueueServiceSink(static_cast<IUnknownEx*>(static_cast<ITCPNetworkEngine*>(this))))
    return StartFailed(u"Halvik游戏网络引擎与触发服务绑定失败");
  // The cipher is made ready before several threads use it.
  if (!AesInitialize()) return StartFailed(u"Halvik游戏网络引擎通讯密钥未配置");

  DWORD processors = std::thread::hardware_concurrency();
  if (processors == 0) processors = 1;
  if (!m_CompletionPort.IsOpen() && !m_CompletionPort.Create(processors))
    return StartFailed(u"Halvik游戏网络引擎完成端口创建失败");

  win32::ListenSocket::OpenStep step = win32::ListenSocket::OpenStep::None;
  if (!m_ListenSocket.Open(m_wServicePort, kListenBacklog, true, &step)) {
    switch (step) {
      case win32::ListenSocket::OpenStep::Option: return StartFailed(u"Halvik游戏网络引擎 setsockopt 失败");
      case win32::ListenSocket::OpenStep::Bind: return StartFailed(u"Halvik游戏网络引擎监听端口被占用，端口绑定失败");
      case win32::ListenSocket::OpenStep::Listen: return StartFailed(u"Halvik游戏网络引擎监听端口被占用，端口监听失败");
      default: return StartFailed(u"Halvik游戏网络引擎监听 SOCKET 创建失败");
    }
  }
  if (m_wServicePort == 0) {
    m_wCurrentPort = m_ListenSocket.Port();
    CTraceService::TraceFormat(TraceLevel_Info, u"开始监听端口：%d(随机)", int(m_wCurrentPort));
  } else {
    m_wCurrentPort = m_wServicePort;
    CTraceService::TraceFormat(TraceLevel_Info, u"开始监听端口：%d", int(m_wCurrentPort));
  }

  m_ReadBacklog.Clear();
  // Send records dropped with the queue at the last stop no longer hold sends back.
  m_dwBatchQueued = 0;
  m_SocketItems.ClearQueuedRequests();
  try {
    if (!m_SendQueueService.StartService()) return StartFailed(u"Halvik游戏网络引擎发送队列服务启动失败");
  } catch (...) {
    return StartFailed(u"Halvik游戏网络引擎发送队列服务启动失败");
  }

  if (!m_SendStarter.StartService(CSocketSendStarter::ThreadCountFor(processors)))
    return StartFailed(u"Halvik游戏网络引擎发送线程服务启动失败");

  for (DWORD i = 0; i < processors; ++i) {
    auto* thread = new (std::nothrow) CServerSocketRSThread;
    if (thread == nullptr) return StartFailed(u"Halvik游戏网络引擎读写线程服务创建失败");
    m_SocketRSThreads.emplace_back(thread);
    if (!thread->InitThread(&m_CompletionPort, this)) return StartFailed(u"Halvik游戏网络引擎读写线程服务配置失败");
  }
  if (!m_SocketAcceptThread.InitThread(&m_CompletionPort, &m_ListenSocket, this))
    return StartFailed(u"Halvik游戏网络引擎网络监听线程服务配置");

  for (auto& thread : m_SocketRSThreads)
    if (!thread->StartThread()) return StartFailed(u"Halvik游戏网络引擎读写线程服务启动失败");
  m_SocketDetectThread.InitThread(this, m_dwDetectRoundMs);
  if (!m_SocketDetectThread.StartThread()) return StartFailed(u"Halvik游戏网络引擎检测线程服务启动失败");
  // Running before the first accept, so the first connection's bind event goes out.
  m_bService = true;
  if (!m_SocketAcceptThread.StartThread()) return StartFailed(u"Halvik游戏网络引擎监听线程服务启动失败");
  return true;
}

bool CTCPNetworkEngine::ConcludeService() {
  m_bService = false;

  m_SocketDetectThread.WakeForStop();
  m_SocketDetectThread.ConcludeThread(INFINITE);

  m_ListenSocket.Wake();
  m_SocketAcceptThread.ConcludeThread(INFINITE);
  m_ListenSocket.Close();

  m_SendQueueService.ConcludeService();
  m_dwLastDetect = 0;  // the queue thread that uses it has stopped
  m_SendStarter.ConcludeService();

  if (m_CompletionPort.IsOpen())
    for (std::size_t i = 0; i < m_SocketRSThreads.size(); ++i) m_CompletionPort.PostCompletion(0, 0, nullptr);
  for (auto& thread : m_SocketRSThreads) thread->ConcludeThread(INFINITE);
  m_SocketRSThreads.clear();

  // Every other thread of the engine has stopped: close what is left.
  std::vector<CServerSocketItem*> items;
  CopyActiveItems(items);
  for (CServerSocketItem* item : items) {
    CVoskDataLocker lock(item->GetSignedLock());
    // At the stop nothing waits for queued sends: every socket is closed.
    item->CloseSocket(item->GetRountID(), true);
    item->ResetSocketData();
  }
  m_CompletionPort.Close();
  m_SocketItems.FreeAfterStop();
  {
    CVoskDataLocker lock(m_CriticalSection);
    m_ShutDownPending.RemoveAllItems();
  }
  m_ShutDownSweep.RemoveAllItems();
  m_ReadBacklog.Clear();
  m_QueueServiceEvent.SetQueueService(nullptr);
  return true;
}

bool CTCPNetworkEngine::SetTCPNetworkEngineEvent(IUnknownEx* pObject) {
  if (m_bService) {
    CTraceService::TraceString(u"Halvik游戏网络引擎处于服务状态，绑定操作忽略", TraceLevel_Exception);
    return false;
  }
  if (!m_QueueServiceEvent.SetQueueService(pObject)) {
    CTraceService::TraceString(u"Halvik游戏网络引擎与触发服务绑定失败", TraceLevel_Exception);
    return false;
  }
  return true;
}

bool CTCPNetworkEngine::SetServiceParameter(WORD wServicePort, WORD wMaxConnect, DWORD) {
  if (m_bService) {
    CTraceService::TraceString(u"Halvik游戏网络引擎处于服务状态，端口绑定操作忽略", TraceLevel_Exception);
    return false;
  }
  m_wServicePort = wServicePort;
  m_wCurrentPort = wServicePort;
  m_wMaxConnect = wMaxConnect;
  m_SocketItems.SetLimit(wMaxConnect);
  return true;
}

bool CTCPNetworkEngine::SendData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData,
                                 WORD wDataSize) {
  if (!m_bService || wDataSize > kMaxSendSize) return false;
  // What no packet can carry is refused here, not dropped later on the queue thread.
  if (wDataSize > kPacketMaxData || (wDataSize > 0 && pData == nullptr)) return false;
  if (dwSocketID != 0 && SendAtOnce(dwSocketID, wMainCmdID, wSubCmdID, pData, wDataSize)) return true;
  BYTE record[sizeof(tagSendDataRequest) + kPacketMaxData];
  tagSendDataRequest request{wMainCmdID, wSubCmdID, dwSocketID, wDataSize, 0};
  std::memcpy(record, &request, sizeof(request));
  if (wDataSize > 0) std::memcpy(record + sizeof(request), pData, wDataSize);
  WORD size = WORD(sizeof(request) + wDataSize);
  CSocketItemRef item = dwSocketID != 0 ? EnumSocketItem(LOWORD(dwSocketID)) : CSocketItemRef();
  if (dwSocketID != 0 && item == nullptr) return true;  // no such item: dropped, as the queue thread would
  if (item != nullptr) item->OnSendRequestQueued();
  else ++m_dwBatchQueued;
  m_ReadBacklog.OnSendQueued(size);
  if (m_SendQueueService.AddToQueue(QUEUE_SEND_REQUEST, record, size)) return true;
  m_ReadBacklog.OnSendDone(size);
  if (item != nullptr) item->OnSendRequestTaken();
  else --m_dwBatchQueued;
  return false;
}

bool CTCPNetworkEngine::SendAtOnce(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID, const VOID* pData,
                                   WORD wDataSize) {
  // A batch send waiting in the queue comes before this one.
  if (m_dwBatchQueued.load() != 0) return false;
  CSocketItemRef item = EnumSocketItem(LOWORD(dwSocketID));
  if (item == nullptr) return true;  // dropped, as the queue thread would drop it
  if (item->HasQueuedRequests()) return false;
  CVoskDataLocker lock(item->GetSignedLock());
  // Checked again under the lock the queue thread sends under, so nothing overtakes.
  if (item->HasQueuedRequests() || m_dwBatchQueued.load() != 0) return false;
  // The item writes it to the socket now when nothing of its own waits; what the socket
  // does not take is finished by the completion workers. A queue thread with more
  // records waiting leaves the write to them altogether: the socket's write (on
  // loopback the delivery to the peer with it) would hold up every record behind it.
  item->SendData(pData, wDataSize, wMainCmdID, wSubCmdID, HIWORD(dwSocketID),
                 CQueueService::CallerHasRecordsWaiting());
  return true;
}

bool CTCPNetworkEngine::SendData(DWORD dwSocketID, WORD wMainCmdID, WORD wSubCmdID) {
  if (!m_bService) return false;
  return SendData(dwSocketID, wMainCmdID, wSubCmdID, nullptr, 0);
}

bool CTCPNetworkEngine::SendDataBatch(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) {
  return SendData(0, wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CTCPNetworkEngine::CloseSocket(DWORD dwSocketID) {
  CSocketItemRef item = EnumSocketItem(LOWORD(dwSocketID));
  if (item == nullptr) return false;
  CVoskDataLocker lock(item->GetSignedLock());
  return item->CloseSocket(HIWORD(dwSocketID));
}

bool CTCPNetworkEngine::ShutDownSocket(DWORD dwSocketID) {
  CSocketItemRef item = EnumSocketItem(LOWORD(dwSocketID));
  if (item == nullptr) return false;
  {
    CVoskDataLocker lock(m_CriticalSection);
    m_ShutDownPending.AppendItem(dwSocketID);
  }
  CVoskDataLocker lock(item->GetSignedLock());
  return item->ShutDownSocket(HIWORD(dwSocketID), GetTickCount());
}

bool CTCPNetworkEngine::AllowBatchSend(DWORD dwSocketID, bool bAllow) {
  tagAllowBatchSend record{dwSocketID, BYTE(bAllow ? 1 : 0), {0, 0, 0}};
  return m_SendQueueService.AddToQueue(QUEUE_ALLOW_BATCH, &record, sizeof(record));
}

bool CTCPNetworkEngine::PostCloseSweep() { return m_SendQueueService.AddToQueue(QUEUE_SAFE_CLOSE, nullptr, 0); }

bool CTCPNetworkEngine::PostDetectSocket() {
  return m_SendQueueService.AddToQueue(QUEUE_DETECT_SOCKET, nullptr, 0);
}

bool CTCPNetworkEngine::OnSocketAcceptEvent(CServerSocketItem* pServerSocketItem) {
  if (pServerSocketItem == nullptr || !m_bService) return false;
  return m_QueueServiceEvent.PostNetworkBindEvent(pServerSocketItem->GetSocketID(),
                                                  pServerSocketItem->GetClientAddr());
}

bool CTCPNetworkEngine::OnSocketReadEvent(DWORD dwCommand, void* pBuffer, WORD wDataSize,
                                          CServerSocketItem* pServerSocketItem) {
  if (pServerSocketItem == nullptr || !m_bService) return false;
  DWORD socketId = pServerSocketItem->GetSocketID();
  DWORD bytes = sizeof(tagNetworkReadEvent) + wDataSize;
  // Counted before it is posted: the dispatcher may take it before the post returns.
  bool pause = m_ReadBacklog.OnPosted(LOWORD(socketId), HIWORD(socketId), bytes);
  if (!m_QueueServiceEvent.PostNetworkReadEvent(socketId, dwCommand, pBuffer, wDataSize)) {
    m_ReadBacklog.OnTaken(LOWORD(socketId), HIWORD(socketId), bytes);
    return false;
  }
  // One line per pausing episode: the connections it stops after the first are not told.
  if (pause && pServerSocketItem->PauseRecv() && m_ReadBacklog.TakePauseNotice()) {
    CTraceService::TraceFormat(TraceLevel_Warning,
                               u"网络读取暂停：SocketID=%u，等待调度 %u 字节（上限 %u，共等待 %u 字节）",
                               static_cast<unsigned>(socketId),
                               static_cast<unsigned>(m_ReadBacklog.GetWaitingBytes(LOWORD(socketId))),
                               static_cast<unsigned>(m_ReadBacklog.GetCurrentLimit()),
                               static_cast<unsigned>(m_ReadBacklog.GetWaitingBytes()));
  }
  return true;
}

void CTCPNetworkEngine::SetReadReports(bool bReporting) {
  m_ReadBacklog.SetCounting(bReporting);
  // Counts are gone: whatever was paused is read again.
  if (!bReporting && m_bService) m_SendQueueService.AddToQueue(QUEUE_RESUME_RECV, nullptr, 0);
}

void CTCPNetworkEngine::OnNetworkReadTaken(DWORD dwSocketID, WORD wDataSize) {
  if (m_ReadBacklog.OnTaken(LOWORD(dwSocketID), HIWORD(dwSocketID), sizeof(tagNetworkReadEvent) + wDataSize))
    m_SendQueueService.AddToQueue(QUEUE_RESUME_RECV, nullptr, 0);
}

void CTCPNetworkEngine::OnResumeRecv() {
  std::vector<CServerSocketItem*> items;
  CopyActiveItems(items);
  for (CServerSocketItem* item : items) {
    CVoskDataLocker lock(item->GetSignedLock());
    item->ResumeRecv();
  }
}

bool CTCPNetworkEngine::OnSocketCloseEvent(CServerSocketItem* pServerSocketItem) {
  if (pServerSocketItem == nullptr || !m_bService) return false;
  m_ReadBacklog.OnClosed(pServerSocketItem->GetIndex());
  bool posted = m_QueueServiceEvent.PostNetworkShutEvent(
      pServerSocketItem->GetSocketID(), pServerSocketItem->GetClientAddr(), pServerSocketItem->GetConnectTime());
  FreeSocketItem(pServerSocketItem);
  return posted;
}

bool CTCPNetworkEngine::OnSocketSendStart(CServerSocketItem* pServerSocketItem) {
  return m_SendStarter.PostSendStart(pServerSocketItem, pServerSocketItem->GetRountID());
}

CSocketItemRef CTCPNetworkEngine::ActiveSocketItem() { return m_SocketItems.ActivateItem(); }

CSocketItemRef CTCPNetworkEngine::EnumSocketItem(WORD wIndex) { return m_SocketItems.GetItem(wIndex); }

bool CTCPNetworkEngine::FreeSocketItem(CServerSocketItem* pServerSocketItem) {
  return m_SocketItems.FreeItem(pServerSocketItem);
}

void CTCPNetworkEngine::CopyActiveItems(std::vector<CServerSocketItem*>& items) { m_SocketItems.CopyActiveItems(items); }

void CTCPNetworkEngine::OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  switch (wIdentifier) {
    case QUEUE_SEND_REQUEST: {
      if (wDataSize < sizeof(tagSendDataRequest)) {
        m_ReadBacklog.OnSendDone(wDataSize);
        return;
      }
      tagSendDataRequest request;
      std::memcpy(&request, pData, sizeof(request));
      OnSendRequest(request, static_cast<const BYTE*>(pData) + sizeof(request),
                    wDataSize == sizeof(request) + request.wDataSize);
      if (m_ReadBacklog.OnSendDone(wDataSize)) OnResumeRecv();
      return;
    }
    case QUEUE_SAFE_CLOSE:
      OnCloseSweep();
      return;
    case QUEUE_ALLOW_BATCH: {
      if (wDataSize != sizeof(tagAllowBatchSend)) return;
      tagAllowBatchSend record;
      std::memcpy(&record, pData, sizeof(record));
      CSocketItemRef item = EnumSocketItem(LOWORD(record.dwSocketID));
      if (item == nullptr) return;
      CVoskDataLocker lock(item->GetSignedLock());
      item->AllowBatchSend(HIWORD(record.dwSocketID), record.cbAllow != 0);
      return;
    }
    case QUEUE_DETECT_SOCKET:
      OnDetectSocket();
      return;
    case QUEUE_RESUME_RECV:
      OnResumeRecv();
      return;
    default:
      return;
  }
}

void CTCPNetworkEngine::OnSendRequest(const tagSendDataRequest& request, const BYTE* pData, bool bWhole) {
  if (request.dwSocketID != 0) {
    CSocketItemRef item = EnumSocketItem(LOWORD(request.dwSocketID));
    if (item == nullptr) return;
    CVoskDataLocker lock(item->GetSignedLock());
    if (bWhole)
      item->SendData(pData, request.wDataSize, request.wMainCmdID, request.wSubCmdID, HIWORD(request.dwSocketID),
                     CQueueService::CallerHasRecordsWaiting());
    item->OnSendRequestTaken();  // under the lock: a send at once after it comes after this one
    return;
  }
  if (bWhole) {
    std::vector<CServerSocketItem*> items;
    CopyActiveItems(items);
    // The workers write to all but the last connection, which this thread writes itself
    // unless more records wait for it.
    bool recordsWaiting = CQueueService::CallerHasRecordsWaiting();
    for (std::size_t i = 0; i < items.size(); ++i) {
      CServerSocketItem* item = items[i];
      CVoskDataLocker lock(item->GetSignedLock());
      if (item->IsAllowBatch())
        item->SendData(pData, request.wDataSize, request.wMainCmdID, request.wSubCmdID, item->GetRountID(),
                       recordsWaiting || i + 1 < items.size());
    }
  }
  --m_dwBatchQueued;
}

void CTCPNetworkEngine::OnCloseSweep() {
  // Should a resume record have been lost, the sweep round brings it.
  if (m_ReadBacklog.IsDrained()) OnResumeRecv();
  // A burst's free items beyond the kept pool go back; nothing of this thread holds one.
  // Freed by the hundred, their pages go back to the system too (the heap keeps them
  // otherwise, scattered between what is still in use).
  if (m_SocketItems.Trim() >= kTrimmedForRelease) ::malloc_trim(0);
  {
    CVoskDataLocker lock(m_CriticalSection);
    m_ShutDownSweep.AppendArray(m_ShutDownPending);
    m_ShutDownPending.RemoveAllItems();
  }
  DWORD now = GetTickCount();
  for (INT i = 0; i < m_ShutDownSweep.GetItemCount();) {
    DWORD socketId = m_ShutDownSweep[i];
    CSocketItemRef item = EnumSocketItem(LOWORD(socketId));
    if (item == nullptr) {
      m_ShutDownSweep.RemoveAt(i);
      continue;
    }
    CVoskDataLocker lock(item->GetSignedLock());
    DWORD marked = item->GetShutDownTick();
    if (marked == 0 || item->GetRountID() != HIWORD(socketId)) {
      m_ShutDownSweep.RemoveAt(i);
      continue;
    }
    if (ElapsedTicks(now, marked) <= kShutDownDelay) {
      ++i;
      continue;
    }
    item->CloseSocket(item->GetRountID());
    m_ShutDownSweep.RemoveAt(i);
  }
}

namespace {

// Ticks from `then` to `now` across the wrap; a `then` after `now` (a worker read a packet
// after the round read its tick) is no time at all.
DWORD TicksSince(DWORD now, DWORD then) {
  DWORD elapsed = now - then;
  return elapsed > 0x7FFFFFFFu ? 0 : elapsed;
}

// The first of a detect round's repeated warnings, traced once at the round's end with
// the number of connections it stands for.
class RoundWarning {
 public:
  template <typename... Args>
  void Add(const WCHAR* format, Args... args) {
    if (m_nCount++ == 0) m_strFirst = FormatString(format, args...);
  }
  void Trace() const {
    if (m_nCount == 1) CTraceService::TraceString(m_strFirst.c_str(), TraceLevel_Warning);
    if (m_nCount > 1)
      CTraceService::TraceFormat(TraceLevel_Warning, u"%s（本轮共 %d 个连接）", m_strFirst.c_str(), m_nCount);
  }

 private:
  int m_nCount = 0;
  std::u16string m_strFirst;
};

}  // namespace

void CTCPNetworkEngine::OnDetectSocket() {
  std::vector<CServerSocketItem*> items;
  CopyActiveItems(items);
  DWORD now = GetTickCount();
  DWORD interval = ElapsedTicks(now, m_dwLastDetect);
  if (interval < kDetectMinInterval) interval = kDetectMinInterval;
  m_dwLastDetect = now;
  RoundWarning missed, silent;
  std::vector<std::pair<CServerSocketItem*, WORD>> closing;  // after the traces, which tell why
  for (CServerSocketItem* item : items) {
    CVoskDataLocker lock(item->GetSignedLock());
    if (!item->IsValidSocket()) continue;
    // A connection holding no partial packet gives its receive buffer back until its
    // next data: an idle one costs its item and the system's socket, little more.
    item->GiveBackRecvBuffer();
    DWORD received = item->GetRecvTickCount();
    WORD round = item->GetRountID();
    if (item->IsRecvPaused()) {
      item->ResetDetectMiss();  // not read by choice: its silence tells nothing
    } else if (item->HasReceived()) {
      if (TicksSince(now, received) > interval) {
        DWORD misses = item->AddDetectMiss();
        missed.Add(u"BreakTickCount - Index=%d,RountID=%d,SocketID=%u,间隔(%d,%d)", int(item->GetIndex()), int(round),
                   static_cast<unsigned>(item->GetSocketID()), int(TicksSince(now, received)), int(interval));
        if (misses >= 2) {
          closing.emplace_back(item, round);
          continue;
        }
      } else {
        item->ResetDetectMiss();
      }
    } else if (TicksSince(now, received) > kFirstPacketTimeout) {
      silent.Add(u"TIME_BREAK_CONNECT - RountID=%d, SocketID=%u", int(round), static_cast<unsigned>(item->GetSocketID()));
      closing.emplace_back(item, round);
      continue;
    }
    if (item->HasReceived() && item->IsValidSocket()) {
      DWORD detect[2] = {now, 0};
      try {
        item->SendData(detect, sizeof(detect), kMainKeepAlive, kSubDetectSocket, round);
      } catch (...) {
      }
    }
  }
  missed.Trace();
  silent.Trace();
  for (auto& [item, round] : closing) {
    CVoskDataLocker lock(item->GetSignedLock());
    item->CloseSocket(round);  // a connection of a later round is left alone
  }
}

extern "C" VANTOR_API void* CreateTCPNetworkEngine(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CTCPNetworkEngine>(guid, dwInterfaceVer, true);
}
