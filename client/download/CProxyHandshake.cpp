/*
 * Connects a socket to a proxy and has it open a path to the target by HTTP CONNECT, SOCKS4 or
 * SOCKS5. OpenTunnel resolves the proxy, starts the clock, connects and then runs the handshake of
 * the chosen kind. The socket is made non-blocking, so SendWhole and ReceiveExact loop and let
 * WaitFor hold the thread against one shared start tick. Replies are read in exact amounts, which
 * leaves the stream at the first byte of the tunnel.
 */
#include "CProxyHandshake.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>

#include <cstring>

#include "clock.h"
#include "resolve.h"
#include "text.h"

namespace {

// Longest real wait between two looks at the deadline.
constexpr int kWaitSlice = 50;

// High byte first, as the SOCKS messages want it: port 8080 (0x1F90) goes out as 1F 90.
void PutWord(std::string& out, WORD value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value & 0xFF);
}

void PutAddress(std::string& out, DWORD address) {
  // The address is already in network order, so its bytes are taken as they lie in memory;
  // swapping them would reverse it.
  out.append(reinterpret_cast<const char*>(&address), 4);
}

}  // namespace

bool ResolveIPv4Address(const WCHAR* pszHost, DWORD& dwAddress) {
  if (pszHost == nullptr || pszHost[0] == 0) return false;
  // Bounded: the window thread is not held by a resolver that does not answer.
  return win32::LookUpIPv4(win32::Utf16ToGbk(pszHost), dwAddress);
}

CProxyHandshake::CProxyHandshake(SOCKET hSocket, DWORD dwTimeOut)
    : m_hSocket(hSocket), m_dwTimeOut(dwTimeOut), m_dwStartTick(GetTickCount()) {}

bool CProxyHandshake::OpenTunnel(BYTE cbProxyType, const tagProxyServer& Settings, DWORD dwTargetAddress,
                                 WORD wTargetPort) {
  // The packed record may lie at any address: its texts are read from an aligned copy.
  alignas(2) tagProxyServer ProxyServer;
  std::memcpy(&ProxyServer, &Settings, sizeof(ProxyServer));
  // The field holds 32 characters and may be full without a terminator, so the copy has one more
  // place for it.
  WCHAR server[33];
  CopyText(server, std::u16string_view(ProxyServer.szProxyServer, 32));
  server[32] = 0;
  DWORD proxyAddress = 0;
  if (!ResolveIPv4Address(server, proxyAddress)) return false;
  // Restarted after the name lookup, so time spent there does not shorten the time for the connect
  // and handshake.
  m_dwStartTick = GetTickCount();
  if (!ConnectProxy(proxyAddress, ProxyServer.wProxyPort)) return false;
  switch (cbProxyType) {
    case PROXY_HTTP: return HandshakeHttp(dwTargetAddress, wTargetPort);
    case PROXY_SOCKS4: return HandshakeSocks4(dwTargetAddress, wTargetPort);
    case PROXY_SOCKS5: return HandshakeSocks5(ProxyServer, dwTargetAddress, wTargetPort);
    default: return false;
  }
}

