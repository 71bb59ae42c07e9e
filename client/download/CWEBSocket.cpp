/*
 * Drives one TCP connection from window messages and turns its bytes into head and body callbacks.
 * ConnectServer either starts a direct connect, whose result arrives as FD_CONNECT, or waits
 * through a proxy handshake and then posts that notice itself. Reads collect the head up to its
 * blank line and pass on what follows as body; request bytes the socket does not take wait in a
 * buffer that FD_WRITE empties. A sink may close, reconnect or send from inside a callback, so
 * m_wRequestID and m_dwSocketRound are compared afterwards to see whether the same exchange is
 * still going on.
 */
#include "CWEBSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>

#include <cstring>
#include <new>

#include "CProxyHandshake.h"

namespace {

constexpr UINT kWindowId = 100;
constexpr DWORD kSendPiece = 4096;

// "\r\n\r\n" in the bytes; the size up to and including it, or 0.
WORD HeadEnd(const BYTE* data, WORD size) {
  // Starts at 3 so the look back stays inside the data. A blank line at offsets 40 to 43 gives 44,
  // and 0 can safely mean "not yet" because a real end is at least 4.
  for (WORD i = 3; i < size; ++i)
    if (data[i - 3] == '\r' && data[i - 2] == '\n' && data[i - 1] == '\r' && data[i] == '\n') return WORD(i + 1);
  return 0;
}

// The decimal number after the first space (blanks skipped, at most 127 characters).
INT StatusCode(const BYTE* head, WORD size) {
  WORD i = 0;
  while (i < size && head[i] != ' ') ++i;
  if (i == size) return 0;
  WORD end = static_cast<WORD>(size - i > 127 ? i + 127 : size);
  while (i < end && head[i] == ' ') ++i;
  INT code = 0;
  while (i < end && head[i] >= '0' && head[i] <= '9') {
    // Checked before multiplying, so the number stays below about a million and cannot overflow;
    // an absurdly long one becomes 0.
    if (code > 100000) return 0;
    code = code * 10 + (head[i] - '0');
    ++i;
  }
  return code;
}

}  // namespace

CWEBSocket::CWEBSocket() = default;

CWEBSocket::~CWEBSocket() {
  // Cleared first, so that closing cannot call back into an owner that may itself be going away.
  m_pIWEBSocketSink = nullptr;
  CloseSocket(SHUT_REASON_NORMAL);
}

bool CWEBSocket::SetWEBSocketSink(IUnknownEx* pIUnknownEx) {
  if (pIUnknownEx == nullptr) {
    m_pIWEBSocketSink = nullptr;
    return true;
  }
  IWEBSocketSink* sink = QueryInterfaceOf<IWEBSocketSink>(pIUnknownEx, VER_IWEBSocketSink);
  // An object without the interface is refused and the earlier sink stays in place.
  if (sink == nullptr) return false;
  m_pIWEBSocketSink = sink;
  return true;
}

// Only stores the settings: they take effect at the next ConnectServer, and an unknown kind leaves
// the current ones unchanged.
bool CWEBSocket::SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer) {
  switch (cbProxyType) {
    case PROXY_NONE:
      m_cbProxyType = PROXY_NONE;
      m_ProxyServer = tagProxyServer{};
      return true;
    case PROXY_HTTP:
    case PROXY_SOCKS4:
    case PROXY_SOCKS5:
      m_cbProxyType = cbProxyType;
      m_ProxyServer = ProxyServer;
      return true;
    default: return false;
  }
}

