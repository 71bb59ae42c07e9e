#include "CTCPSocket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "ComponentFactory.h"
#include "KernelEvents.h"
#include "PacketCipher.h"
#include "clock.h"
#include "resolve.h"
#include "text.h"

namespace {

constexpr DWORD kAddressNone = 0xFFFFFFFF;

DWORD NowSeconds() { return GetTickCount() / 1000; }

// A failure while reading that closes the connection.
struct ReadFailure {
  const char16_t* text;
};

// A dotted IPv4 address (also its short forms), else the first IPv4 address of a host
// name; in network byte order. False for a name that cannot be resolved.
// Bounded: a name the resolver does not answer in time is refused, the window thread goes on.
bool ResolveAddress(const WCHAR* text, DWORD& address) { return win32::LookUpIPv4(win32::Utf16ToUtf8(text), address); }

}  // namespace

CTCPSocket::CTCPSocket() : m_pAlive(std::make_shared<bool>(true)) {}

CTCPSocket::~CTCPSocket() {
  m_bDestroying = true;
  CloseWithReason(ITCPSocketSink::kShutNormal);
  DropSocket();  // one the sink may have opened while it heard of the close
  *m_pAlive = false;
  if (GetWindowThreadProcessId(GetSafeHwnd(), nullptr) == GetCurrentThreadId()) DestroyWindow();
}

void CTCPSocket::Release() {
  if (m_bDestroying) return;  // asked again from the last shut event
  delete this;
}

void* CTCPSocket::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITCPSocket, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITCPSocket, guid, dwQueryVer);
  return nullptr;
}

bool CTCPSocket::SetTCPSocketSink(IUnknownEx* pIUnknownEx) {
  m_pITCPSocketSink = QueryInterfaceOf<ITCPSocketSink>(pIUnknownEx);
  return m_pITCPSocketSink != nullptr;
}

bool CTCPSocket::SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer) {
  // Connections always go directly to the server: a proxy is refused rather than kept
  // unused, so the caller never believes it goes through one.
  return cbProxyType == ITCPSocket::kProxyNone;
}

BYTE CTCPSocket::RefuseConnect(std::u16string text, BYTE result) {
  m_strFailure = std::move(text);
  return result;
}

BYTE CTCPSocket::Connect(const WCHAR* pszServerIP, WORD wPort) {
  if (pszServerIP == nullptr || pszServerIP[0] == 0 || wPort == 0)
    return RefuseConnect(u"目标服务器地址格式不正确，请检查后再次尝试！", ITCPSocket::kConnectFailure);
  DWORD address = kAddressNone;
  try {
    if (!ResolveAddress(pszServerIP, address)) return RefuseConnect(u"目标服务器地址无法解析", ITCPSocket::kConnectFailure);
  } catch (...) {
    return RefuseConnect(u"目标服务器地址无法解析", ITCPSocket::kConnectException);
  }
  return Connect(address, wPort);
}

BYTE CTCPSocket::Connect(DWORD dwServerIP, WORD wPort) {
  // A refused connect leaves a connection that is open or under way as it is.
  if (m_hSocket != INVALID_SOCKET) return RefuseConnect(u"连接 SOCKET 句柄已经存在", ITCPSocket::kConnectFailure);
  if (m_cbSocketStatus != ITCPSocket::kStatusIdle) return RefuseConnect(u"连接状态不是等待连接状态", ITCPSocket::kConnectFailure);
  if (m_bDestroying || dwServerIP == kAddressNone || wPort == 0)
    return RefuseConnect(u"目标服务器地址格式不正确，请检查后再次尝试！", ITCPSocket::kConnectFailure);
  try {
    m_dwLastSendTime = m_dwLastRecvTime = NowSeconds();
    SOCKET s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return RefuseConnect(FormatString(u"SOCKET 创建失败%d", win32::WsaErrorFromErrno(errno)), ITCPSocket::kConnectFailure);
    m_hSocket = s;
    ++m_dwRound;
    EmptyBuffers();
    std::u16string failureText;
    linger lingering{1, 5};
    if (!HasWindow() && !CreateMessageWindow(GetDesktopWindow(), 10)) {
      failureText = u"SOCKET 内部窗口创建失败";
    } else if (setsockopt(s, SOL_SOCKET, SO_LINGER, &lingering, sizeof(lingering)) != 0) {
      failureText = u"setsockopt 失败!";
    } else {
      int one = 1;  // small packets leave at once, not after the peer's acknowledgement
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
      m_wSocketID = WORD(s & 0xFFFF);
      // FD_WRITE too: the rest of a packet the socket could not take goes when it can.
      if (WSAAsyncSelect(s, GetSafeHwnd(), kSocketNotify, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) != 0) {
        failureText = u"绑定内部窗口错误";
      } else {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(wPort);
        target.sin_addr.s_addr = dwServerIP;
        if (win32::SocketConnect(s, reinterpret_cast<sockaddr*>(&target), sizeof(target)) == SOCKET_ERROR) {
          int error = WSAGetLastError();
          if (error == WSAECONNREFUSED) {
            // A refusal known at once still arrives as the connect notification.
            PostMessage(kSocketNotify, static_cast<WPARAM>(s), WSAMAKESELECTREPLY(FD_CONNECT, WORD(error)));
          } else if (error != WSAEWOULDBLOCK) {
            failureText = FormatString(u"连接发生错误，错误代码 [ %d ]", error);
          }
        }
      }
    }
    if (!failureText.empty()) {
      // The new socket ends as a close on this side: the sink hears a shut with reason 1.
      CloseWithReason(ITCPSocketSink::kShutNormal);
      return RefuseConnect(std::move(failureText), ITCPSocket::kConnectFailure);
    }
    m_cbSocketStatus = ITCPSocket::kStatusConnecting;
    SetTimer(kConnectTimer, kConnectTimeout);
    m_strFailure.clear();
    return ITCPSocket::kConnectSuccess;
  } catch (...) {
    CloseWithReason(ITCPSocketSink::kShutNormal);
    return RefuseConnect(u"连接产生未知异常错误", ITCPSocket::kConnectException);
  }
}

