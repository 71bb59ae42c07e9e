#pragma once

#include <atomic>
#include <vector>

#include "CQueueService.h"
#include "CQueueServiceEvent.h"
#include "CVoskThread.h"
#include "ITCPSocketService.h"
#include "MessageWindow.h"
#include "socket_notify.h"
#include "sync.h"

class CTCPSocketService;

// The service's hidden window: socket notifications go back to the service.
class CSocketServiceWnd : public win32::MessageWindow {
 public:
  explicit CSocketServiceWnd(CTCPSocketService* pService) : m_pService(pService) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CTCPSocketService* m_pService;
};

// Owns the hidden window and pumps its messages, from the first start to the end.
class CSocketWindowThread : public CVoskThread {
 public:
  explicit CSocketWindowThread(CSocketServiceWnd* pWnd) : m_pWnd(pWnd) {}

 protected:
  bool OnEventThreadStrat() override;
  bool OnEventThreadRun() override;
  bool OnEventThreadConclude() override;

 private:
  CSocketServiceWnd* m_pWnd;
};

// One outgoing connection to another server in the wire format, with its events
// posted to the dispatch engine's queue.
// Threads: the host's threads call the interface; the own queue's thread connects,
// sends and closes; the window thread reads and takes the connect and close results.
// The socket lock guards every connection member shared by the last two.
class VANTOR_API CTCPSocketService : public ITCPSocketService, public IQueueServiceSink {
  friend class CSocketServiceWnd;

 public:
  static constexpr UINT kSocketNotify = 0x0400 + 10;
  static constexpr DWORD kRecvBufferSize = 163840;
  static constexpr DWORD kAddressNone = 0xFFFFFFFF;
  // The most bytes waiting to be written before a send is refused.
  static constexpr DWORD kMaxPendingSend = 8 * 1024 * 1024;
  // Past this many bytes waiting in the dispatch queue the connection is no longer read
  // (TCP pushes back on the peer) until half of it has drained.
  static constexpr DWORD kDefaultReadBacklogLimit = 8 * 1024 * 1024;
  static constexpr UINT_PTR kResumeReadTimer = 1;
  static constexpr UINT kResumeReadPoll = 20;  // ms

  CTCPSocketService();
  virtual ~CTCPSocketService();
  CTCPSocketService(const CTCPSocketService&) = delete;
  CTCPSocketService& operator=(const CTCPSocketService&) = delete;

  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  bool StartService() override;
  bool ConcludeService() override;
  bool SetServiceID(WORD wServiceID) override;
  bool SetTCPSocketEvent(IUnknownEx* pObject) override;
  bool CloseSocket() override;
  bool Connect(const WCHAR* pszServerAddr, WORD wPort) override;
  bool Connect(DWORD dwServerIP, WORD wPort) override;
  bool SendData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) override;
  bool SendData(WORD wMainCmdID, WORD wSubCmdID) override;
  void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) override;

  // The window that takes the socket's notifications (for tests).
  HWND GetSocketWindow() const { return m_Wnd.GetSafeHwnd(); }
  void SetReadBacklogLimit(DWORD dwBytes) { m_dwReadBacklogLimit = dwBytes; }

 private:
  // Own queue events.
  static constexpr WORD kQueueSend = 1;
  static constexpr WORD kQueueConnect = 2;
  static constexpr WORD kQueueClose = 3;
  static constexpr WORD kQueueFlush = 4;

  // Window thread.
  void OnSocketNotify(SOCKET s, LPARAM notice);
  void OnSocketNotifyRead(SOCKET s);
  // Window thread, under the socket lock: bytes waiting in the dispatch queue.
  DWORD DispatchBacklog() const;
  void PauseRead(SOCKET s);
  void OnResumeReadTimer();
  // Queue thread.
  void PerformConnect(DWORD dwServerIP, WORD wPort);
  void PerformSend(const BYTE* pData, WORD wDataSize);
  void PerformClose(bool bAnyRound, DWORD dwRound);
  void FlushPending();
  // Either thread: ends the connection of `dwRound` and posts shut event `cbReason`.
  void CloseWithReason(BYTE cbReason, DWORD dwRound);
  // Under the socket lock.
  void ResetMembers();
  bool PostOwn(WORD wIdentifier, const VOID* pData, WORD wDataSize);

  std::atomic<bool> m_bService{false};
  std::atomic<WORD> m_wServiceID{0};
  CQueueServiceEvent m_QueueServiceEvent;
  CQueueService m_QueueService;

  CCriticalSection m_SocketLock;
  bool m_bConnectedBefore = false;
  DWORD m_dwLastServerIP = kAddressNone;
  DWORD m_dwServerIP = kAddressNone;
  WORD m_wPort = 0;
  SOCKET m_hSocket = INVALID_SOCKET;
  DWORD m_dwRound = 0;  // grows with every socket, so a late close spares a newer one
  DWORD m_dwShutRound = 0;  // the round whose shut event was posted
  BYTE m_cbSocketStatus = 0;
  DWORD m_dwRecvSize = 0;
  std::vector<BYTE> m_cbRecvBuf;
  std::vector<BYTE> m_PendingSend;  // bytes a send could not take yet
  std::atomic<DWORD> m_dwQueuedSend{0};
  std::atomic<DWORD> m_dwReadBacklogLimit{kDefaultReadBacklogLimit};
  bool m_bReadPaused = false;  // FD_READ deselected, the resume timer runs
  DWORD m_dwPauseToldRound = 0;

  CSocketServiceWnd m_Wnd;
  CSocketWindowThread m_WindowThread;
};
