/*
 * Runs one outgoing TCP connection and reports it to the host as link, read and shut events.
 * Connects, sends and closes are queued and carried out by the queue's thread in
 * OnQueueServiceSink, while socket notices reach the window thread, which reads, decodes and posts
 * packets. Both threads share the socket, its status and its buffers under m_SocketLock, which
 * nested calls take again on the same thread, so it must be re-entrant. A round number, raised for
 * every new socket, keeps a late close from ending a newer connection.
 */
#include "CTCPSocketService.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

#include "CTraceService.h"
#include "CVoskDataLocker.h"
#include "ComponentFactory.h"
#include "Packet.h"
#include "PacketCipher.h"
#include "text.h"
#include "window.h"

namespace {

inline constexpr BYTE kStatusIdle = 0;
inline constexpr BYTE kStatusConnected = 2;
// Reasons the host receives with a shut event: the peer closed, the connect failed, or a local
// failure or bad stream ended the connection.
inline constexpr BYTE kShutRemote = 1;
inline constexpr BYTE kShutConnect = 3;
inline constexpr BYTE kShutException = 4;
inline constexpr int kPacketWorkSize = 16392 + 16;  // the largest accepted packet, deciphered in place

// A fault of the stream that ends the connection.
struct MalformedPacket {
  const char16_t* text;
};
// A failure that ends only this round of decoding.
struct RoundFailure {
  const char16_t* text;
};

DWORD ByteSwap(DWORD value) { return __builtin_bswap32(value); }

}  // namespace

LRESULT CSocketServiceWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CTCPSocketService::kSocketNotify) {
    m_pService->OnSocketNotify(static_cast<SOCKET>(wParam), lParam);
    return 0;
  }
  if (message == WM_TIMER && wParam == CTCPSocketService::kResumeReadTimer) {
    m_pService->OnResumeReadTimer();
    return 0;
  }
  return MessageWindow::WindowProc(message, wParam, lParam);
}

// A window's messages go to the thread that created it, so the window is made here and not in
// StartService.
bool CSocketWindowThread::OnEventThreadStrat() { return m_pWnd->CreateMessageWindow(GetDesktopWindow(), 10); }

// Handles one message a call. GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end
// the loop with false.
bool CSocketWindowThread::OnEventThreadRun() {
  MSG msg;
  if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// A window can be destroyed only by the thread that created it, so this belongs to the thread's
// own ending.
bool CSocketWindowThread::OnEventThreadConclude() {
  m_pWnd->DestroyWindow();
  return true;
}

CTCPSocketService::CTCPSocketService() : m_cbRecvBuf(kRecvBufferSize), m_Wnd(this), m_WindowThread(&m_Wnd) {}

// The order matters: the queue stops first, then WM_QUIT ends the message loop and the window
// thread is waited for, so no notice arrives while the members are destroyed.
CTCPSocketService::~CTCPSocketService() {
  if (m_bService) ConcludeService();
  m_WindowThread.PostThreadMessageW(WM_QUIT, 0, 0);
  m_WindowThread.ConcludeThread(INFINITE);
  CVoskDataLocker locker(m_SocketLock);
  if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
  m_hSocket = INVALID_SOCKET;
}

// The object frees itself, so it must come from new and must not be touched after this call.
void CTCPSocketService::Release() { delete this; }

void* CTCPSocketService::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITCPSocketService, guid, dwQueryVer);
  QUERYINTERFACE(IQueueServiceSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITCPSocketService, guid, dwQueryVer);
  return nullptr;
}