bool CTCPSocket::SendData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) {
  if (m_hSocket == INVALID_SOCKET || wDataSize > kPacketMaxData || (pData == nullptr && wDataSize > 0)) return false;
  // A connection under way takes no data yet.
  if (m_cbSocketStatus != ITCPSocket::kStatusConnected) return false;
  BYTE packet[kPacketBufferSize];
  int wire = EncodePacket(wMainCmdID, wSubCmdID, pData, wDataSize, packet);
  if (wire <= 0 || !SendPacket(packet, std::size_t(wire))) return false;
  m_dwLastSendTime = NowSeconds();
  return true;
}

bool CTCPSocket::SendData(WORD wMainCmdID, WORD wSubCmdID) {
  if (m_hSocket == INVALID_SOCKET || m_cbSocketStatus != ITCPSocket::kStatusConnected) return false;
  return SendData(wMainCmdID, wSubCmdID, nullptr, 0);
}

bool CTCPSocket::SendPacket(const BYTE* pData, std::size_t wSize) {
  // Behind bytes that wait already, so the stream keeps its order.
  if (GetPendingSendSize() > 0) {
    if (GetPendingSendSize() + wSize > kMaxPendingSend) return false;
    m_PendingSend.insert(m_PendingSend.end(), pData, pData + wSize);
    return true;
  }
  std::size_t sent = 0;
  while (sent < wSize) {
    int n = win32::SocketSend(m_hSocket, pData + sent, int(wSize - sent));
    if (n > 0) {
      sent += std::size_t(n);
      continue;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
      // The rest goes on the write notification; a packet is never left half sent.
      m_PendingSend.assign(pData + sent, pData + wSize);
      m_dwPendingBegin = 0;
      return true;
    }
    return false;
  }
  return true;
}

void CTCPSocket::FlushPendingSend() {
  while (m_hSocket != INVALID_SOCKET && GetPendingSendSize() > 0) {
    std::size_t rest = GetPendingSendSize();
    int n = win32::SocketSend(m_hSocket, m_PendingSend.data() + m_dwPendingBegin, int(std::min<std::size_t>(rest, 1 << 20)));
    if (n > 0) {
      m_dwPendingBegin += std::size_t(n);
      continue;
    }
    // Would block: the next write notification goes on. Any other error: the close
    // notification follows.
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) break;
    m_PendingSend.clear();
    m_dwPendingBegin = 0;
    return;
  }
  if (m_dwPendingBegin == m_PendingSend.size()) {
    m_PendingSend.clear();
    m_dwPendingBegin = 0;
  } else if (m_dwPendingBegin > m_PendingSend.size() / 2) {
    m_PendingSend.erase(m_PendingSend.begin(), m_PendingSend.begin() + std::ptrdiff_t(m_dwPendingBegin));
    m_dwPendingBegin = 0;
  }
}

void CTCPSocket::EmptyBuffers() {
  m_RecvStream.Clear();
  m_PendingSend.clear();
  m_dwPendingBegin = 0;
}

bool CTCPSocket::DropSocket() {
  m_cbSocketStatus = ITCPSocket::kStatusIdle;
  if (GetWindowThreadProcessId(GetSafeHwnd(), nullptr) == GetCurrentThreadId()) KillTimer(kConnectTimer);
  EmptyBuffers();
  if (m_hSocket == INVALID_SOCKET) return false;
  SOCKET s = m_hSocket;
  m_hSocket = INVALID_SOCKET;
  WSAAsyncSelect(s, GetSafeHwnd(), kSocketNotify, 0);
  ::shutdown(s, SHUT_RDWR);
  // The window thread never waits for the peer: the system ends the connection in the
  // background.
  linger immediate{0, 0};
  setsockopt(s, SOL_SOCKET, SO_LINGER, &immediate, sizeof(immediate));
  closesocket(s);
  return true;
}