BYTE CWEBSocket::ConnectServer(const WCHAR* pszServer, WORD wPort) {
  if (m_hSocket != INVALID_SOCKET) CloseSocket(SHUT_REASON_NORMAL);
  m_bHeadValid = false;
  m_wHeadSize = 0;
  m_dwDiscardSize = 0;
  std::memset(m_cbHeadData, 0, sizeof(m_cbHeadData));

  DWORD address = 0;
  if (!ResolveIPv4Address(pszServer, address) || wPort == 0) return CONNECT_FAILURE;
  m_hSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_hSocket == INVALID_SOCKET) return CONNECT_FAILURE;
  // WSAAsyncSelect needs a window to send its messages to, so the window must exist before either
  // path below.
  if (!HasWindow() && !CreateMessageWindow(GetDesktopWindow(), kWindowId)) {
    CloseSocket(SHUT_REASON_NORMAL);
    return CONNECT_FAILURE;
  }
  const LONG events = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
  if (m_cbProxyType == PROXY_NONE) {
    // Selected before the connect, so its result is announced. It also makes the socket
    // non-blocking, which is why WSAEWOULDBLOCK below is the normal case and not a failure.
    if (WSAAsyncSelect(m_hSocket, GetSafeHwnd(), WM_WEB_SOCKET_NOTIFY, events) != 0) {
      CloseSocket(SHUT_REASON_NORMAL);
      return CONNECT_FAILURE;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address;
    target.sin_port = htons(wPort);
    if (win32::SocketConnect(m_hSocket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
      CloseSocket(SHUT_REASON_NORMAL);
      return CONNECT_FAILURE;
    }
    // SendRequestData refuses data in this state; FD_CONNECT moves it on.
    m_cbSocketStatus = SOCKET_STATUS_WAIT;
    return CONNECT_SUCCESS;
  }

  CProxyHandshake handshake(m_hSocket, m_dwProxyTimeOut);
  if (!handshake.OpenTunnel(m_cbProxyType, m_ProxyServer, address, wPort)) {
    CloseSocket(SHUT_REASON_NORMAL);
    return CONNECT_FAILURE;
  }
  WSASetLastError(0);
  m_cbSocketStatus = SOCKET_STATUS_CONNECT;
  // Posted rather than called, so the sink hears of the link after ConnectServer has returned.
  // CDownLoad sets its Connecting status only then and would ignore an earlier notice. The 0 in
  // place of a socket marks it for OnSocketNotify.
  PostMessage(WM_WEB_SOCKET_NOTIFY, 0, WSAMAKESELECTREPLY(FD_CONNECT, 0));
  if (WSAAsyncSelect(m_hSocket, GetSafeHwnd(), WM_WEB_SOCKET_NOTIFY, events) != 0) {
    CloseSocket(SHUT_REASON_NORMAL);
    return CONNECT_FAILURE;
  }
  return CONNECT_SUCCESS;
}

// Appends to the unsent bytes, growing to twice the size or to the need if that is more: 4000 of
// 4096 in use plus 300 gives 8192. If the allocation fails, the old buffer is untouched and the
// callers close the socket.
bool CWEBSocket::KeepPending(const BYTE* pData, DWORD dwSize) {
  DWORD need = m_dwBufferData + dwSize;
  if (need > m_dwBufferSize) {
    DWORD grown = m_dwBufferSize * 2 > need ? m_dwBufferSize * 2 : need;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[grown]);
    if (!buffer) return false;
    if (m_dwBufferData > 0) std::memcpy(buffer.get(), m_pcbDataBuffer.get(), m_dwBufferData);
    m_pcbDataBuffer = std::move(buffer);
    m_dwBufferSize = grown;
  }
  std::memcpy(m_pcbDataBuffer.get() + m_dwBufferData, pData, dwSize);
  m_dwBufferData = need;
  m_bNeedBuffer = true;
  return true;
}

WORD CWEBSocket::SendRequestData(void* pData, WORD wDataSize) {
  if (pData == nullptr || wDataSize == 0 || m_hSocket == INVALID_SOCKET || m_cbSocketStatus != SOCKET_STATUS_CONNECT)
    return 0;
  m_bHeadValid = false;
  m_wHeadSize = 0;
  // Tells OnSocketNotifyRead, when this is called from the head callback, that the rest of its
  // buffer belongs to the previous reply.
  ++m_wRequestID;
  const auto* data = static_cast<const BYTE*>(pData);
  // Earlier bytes are still waiting, so new ones must queue behind them or they would overtake
  // them on the wire.
  if (m_bNeedBuffer) {
    if (!KeepPending(data, wDataSize)) {
      CloseSocket(SHUT_REASON_EXCEPTION);
      return 0;
    }
    return wDataSize;
  }
  int sent = win32::SocketSend(m_hSocket, data, wDataSize);
  if (sent == SOCKET_ERROR) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      CloseSocket(SHUT_REASON_EXCEPTION);
      return 0;
    }
    sent = 0;
  }
  if (sent < wDataSize) {
    if (!KeepPending(data + sent, DWORD(wDataSize - sent))) {
      CloseSocket(SHUT_REASON_EXCEPTION);
      return 0;
    }
    // FD_WRITE comes by itself only after a send that would have blocked. A partial send has not
    // met that condition, so the event is asked for or the rest would stay in the buffer.
    if (sent > 0) win32::WantSocketWrite(m_hSocket);
  }
  return wDataSize;
}