bool CTCPSocketService::StartService() {
  if (m_bService) {
    CTraceService::TraceString(u"Halvik游戏网络服务重复启动，启动操作忽略", TraceLevel_Warning);
    return true;
  }
  // The class has two interface bases, so the cast names ITCPSocketService as the path to
  // IUnknownEx.
  if (!m_QueueService.SetQueueServiceSink(static_cast<IUnknownEx*>(static_cast<ITCPSocketService*>(this)))) {
    CTraceService::TraceString(u"Halvik游戏网络服务与触发服务绑定失败", TraceLevel_Exception);
    return false;
  }
  if (!AesInitialize()) {
    CTraceService::TraceString(u"Halvik游戏网络服务通讯密钥未配置", TraceLevel_Exception);
    return false;
  }
  // ConcludeService leaves the window thread running, so a restart finds the window and reuses it.
  // Without a window, an earlier thread is concluded before a new one starts.
  if (!m_Wnd.HasWindow()) {
    m_WindowThread.ConcludeThread(INFINITE);
    if (!m_WindowThread.StartThread()) return false;
  }
  try {
    m_bService = m_QueueService.StartService();
  } catch (const char16_t* text) {
    CTraceService::TraceString(text, TraceLevel_Exception);
    m_bService = false;
  } catch (...) {
    m_bService = false;
  }
  return m_bService;
}

bool CTCPSocketService::ConcludeService() {
  m_bService = false;
  // The queue's thread finishes what it is doing first, so no socket is made after this.
  m_QueueService.ConcludeService();
  {
    CVoskDataLocker locker(m_SocketLock);
    if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
    ResetMembers();
  }
  // Sends that never ran did not subtract their bytes in PerformSend; left in place, they would
  // count against the limit after a restart.
  m_dwQueuedSend = 0;
  m_QueueServiceEvent.SetQueueService(nullptr);
  return true;
}

bool CTCPSocketService::SetServiceID(WORD wServiceID) {
  m_wServiceID = wServiceID;
  return true;
}

bool CTCPSocketService::SetTCPSocketEvent(IUnknownEx* pObject) {
  if (m_bService) {
    CTraceService::TraceString(u"Halvik游戏网络组件处于服务状态，绑定操作忽略", TraceLevel_Warning);
    return false;
  }
  if (!m_QueueServiceEvent.SetQueueService(pObject)) {
    CTraceService::TraceString(u"Halvik游戏网络组件与触发服务绑定失败", TraceLevel_Warning);
    return false;
  }
  return true;
}

// Callers close the socket first, since its number is forgotten here. The round numbers and the
// last address survive, because CloseWithReason, PerformClose and Connect compare against them
// later.
void CTCPSocketService::ResetMembers() {
  m_bReadPaused = false;  // the resume timer finds nothing to do and stops
  m_hSocket = INVALID_SOCKET;
  m_cbSocketStatus = kStatusIdle;
  m_dwServerIP = kAddressNone;
  m_wPort = 0;
  m_dwRecvSize = 0;
  m_PendingSend.clear();
}

bool CTCPSocketService::PostOwn(WORD wIdentifier, const VOID* pData, WORD wDataSize) {
  return m_QueueService.AddToQueue(wIdentifier, pData, wDataSize);
}

// With a socket open, the close is queued without a round, which PerformClose takes as any
// connection, and it runs behind requests queued earlier. This path posts no shut event.
bool CTCPSocketService::CloseSocket() {
  CVoskDataLocker locker(m_SocketLock);
  if (m_hSocket != INVALID_SOCKET) return PostOwn(kQueueClose, nullptr, 0);
  ResetMembers();
  return true;
}

// Accepts a dotted address or a host name; a name is resolved on the calling thread, which waits
// for it. If that fails, the address stays kAddressNone and the request is still queued, so the
// host learns of it through the shut event from PerformConnect.
bool CTCPSocketService::Connect(const WCHAR* pszServerAddr, WORD wPort) {
  if (pszServerAddr == nullptr || pszServerAddr[0] == 0 || wPort == 0) return false;
  std::string text = win32::Utf16ToUtf8(pszServerAddr);
  DWORD address = kAddressNone;
  in_addr dotted{};
  if (inet_pton(AF_INET, text.c_str(), &dotted) == 1) {
    address = ntohl(dotted.s_addr);
  } else {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
      // The hints ask for AF_INET alone, so the cast to sockaddr_in holds. The first result is
      // taken.
      address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    }
    if (found != nullptr) freeaddrinfo(found);
  }
  return Connect(address, wPort);
}