bool CProxyHandshake::WaitFor(short events) {
  for (;;) {
    DWORD elapsed = ElapsedTicks(GetTickCount(), m_dwStartTick);
    if (elapsed >= m_dwTimeOut) return false;
    DWORD left = m_dwTimeOut - elapsed;
    pollfd p{m_hSocket, events, 0};
    // Short slices let the clock be read again between polls. With a limit of 5000 and 4980
    // elapsed, the last poll waits 20 rather than 50.
    int n = ::poll(&p, 1, left < DWORD(kWaitSlice) ? int(left) : kWaitSlice);
    // A hang-up or error also counts as ready: the send, recv or SO_ERROR that follows then tells
    // what happened.
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool CProxyHandshake::ConnectProxy(DWORD dwAddress, WORD wPort) {
  int flags = fcntl(m_hSocket, F_GETFL);
  // Without this, connect, send and recv could block past the deadline.
  if (flags < 0 || fcntl(m_hSocket, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = dwAddress;
  address.sin_port = htons(wPort);
  if (::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if (!WaitFor(POLLOUT)) return false;
  int error = 0;
  socklen_t length = sizeof(error);
  // A refused connect makes the socket writable as well, so only SO_ERROR tells whether it
  // succeeded.
  return getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool CProxyHandshake::SendWhole(const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    // May take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error instead of a SIGPIPE that would end the process.
    ssize_t n = ::send(m_hSocket, at, size, MSG_NOSIGNAL);
    if (n > 0) {
      at += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!WaitFor(POLLOUT)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool CProxyHandshake::ReceiveExact(void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    // Asks for no more than is still missing, so bytes that follow the reply stay in the socket
    // for the next reader.
    ssize_t n = ::recv(m_hSocket, at, size, 0);
    if (n > 0) {
      at += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!WaitFor(POLLIN)) return false;
    } else {
      return false;  // closed by the proxy, or an error
    }
  }
  return true;
}

bool CProxyHandshake::HandshakeHttp(DWORD dwTargetAddress, WORD wTargetPort) {
  // In network order the first byte in memory is the first part of the dotted address.
  const auto* ip = reinterpret_cast<const BYTE*>(&dwTargetAddress);
  WCHAR request[128];
  FormatText(request, u"CONNECT %d.%d.%d.%d:%d HTTP/1.0\r\nUser-Agent: VoskPlatform/0.1\r\n\r\n", ip[0], ip[1], ip[2],
             ip[3], int(wTargetPort));
  std::string bytes = win32::Utf16ToUtf8(request);
  if (!SendWhole(bytes.data(), bytes.size())) return false;

  // The reply head, byte by byte so nothing of the tunnel is taken.
  std::string reply;
  // Stops at the blank line or at 511 bytes; a head that has not ended by then is refused below.
  while (reply.size() < 511) {
    char c = 0;
    if (!ReceiveExact(&c, 1)) return false;
    reply += c;
    if (reply.size() >= 4 && reply.compare(reply.size() - 4, 4, "\r\n\r\n") == 0) break;
  }
  if (reply.size() < 4 || reply.compare(reply.size() - 4, 4, "\r\n\r\n") != 0) return false;
  // "HTTP/1.x 200" followed by a blank or the end of the status line.
  if (reply.compare(0, 7, "HTTP/1.") != 0 || reply.size() < 12) return false;
  if (reply[7] < '0' || reply[7] > '9' || reply[8] != ' ') return false;
  if (reply.compare(9, 3, "200") != 0) return false;
  // The code fills positions 9 to 11, so this is the character after it; "2000" is refused.
  return reply[12] == ' ' || reply[12] == '\r';
}

bool CProxyHandshake::HandshakeSocks4(DWORD dwTargetAddress, WORD wTargetPort) {
  std::string request;
  // Version 4 and command 1 (connect), then the port ahead of the address, the reverse of SOCKS5.
  // The closing zero byte ends an empty user id.
  request += '\x04';
  request += '\x01';
  PutWord(request, wTargetPort);
  PutAddress(request, dwTargetAddress);
  request += '\0';
  if (!SendWhole(request.data(), request.size())) return false;
  BYTE reply[8];
  if (!ReceiveExact(reply, sizeof(reply))) return false;
  // In a SOCKS4 reply the version byte is 0 and code 90 means granted. The port and address after
  // it carry no meaning here but had to be read.
  return reply[0] == 0 && reply[1] == 90;
}

bool CProxyHandshake::HandshakeSocks5(const tagProxyServer& ProxyServer, DWORD dwTargetAddress, WORD wTargetPort) {
  std::u16string_view user(ProxyServer.szUserName, 32);
  // The name ends at its first zero. If all 32 places are used, find returns npos and substr keeps
  // the whole field.
  user = user.substr(0, user.find(u'\0'));
  std::u16string_view password(ProxyServer.szPassword, 32);
  password = password.substr(0, password.find(u'\0'));

  // Version 5 with one method on offer: 0 for no login when the user name is empty, else 2 for
  // name and password.
  BYTE greeting[3] = {5, 1, static_cast<BYTE>(user.empty() ? 0 : 2)};
  if (!SendWhole(greeting, sizeof(greeting))) return false;
  BYTE choice[2];
  if (!ReceiveExact(choice, sizeof(choice)) || choice[0] != 5) return false;
  if (choice[1] == 2) {
    std::string name = win32::Utf16ToGbk(user), secret = win32::Utf16ToGbk(password);
    // Each length is sent as a single byte, so more than 255 could not be expressed.
    if (name.size() > 255 || secret.size() > 255) return false;
    std::string auth;
    auth += '\x01';
    auth += static_cast<char>(name.size());
    auth += name;
    auth += static_cast<char>(secret.size());
    auth += secret;
    if (!SendWhole(auth.data(), auth.size())) return false;
    BYTE answer[2];
    if (!ReceiveExact(answer, sizeof(answer)) || answer[0] != 1 || answer[1] != 0) return false;
  } else if (choice[1] != 0) {
    return false;
  }

  // The length is given because the text contains a zero byte, at which a plain C string would end
  // after three bytes.
  std::string connect("\x05\x01\x00\x01", 4);
  PutAddress(connect, dwTargetAddress);
  PutWord(connect, wTargetPort);
  if (!SendWhole(connect.data(), connect.size())) return false;
  BYTE reply[4];
  if (!ReceiveExact(reply, sizeof(reply)) || reply[0] != 5 || reply[1] != 0) return false;
  // The bound address and port, read whole so that none of it reaches the response.
  BYTE rest[255 + 2];
  // The address is 4 bytes for IPv4, 16 for IPv6, or a name preceded by its length, each followed
  // by a 2-byte port. The longest name, 255 bytes, fills the buffer exactly.
  switch (reply[3]) {
    case 1: return ReceiveExact(rest, 4 + 2);
    case 4: return ReceiveExact(rest, 16 + 2);
    case 3: {
      BYTE length = 0;
      return ReceiveExact(&length, 1) && ReceiveExact(rest, std::size_t(length) + 2);
    }
    default: return false;
  }
}