void CWEBSocket::DiscardResponseBody(DWORD dwBodySize) {
  // Bytes that arrived with the head are already out of the socket: for a body of 500 with 120 of
  // them received, 380 are left to skip.
  m_dwDiscardSize = dwBodySize > m_wHeadRest ? dwBodySize - m_wHeadRest : 0;
}

void CWEBSocket::CloseSocket(BYTE cbShutReason) {
  // The window goes first, so no further notices are handled for this connection.
  if (HasWindow()) DestroyWindow();
  m_pcbDataBuffer.reset();
  m_dwBufferData = 0;
  m_dwBufferSize = 0;
  m_bNeedBuffer = false;
  m_bHeadValid = false;
  m_wHeadSize = 0;
  m_dwDiscardSize = 0;
  m_cbSocketStatus = SOCKET_STATUS_IDLE;
  // Raised even without an open socket, so a reader returning from the sink sees that its request
  // is over.
  ++m_wRequestID;
  if (m_hSocket == INVALID_SOCKET) return;
  ::closesocket(m_hSocket);
  m_hSocket = INVALID_SOCKET;
  ++m_dwSocketRound;
  // Comes last because the sink may close again or reconnect from here. The handle is already
  // invalid, so a nested close returns early and reports nothing.
  if (cbShutReason != SHUT_REASON_NORMAL && m_pIWEBSocketSink != nullptr) m_pIWEBSocketSink->OnSocketShut(cbShutReason);
}

LRESULT CWEBSocket::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WEB_SOCKET_NOTIFY) return OnSocketNotify(wParam, lParam);
  return win32::MessageWindow::WindowProc(message, wParam, lParam);
}

LRESULT CWEBSocket::OnSocketNotify(WPARAM wParam, LPARAM lParam) {
  WORD event = WSAGETSELECTEVENT(lParam);
  WORD error = WSAGETSELECTERROR(lParam);
  if (m_hSocket == INVALID_SOCKET) return 0;
  // Only this socket's events, and the connect notice posted after a proxy handshake.
  if (wParam != WPARAM(m_hSocket) && !(wParam == 0 && event == FD_CONNECT)) return 0;
  switch (event) {
    case FD_CONNECT:
      if (error != 0) {
        // Closed silently, because OnSocketLink below carries the error; any other reason would
        // report the failure twice.
        CloseSocket(SHUT_REASON_NORMAL);
      } else {
        m_cbSocketStatus = SOCKET_STATUS_CONNECT;
      }
      if (m_pIWEBSocketSink != nullptr) m_pIWEBSocketSink->OnSocketLink(error);
      break;
    case FD_READ: OnSocketNotifyRead(); break;
    case FD_WRITE: OnSocketNotifyWrite(); break;
    case FD_CLOSE: {
      // An orderly close by the server, or a reset (a socket error). Data still
      // waiting is read first: it may end a body that runs to the close.
      DWORD round = m_dwSocketRound;
      int waiting = 0;
      // Each pass reads one piece. The round is compared because a sink may close or reconnect
      // during the read, and the loop must not go on with a different socket.
      while (error == 0 && m_dwSocketRound == round && ioctl(m_hSocket, FIONREAD, &waiting) == 0 && waiting > 0)
        OnSocketNotifyRead();
      if (m_dwSocketRound == round) CloseSocket(error == 0 ? SHUT_REASON_REMOTE : SHUT_REASON_EXCEPTION);
      break;
    }
    default: break;
  }
  return 0;
}