bool CTCPSocketService::Connect(DWORD dwServerIP, WORD wPort) {
  {
    CVoskDataLocker locker(m_SocketLock);
    // After one successful connect, the last address given in reversed byte order is turned back.
    // With 0x0A0B0C0D used before, a call with 0x0D0C0B0A connects to 0x0A0B0C0D again.
    if (m_bConnectedBefore && ByteSwap(dwServerIP) == m_dwLastServerIP) dwServerIP = ByteSwap(dwServerIP);
    m_dwServerIP = dwServerIP;
    m_dwLastServerIP = dwServerIP;
    m_wPort = wPort;
  }
  // The target travels with the request: a close queued before it resets the members.
  BYTE target[6];
  std::memcpy(target, &dwServerIP, 4);
  std::memcpy(target + 4, &wPort, 2);
  try {
    return PostOwn(kQueueConnect, target, sizeof(target));
  } catch (const char16_t* text) {
    CTraceService::TraceString(text, TraceLevel_Exception);
  } catch (...) {
    CTraceService::TraceString(u"连接产生未知异常错误", TraceLevel_Exception);
  }
  CloseWithReason(kShutException, 0);
  return false;
}

// Encodes under the lock and queues the wire bytes; true means queued, not sent. The limit counts
// both queued and pending bytes: with 8388000 waiting, a packet of 700 is refused, as 8388700
// exceeds 8388608.
bool CTCPSocketService::SendData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) {
  if (wDataSize > kPacketMaxData || (pData == nullptr && wDataSize > 0)) return false;
  BYTE packet[kPacketBufferSize];
  CVoskDataLocker locker(m_SocketLock);
  if (m_hSocket == INVALID_SOCKET) return false;
  int wire = EncodePacket(wMainCmdID, wSubCmdID, pData, wDataSize, packet);
  if (wire <= 0) return false;
  // A peer that reads nothing must not grow the waiting bytes without end.
  if (m_dwQueuedSend.load() + m_PendingSend.size() + DWORD(wire) > kMaxPendingSend) return false;
  // Counted before posting, because the queue's thread may run PerformSend and subtract before
  // PostOwn returns; the unsigned count would then wrap below zero.
  m_dwQueuedSend += DWORD(wire);
  if (PostOwn(kQueueSend, packet, static_cast<WORD>(wire))) return true;
  m_dwQueuedSend -= DWORD(wire);
  return false;
}

// Stricter than the overload with data: it also wants the connect to have finished, not just a
// socket to exist.
bool CTCPSocketService::SendData(WORD wMainCmdID, WORD wSubCmdID) {
  {
    CVoskDataLocker locker(m_SocketLock);
    if (m_hSocket == INVALID_SOCKET || m_cbSocketStatus != kStatusConnected) return false;
  }
  return SendData(wMainCmdID, wSubCmdID, nullptr, 0);
}

void CTCPSocketService::OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  switch (wIdentifier) {
    case kQueueSend: PerformSend(static_cast<const BYTE*>(pData), wDataSize); break;
    case kQueueConnect: {
      if (wDataSize != 6) break;
      DWORD address;
      WORD port;
      std::memcpy(&address, pData, 4);
      std::memcpy(&port, static_cast<const BYTE*>(pData) + 4, 2);
      PerformConnect(address, port);
      break;
    }
    case kQueueClose: {
      // A payload of exactly four bytes names the round to close; any other size, such as the
      // empty one from CloseSocket, closes whatever is open.
      DWORD round = 0;
      if (wDataSize == sizeof(round)) std::memcpy(&round, pData, sizeof(round));
      PerformClose(wDataSize != sizeof(round), round);
      break;
    }
    case kQueueFlush: FlushPending(); break;
    default: break;
  }
}

