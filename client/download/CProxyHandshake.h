// Opens a blocking tunnel through a proxy on a fresh socket: the connect to the proxy
// and the handshake of its kind, every step bounded by one deadline on the platform
// clock. The calling thread waits; the caller's thread only.
#pragma once

#include <string>

#include "DownLoadDefine.h"
#include "socket_notify.h"

// A dotted IPv4 address or the first IPv4 address of a host name (network order).
bool ResolveIPv4Address(const WCHAR* pszHost, DWORD& dwAddress);

class CProxyHandshake {
 public:
  // wTimeOut: milliseconds for the connect and the whole handshake.
  CProxyHandshake(SOCKET hSocket, DWORD dwTimeOut);

  // Connects to the proxy and asks it for dwTargetAddress:wTargetPort (network-order
  // address, host-order port). False on any failure; the socket is then unusable.
  bool OpenTunnel(BYTE cbProxyType, const tagProxyServer& ProxyServer, DWORD dwTargetAddress, WORD wTargetPort);

 private:
  bool ConnectProxy(DWORD dwAddress, WORD wPort);
  bool HandshakeHttp(DWORD dwTargetAddress, WORD wTargetPort);
  bool HandshakeSocks4(DWORD dwTargetAddress, WORD wTargetPort);
  bool HandshakeSocks5(const tagProxyServer& ProxyServer, DWORD dwTargetAddress, WORD wTargetPort);

  // Waits for the socket (POLLIN or POLLOUT) until the deadline.
  bool WaitFor(short events);
  bool SendWhole(const void* data, std::size_t size);
  bool ReceiveExact(void* data, std::size_t size);

  SOCKET m_hSocket;
  DWORD m_dwTimeOut;
  DWORD m_dwStartTick;
};
