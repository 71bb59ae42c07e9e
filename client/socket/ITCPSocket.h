// The lobby's TCP connection to a platform server, and the sink through which the
// lobby hears of it. Made by CreateTCPSocket of libVoskSocket.so.
#pragma once

#include "IUnknownEx.h"

#if defined(__GNUC__)
#define VOSKSOCKET_API __attribute__((visibility("default")))
#else
#define VOSKSOCKET_API
#endif

// Socket status.
inline constexpr BYTE SOCKET_STATUS_IDLE = 0;
inline constexpr BYTE SOCKET_STATUS_WAIT = 1;     // connecting
inline constexpr BYTE SOCKET_STATUS_CONNECT = 2;  // connected

// Shut reasons.
inline constexpr BYTE SHUT_REASON_NORMAL = 1;      // closed on this side
inline constexpr BYTE SHUT_REASON_REMOTE_CLOSE = 2;  // closed by the server
inline constexpr BYTE SHUT_REASON_TIME_OUT = 3;    // the connect did not complete in time

// Results of Connect.
inline constexpr BYTE CONNECT_SUCCESS = 0;    // connect started; the outcome comes as a link event
inline constexpr BYTE CONNECT_FAILURE = 1;
inline constexpr BYTE CONNECT_EXCEPTION = 2;  // failed for an unknown reason

// Proxy kinds.
inline constexpr BYTE PROXY_NONE = 0;
inline constexpr BYTE PROXY_HTTP = 1;
inline constexpr BYTE PROXY_SOCKS4 = 2;
inline constexpr BYTE PROXY_SOCKS5 = 3;

#pragma pack(push, 1)
// Proxy settings as the lobby keeps them.
struct tagProxyServer {
  WORD wProxyPort;
  WCHAR szUserName[32];
  WCHAR szPassword[32];
  WCHAR szProxyServer[32];  // dotted IPv4 address or host name
};
#pragma pack(pop)
static_assert(sizeof(tagProxyServer) == 194);

VANTOR_DECLARE_IID(ITCPSocketSink, 0xDB0F09DD, 0x65E4, 0x441F, 0x94, 0xB1, 0xFE, 0x80, 0x8C, 0x1D, 0xF2, 0x65);

// Implemented by the lobby; called on the socket's window thread.
class ITCPSocketSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITCPSocketSink;
  // The connect attempt ended: 0 connected, otherwise the error code (e.g. 10061 refused).
  virtual bool OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode) = 0;
  // An open connection was closed (a SHUT_REASON_*).
  virtual bool OnEventTCPSocketShut(WORD wSocketID, BYTE cbShutReason) = 0;
  // A packet arrived (command: main in the low word, sub in the high word). False
  // means it was not handled: the connection is closed.
  virtual bool OnEventTCPSocketRead(WORD wSocketID, DWORD dwCommand, VOID* pData, WORD wDataSize) = 0;

 protected:
  ~ITCPSocketSink() = default;
};

VANTOR_DECLARE_IID(ITCPSocket, 0xA870D592, 0x447A, 0x40BD, 0xAE, 0x4E, 0x5E, 0x64, 0xDE, 0xCE, 0x22, 0xED);

class ITCPSocket : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITCPSocket;
  virtual void SetTCPSocketID(WORD wSocketID) = 0;
  virtual bool SetTCPSocketSink(IUnknownEx* pIUnknownEx) = 0;
  virtual BYTE GetSocketStatus() = 0;
  virtual DWORD GetLastSendTime() = 0;  // seconds of the tick
  virtual DWORD GetLastRecvTime() = 0;
  // Always false: this socket has no proxy to test.
  virtual bool TestProxyServer() = 0;
  // Only PROXY_NONE is taken (true); a proxy kind is refused with false, because this
  // socket always connects directly.
  virtual bool SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer) = 0;
  virtual void CloseSocket() = 0;
  // A dotted IPv4 address or a host name.
  virtual BYTE Connect(const WCHAR* pszServerIP, WORD wPort) = 0;
  // Address in network byte order.
  virtual BYTE Connect(DWORD dwServerIP, WORD wPort) = 0;
  virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) = 0;
  virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID) = 0;

 protected:
  ~ITCPSocket() = default;
};

extern "C" VOSKSOCKET_API void* CreateTCPSocket(const GUID& guid, DWORD dwInterfaceVer);