void CTCPSocketService::PerformConnect(DWORD dwServerIP, WORD wPort) {
  const char16_t* failure = nullptr;
  {
    CVoskDataLocker locker(m_SocketLock);
    m_dwServerIP = dwServerIP;
    m_wPort = wPort;
    if (m_dwServerIP == kAddressNone || m_wPort == 0) {
      failure = u"目标服务器地址格式不正确，请检查后再次尝试！";
    } else {
      // Made before the old socket closes, so a late notice of the old one cannot
      // carry the new one's number.
      SOCKET s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      // Linger is on with a limit of 5 seconds, the time a close allows for bytes not yet sent.
      linger lingering{1, 5};
      if (s < 0) {
        failure = u"SOCKET 创建失败";
      } else if (setsockopt(s, SOL_SOCKET, SO_LINGER, &lingering, sizeof(lingering)) != 0) {
        ::close(s);
        failure = u"网络引擎socketservice setsockopt 失败";
      } else {
        int one = 1;  // small packets leave at once, not after the peer's acknowledgement
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // A connection still open is closed by the host's new connect: no shut event.
        if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
        // Kept in locals because ResetMembers clears both the address and the port.
        DWORD address = m_dwServerIP;
        WORD port = m_wPort;
        ResetMembers();
        m_dwServerIP = address;
        m_wPort = port;
        m_hSocket = s;
        ++m_dwRound;
        HWND hwnd = m_Wnd.GetSafeHwnd();
        // Notices are selected before the connect starts, so its outcome reaches the window.
        // WSAEWOULDBLOCK below only means that the connect is still in progress.
        if (WSAAsyncSelect(s, hwnd, kSocketNotify, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) != 0) {
          failure = u"绑定内部窗口错误";
        } else {
          sockaddr_in target{};
          target.sin_family = AF_INET;
          target.sin_port = htons(port);
          target.sin_addr.s_addr = htonl(address);
          if (win32::SocketConnect(s, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == SOCKET_ERROR &&
              WSAGetLastError() != WSAEWOULDBLOCK) {
            // Refused at once: the outcome still arrives as the connect notice.
            PostMessageW(hwnd, kSocketNotify, static_cast<WPARAM>(s),
                         WSAMAKESELECTREPLY(FD_CONNECT, static_cast<WORD>(WSAGetLastError())));
          }
        }
      }
    }
  }
  // The raised round is also the one passed on, so PerformClose closes whatever socket is held at
  // this point. A connect with a bad target therefore ends an older connection too.
  if (failure != nullptr) {
    CTraceService::TraceString(failure, TraceLevel_Exception);
    CVoskDataLocker locker(m_SocketLock);
    ++m_dwRound;  // a shut event of its own, whatever the last connection had
    CloseWithReason(kShutException, m_dwRound);
  }
}

void CTCPSocketService::PerformSend(const BYTE* pData, WORD wDataSize) {
  // Subtracted before any check, so a packet dropped for want of a socket also gives its share of
  // the limit back.
  m_dwQueuedSend -= wDataSize;
  CVoskDataLocker locker(m_SocketLock);
  if (m_hSocket == INVALID_SOCKET) return;
  // Behind bytes that wait already, so the stream keeps its order.
  if (!m_PendingSend.empty()) {
    m_PendingSend.insert(m_PendingSend.end(), pData, pData + wDataSize);
    return;
  }
  // A send may take only part: if 60 of 100 bytes go out and the next call would block, the last
  // 40 become m_PendingSend and wait for FlushPending.
  int sent = 0;
  while (sent < wDataSize) {
    int n = win32::SocketSend(m_hSocket, pData + sent, wDataSize - sent);
    if (n > 0) {
      sent += n;
      continue;
    }
    // The rest waits for the socket to take more; any other error ends the connection,
    // whose close notice follows.
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) m_PendingSend.assign(pData + sent, pData + wDataSize);
    return;
  }
}

// Queued by each FD_WRITE notice. It writes until the pending bytes are gone or the socket would
// block; in the latter case the rest stays for the next notice.
void CTCPSocketService::FlushPending() {
  CVoskDataLocker locker(m_SocketLock);
  std::size_t sent = 0;
  while (m_hSocket != INVALID_SOCKET && sent < m_PendingSend.size()) {
    std::size_t rest = m_PendingSend.size() - sent;
    // At most 1 MiB a call, which also keeps the length within an int.
    int n = win32::SocketSend(m_hSocket, m_PendingSend.data() + sent, static_cast<int>(std::min<std::size_t>(rest, 1 << 20)));
    if (n > 0) {
      sent += std::size_t(n);
      continue;
    }
    // After a real error the stream cannot go on, so the waiting bytes are dropped.
    if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
      m_PendingSend.clear();
      return;
    }
    break;
  }
  // The sent bytes are removed once at the end, which avoids shifting the vector after every
  // partial send.
  m_PendingSend.erase(m_PendingSend.begin(), m_PendingSend.begin() + static_cast<std::ptrdiff_t>(std::min(sent, m_PendingSend.size())));
}

