#include "CSocketEngineThreads.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "CServerSocketItem.h"
#include "CTCPNetworkEngine.h"
#include "CTraceService.h"
#include "CVoskDataLocker.h"

bool CServerSocketRSThread::InitThread(win32::CompletionPort* pCompletionPort, CTCPNetworkEngine* pEngine) {
  if (pCompletionPort == nullptr || pEngine == nullptr) return false;
  m_pCompletionPort = pCompletionPort;
  m_pEngine = pEngine;
  return true;
}

bool CServerSocketRSThread::OnEventThreadRun() {
  win32::Completion completion;
  bool succeeded = m_pCompletionPort->GetCompletion(completion, INFINITE);
  // A failed wait, or the empty completion of a stop, ends the worker. A failed
  // operation of one connection is that connection's business, never the worker's.
  if (completion.overlapped == nullptr) return false;
  if (completion.key == 0) return true;
  OnCompletion(m_pEngine->EnumSocketItem(CServerSocketItem::IndexOfCompletionKey(completion.key)), completion,
               succeeded, m_pCompletionPort);
  return true;
}

void CServerSocketRSThread::OnCompletion(CSocketItemRef item, const win32::Completion& completion, bool bSucceeded,
                                         win32::CompletionPort* pCompletionPort) {
  if (item == nullptr) return;
  WORD round = WORD(completion.tag);
  CVoskDataLocker lock(item->GetSignedLock());
  COverLapped* record = item->FindRecord(completion.overlapped);
  if (record == nullptr) return;
  switch (record->GetOperationType()) {
    case OperationType_Send:
      try {
        item->OnSendCompleted(static_cast<COverLappedSend*>(record), completion.bytes, round, !bSucceeded);
      } catch (...) {
        CTraceService::TraceFormat(TraceLevel_Exception,
                                   u"GetQueuedCompletionStatus-CompletionPort=%u,线程异常,SocketID=%u,OperationType=%d",
                                   static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pCompletionPort)),
                                   static_cast<unsigned>(item->GetSocketID()), int(OperationType_Send));
      }
      break;
    case OperationType_Recv:
      try {
        item->OnRecvCompleted(static_cast<CATLOverLapped*>(record), completion.bytes, round);
      } catch (...) {
      }
      break;
  }
}

bool CSocketAcceptThread::InitThread(win32::CompletionPort* pCompletionPort, win32::ListenSocket* pListenSocket,
                                     CTCPNetworkEngine* pEngine) {
  if (pCompletionPort == nullptr || pListenSocket == nullptr || pEngine == nullptr) return false;
  m_pCompletionPort = pCompletionPort;
  m_pListenSocket = pListenSocket;
  m_pEngine = pEngine;
  // Small answers leave at once instead of waiting for the peer's acknowledgement; every
  // accepted connection inherits it, with no call of its own.
  if (!m_pListenSocket->SetNoDelay(true)) return false;
  m_pListenSocket->SetExhaustionHook([](int error) {
    CTraceService::TraceFormat(TraceLevel_Exception, u"Halvik游戏网络引擎连接描述符耗尽，新连接等待中：%hs",
                               std::strerror(error));
  });
  return true;
}

bool CSocketAcceptThread::OnEventThreadRun() {
  DWORD address = 0;
  WORD port = 0;
  int socket = m_pListenSocket->Accept(address, port);
  if (socket < 0) return false;  // the listener was closed

  // Closing must never wait for a peer that does not read: let the system finish it.
  // (Small answers leave at once: the listener's TCP_NODELAY is inherited.)
  linger off{0, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof(off));

  CSocketItemRef item = m_pEngine->ActiveSocketItem();
  if (item == nullptr) {  // "申请连接对象失败"
    ::close(socket);
    return true;
  }
  CVoskDataLocker lock(item->GetSignedLock());
  item->Attach(socket, address);  // with its first receive under way
  return true;
}

bool CSocketDetectThread::InitThread(CTCPNetworkEngine* pEngine, DWORD dwRoundMs) {
  if (pEngine == nullptr) return false;
  m_pEngine = pEngine;
  m_dwRoundMs = dwRoundMs == 0 ? kDefaultRoundMs : dwRoundMs;
  return true;
}

bool CSocketDetectThread::OnEventThreadStrat() {
  m_StopEvent.Reset();
  m_dwTickCount = 0;
  return true;
}

bool CSocketDetectThread::OnEventThreadRun() {
  if (m_StopEvent.Wait(m_dwRoundMs)) return false;
  m_dwTickCount += 500;
  m_pEngine->PostCloseSweep();
  if (m_dwTickCount > 10000) {
    m_dwTickCount = 0;
    m_pEngine->PostDetectSocket();
  }
  return true;
}