void CTCPSocket::CloseWithReason(BYTE cbShutReason) {
  if (!DropSocket() || m_pITCPSocketSink == nullptr) return;
  try {
    m_pITCPSocketSink->OnEventTCPSocketShut(m_wSocketID, cbShutReason);
  } catch (...) {
  }
}

LRESULT CTCPSocket::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSocketNotify) {
    SOCKET s = static_cast<SOCKET>(wParam);
    // Notifications of a socket that is gone are dropped.
    if (s == INVALID_SOCKET || s != m_hSocket) return 0;
    switch (WSAGETSELECTEVENT(lParam)) {
      case FD_CONNECT: OnSocketNotifyConnect(s, WSAGETSELECTERROR(lParam)); break;
      case FD_READ: OnSocketNotifyRead(s); break;
      case FD_WRITE: FlushPendingSend(); break;
      case FD_CLOSE: OnSocketNotifyClose(s); break;
      default: break;
    }
    return 0;
  }
  if (message == WM_TIMER && wParam == kConnectTimer) {
    OnConnectTimer();
    return 0;
  }
  return MessageWindow::WindowProc(message, wParam, lParam);
}

void CTCPSocket::OnSocketNotifyConnect(SOCKET s, WORD wError) {
  if (m_cbSocketStatus != ITCPSocket::kStatusConnecting) return;
  KillTimer(kConnectTimer);
  if (wError == 0) {
    m_cbSocketStatus = ITCPSocket::kStatusConnected;
  } else {
    DropSocket();  // a failed connect is told by the link event alone
  }
  if (m_pITCPSocketSink == nullptr) return;
  try {
    m_pITCPSocketSink->OnEventTCPSocketLink(m_wSocketID, INT(wError));
  } catch (...) {
  }
}

void CTCPSocket::OnSocketNotifyRead(SOCKET s) {
  const DWORD round = m_dwRound;
  const std::shared_ptr<bool> alive = m_pAlive;
  try {
    int n = win32::SocketRecv(s, m_RecvStream.FreeSpace(), int(m_RecvStream.FreeSize()));
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return;
    if (n < 0) throw ReadFailure{u"Halvik游戏网络连接关闭，读取数据失败"};
    m_dwLastRecvTime = NowSeconds();
    if (n == 0) return;  // the server's close: its notification follows
    m_RecvStream.Commit(DWORD(n));

    // On the stack: a sink that pumps messages may decode the next packets meanwhile.
    BYTE packet[CSocketRecvStream::kPacketBufferSize] = {};
    for (;;) {
      tagPacketCommand command{};
      BYTE* data = nullptr;
      WORD size = 0;
      const char16_t* fault = nullptr;
      CSocketRecvStream::Result result = m_RecvStream.Next(packet, command, data, size, fault);
      if (result == CSocketRecvStream::Result::NeedMore) break;
      if (result == CSocketRecvStream::Result::Fault) throw ReadFailure{fault};
      if (command.wMainCommand == kMainKeepAlive) {
        if (command.wSubCommand == kSubDetectSocket) SendData(kMainKeepAlive, kSubDetectSocket, data, size);
        continue;
      }
      bool handled = m_pITCPSocketSink != nullptr &&
                     m_pITCPSocketSink->OnEventTCPSocketRead(m_wSocketID, MakeCommand(command.wMainCommand, command.wSubCommand),
                                                             data, size);
      // The sink may have released the socket, closed the connection or made a new one.
      if (!*alive || round != m_dwRound || m_hSocket != s) return;
      if (!handled) throw ReadFailure{u"Halvik游戏网络数据包处理失败"};
    }
  } catch (...) {
    if (*alive && round == m_dwRound && m_hSocket == s) CloseWithReason(ITCPSocketSink::kShutNormal);
  }
}

void CTCPSocket::OnSocketNotifyClose(SOCKET s) {
  m_cbSocketStatus = ITCPSocket::kStatusIdle;
  CloseWithReason(ITCPSocketSink::kShutRemoteClose);
}

void CTCPSocket::OnConnectTimer() {
  KillTimer(kConnectTimer);
  if (m_cbSocketStatus == ITCPSocket::kStatusConnecting) CloseWithReason(ITCPSocketSink::kShutTimeOut);
}

extern "C" VOSKSOCKET_API void* CreateTCPSocket(const GUID& guid, DWORD dwInterfaceVer) {
  // Without the packet key nothing could be sent or read.
  if (!AesInitialize()) return nullptr;
  return CreateComponent<CTCPSocket>(guid, dwInterfaceVer);
}