void CTCPSocketService::PerformClose(bool bAnyRound, DWORD dwRound) {
  CVoskDataLocker locker(m_SocketLock);
  if (!bAnyRound && dwRound != m_dwRound) return;  // a newer connection: not this close's
  if (m_hSocket != INVALID_SOCKET) closesocket(m_hSocket);
  ResetMembers();
}

// Round 0 skips the check for a repeated event; real connections start at round 1. The lock is
// held throughout, so two threads cannot both post for one round.
void CTCPSocketService::CloseWithReason(BYTE cbReason, DWORD dwRound) {
  CVoskDataLocker shutLocker(m_SocketLock);
  // One shut event a connection: notices that come before the queued close are its own.
  if (dwRound != 0 && dwRound == m_dwShutRound) return;
  m_dwShutRound = dwRound;
  // The close is queued before the shut event, so a connect the host makes on the
  // event comes after it.
  if (GetCurrentThreadId() == m_QueueService.GetThreadID()) {
    // Already on the queue's thread, so the close is done directly and comes before any request
    // still queued.
    PerformClose(false, dwRound);
  } else {
    CVoskDataLocker locker(m_SocketLock);
    if (m_hSocket != INVALID_SOCKET) PostOwn(kQueueClose, &dwRound, sizeof(dwRound));
  }
  m_QueueServiceEvent.PostSocketShutEvent(m_wServiceID, cbReason);
}

void CTCPSocketService::OnSocketNotify(SOCKET s, LPARAM notice) {
  CVoskDataLocker locker(m_SocketLock);
  // A socket that is gone, or one whose number a newer socket took while this notice waited.
  if (s != m_hSocket || s == INVALID_SOCKET || !win32::SocketNoticeIsCurrent(s, notice)) return;
  WORD wEvent = WSAGETSELECTEVENT(notice), wError = WSAGETSELECTERROR(notice);
  DWORD round = m_dwRound;
  switch (wEvent) {
    case FD_CONNECT:
      if (wError == 0) {
        m_cbSocketStatus = kStatusConnected;
        m_bConnectedBefore = true;
        m_QueueServiceEvent.PostSocketLinkEvent(m_wServiceID, 0);
      } else {
        CloseWithReason(kShutConnect, round);
      }
      break;
    case FD_READ: OnSocketNotifyRead(s); break;
    // Flushing is left to the queue's thread, so new sends and pending bytes are written by one
    // thread and in order.
    case FD_WRITE: PostOwn(kQueueFlush, nullptr, 0); break;
    case FD_CLOSE: CloseWithReason(kShutRemote, round); break;
    default: break;
  }
}

// Gives 0 when no queue is bound or its load cannot be read, so reading is then not held back.
DWORD CTCPSocketService::DispatchBacklog() const {
  IQueueService* queue = m_QueueServiceEvent.GetQueueService();
  tagBurthenInfo load{};
  if (queue == nullptr || !queue->GetBurthenInfo(load)) return 0;
  return load.dwDataSize;
}

// The new selection replaces the old one: FD_READ is left out, while FD_WRITE and FD_CLOSE stay,
// so sends and the peer's close are still noticed.
void CTCPSocketService::PauseRead(SOCKET s) {
  if (WSAAsyncSelect(s, m_Wnd.GetSafeHwnd(), kSocketNotify, FD_WRITE | FD_CLOSE) != 0) return;
  m_bReadPaused = true;
  m_Wnd.SetTimer(kResumeReadTimer, kResumeReadPoll);
  // Traced once a connection, however often it pauses.
  if (m_dwPauseToldRound != m_dwRound) {
    m_dwPauseToldRound = m_dwRound;
    CTraceService::TraceFormat(TraceLevel_Warning, u"网络读取暂停：服务 %u 等待调度 %u 字节（上限 %u）",
                               unsigned(m_wServiceID.load()), unsigned(DispatchBacklog()),
                               unsigned(m_dwReadBacklogLimit.load()));
  }
}