void CWEBSocket::OnSocketNotifyRead() {
  if (!m_bHeadValid && m_dwDiscardSize > 0) {
    BYTE buffer[READ_BUFFER_SIZE];
    // Never asks for more than is left to skip, or the start of the next reply's head would be
    // thrown away with it.
    DWORD want = m_dwDiscardSize < sizeof(buffer) ? m_dwDiscardSize : DWORD(sizeof(buffer));
    int read = win32::SocketRecv(m_hSocket, buffer, static_cast<int>(want));
    if (read == SOCKET_ERROR) {
      if (WSAGetLastError() != WSAEWOULDBLOCK) CloseSocket(SHUT_REASON_EXCEPTION);
    } else if (read == 0) {
      CloseSocket(SHUT_REASON_REMOTE);
    } else {
      m_dwDiscardSize -= static_cast<DWORD>(read);
    }
    return;
  }
  if (!m_bHeadValid) {
    if (m_wHeadSize >= HEAD_BUFFER_SIZE) {
      CloseSocket(SHUT_REASON_EXCEPTION);  // a head that does not fit
      return;
    }
    int read = win32::SocketRecv(m_hSocket, m_cbHeadData + m_wHeadSize, HEAD_BUFFER_SIZE - m_wHeadSize);
    if (read == SOCKET_ERROR) {
      if (WSAGetLastError() != WSAEWOULDBLOCK) CloseSocket(SHUT_REASON_EXCEPTION);
      return;
    }
    if (read == 0) {
      CloseSocket(SHUT_REASON_REMOTE);
      return;
    }
    m_wHeadSize = static_cast<WORD>(m_wHeadSize + read);
    // The whole buffer is searched again, as the blank line may be split between two reads.
    WORD headSize = HeadEnd(m_cbHeadData, m_wHeadSize);
    if (headSize == 0) {
      if (m_wHeadSize >= HEAD_BUFFER_SIZE) CloseSocket(SHUT_REASON_EXCEPTION);
      return;
    }
    m_bHeadValid = true;
    WORD received = m_wHeadSize;
    m_wHeadSize = headSize;
    WORD requestID = m_wRequestID;
    // Set before the head callback, because a sink following a redirect calls DiscardResponseBody
    // from inside it and that relies on this count.
    m_wHeadRest = static_cast<WORD>(received - headSize);
    if (m_pIWEBSocketSink != nullptr) m_pIWEBSocketSink->OnSocketDataHead(m_cbHeadData, headSize, StatusCode(m_cbHeadData, headSize));
    // If the sink sent another request or closed the socket, the number differs and these leftover
    // bytes of the old reply are dropped.
    if (received > headSize && requestID == m_wRequestID && m_pIWEBSocketSink != nullptr)
      m_pIWEBSocketSink->OnSocketDataMain(m_cbHeadData + headSize, static_cast<WORD>(received - headSize));
    return;
  }
  BYTE buffer[READ_BUFFER_SIZE];
  int read = win32::SocketRecv(m_hSocket, buffer, sizeof(buffer));
  if (read == SOCKET_ERROR) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) CloseSocket(SHUT_REASON_EXCEPTION);
    return;
  }
  if (read == 0) {
    CloseSocket(SHUT_REASON_REMOTE);
    return;
  }
  if (m_pIWEBSocketSink != nullptr) m_pIWEBSocketSink->OnSocketDataMain(buffer, static_cast<WORD>(read));
}

void CWEBSocket::OnSocketNotifyWrite() {
  if (!m_bNeedBuffer || m_dwBufferData == 0) return;
  DWORD done = 0;
  while (done < m_dwBufferData) {
    DWORD piece = m_dwBufferData - done < kSendPiece ? m_dwBufferData - done : kSendPiece;
    int sent = win32::SocketSend(m_hSocket, m_pcbDataBuffer.get() + done, static_cast<int>(piece));
    if (sent == SOCKET_ERROR) {
      if (WSAGetLastError() != WSAEWOULDBLOCK) {
        CloseSocket(SHUT_REASON_EXCEPTION);
        return;
      }
      break;
    }
    done += static_cast<DWORD>(sent);
  }
  // The unsent tail moves to the front, and memmove is needed as the ranges may overlap. With
  // 10000 bytes waiting and a block after two pieces of 4096, the last 1808 move.
  if (done > 0 && done < m_dwBufferData) std::memmove(m_pcbDataBuffer.get(), m_pcbDataBuffer.get() + done, m_dwBufferData - done);
  m_dwBufferData -= done;
  // With nothing waiting, SendRequestData may write straight to the socket again.
  if (m_dwBufferData == 0) m_bNeedBuffer = false;
}