// Reading resumes at half the limit, not just below it, so it does not flip at every packet: with
// the default it pauses above 8388608 bytes and resumes at 4194304 or fewer. A close clears
// m_bReadPaused, and the next tick then stops the timer.
void CTCPSocketService::OnResumeReadTimer() {
  CVoskDataLocker locker(m_SocketLock);
  if (m_bReadPaused && m_hSocket != INVALID_SOCKET && DispatchBacklog() > m_dwReadBacklogLimit / 2) return;
  m_Wnd.KillTimer(kResumeReadTimer);
  if (!m_bReadPaused || m_hSocket == INVALID_SOCKET) return;
  m_bReadPaused = false;
  // Data that waits raises a read notice at once.
  WSAAsyncSelect(m_hSocket, m_Wnd.GetSafeHwnd(), kSocketNotify, FD_READ | FD_WRITE | FD_CLOSE);
}

// Does one receive, then takes every whole packet out of the buffer. A partial packet stays at the
// front, and the next receive appends to it.
void CTCPSocketService::OnSocketNotifyRead(SOCKET s) {
  // Under the socket lock.
  DWORD round = m_dwRound;
  if (m_bReadPaused) return;
  if (DispatchBacklog() > m_dwReadBacklogLimit) {
    PauseRead(s);
    return;
  }
  try {
    int n = win32::SocketRecv(s, m_cbRecvBuf.data() + m_dwRecvSize, static_cast<int>(kRecvBufferSize - m_dwRecvSize));
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return;
    if (n < 0) throw RoundFailure{u"Halvik游戏网络连接关闭，读取数据失败"};
    m_dwRecvSize += DWORD(n);

    BYTE packet[kPacketWorkSize];
    // The version and the wire size are looked at only once four bytes are present.
    while (m_dwRecvSize >= 4) {
      const BYTE* head = m_cbRecvBuf.data();
      if (head[0] != kPacketVersion) throw MalformedPacket{u"数据包版本错误"};
      WORD wire = PacketWireSizeOf(head);
      // Refused before deciphering: a bigger packet would not fit the packet buffer.
      if (wire > kClientPacketMaxWire) throw MalformedPacket{u"数据包太大"};
      if (wire < sizeof(tagPacketHead)) throw MalformedPacket{u"数据包非法"};
      // With a wire size of 300 and 200 bytes buffered, the loop stops and waits for the other
      // 100.
      if (m_dwRecvSize < wire) break;
      // Decoding works in place, so the packet is copied out first and the bytes behind it move to
      // the front of the buffer.
      std::memcpy(packet, head, wire);
      m_dwRecvSize -= wire;
      std::memmove(m_cbRecvBuf.data(), m_cbRecvBuf.data() + wire, m_dwRecvSize);

      tagPacketCommand command{};
      BYTE* data = nullptr;
      WORD size = 0;
      if (DecodePacket(packet, wire, command, data, size) != PacketFault::None) throw MalformedPacket{u"数据包非法"};
      // Keep-alive packets never reach the host. A detect request is answered with the same data,
      // and other keep-alive commands are ignored.
      if (command.wMainCommand == kMainKeepAlive) {
        if (command.wSubCommand == kSubDetectSocket) SendData(kMainKeepAlive, kSubDetectSocket, data, size);
        continue;
      }
      if (!m_QueueServiceEvent.PostSocketReadEvent(m_wServiceID, MakeCommand(command.wMainCommand, command.wSubCommand),
                                                   data, size))
        throw RoundFailure{u"Halvik游戏网络数据包处理失败"};
    }
  } catch (const MalformedPacket& fault) {
    CTraceService::TraceString(fault.text, TraceLevel_Exception);
    CloseWithReason(kShutException, round);
  } catch (const RoundFailure& failure) {
    // Packets still buffered wait for the next read notice.
    CTraceService::TraceString(failure.text, TraceLevel_Exception);
  } catch (...) {
    CTraceService::TraceString(u"CTCPSocketService::OnSocketNotifyRead EXCEPTION!", TraceLevel_Exception);
    CloseWithReason(kShutException, round);
  }
}

// The exported entry point for creating the service; the caller ends the object's life through
// Release.
extern "C" VANTOR_API void* CreateTCPSocketService(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CTCPSocketService>(guid, dwInterfaceVer);
}
