// The lobby's TCP connection to a platform server, and the sink through which the
// lobby hears of it. Made by CreateTCPSocket of libVoskSocket.so.
#pragma once

#include "IUnknownEx.h"

#if defined(__GNUC__)
#define VOSKSOCKET_API __attribute__((visibility("default")))
#else
#define VOSKSOCKET_API
#endif

// Proxy settings as the lobby keeps them (the downloader shares the record).
#ifndef HALVIK_TAG_PROXY_SERVER_DEFINED
#define HALVIK_TAG_PROXY_SERVER_DEFINED
#pragma pack(push, 1)
struct tagProxyServer {
  WORD wProxyPort;
  WCHAR szUserName[32];
  WCHAR szPassword[32];
  WCHAR szProxyServer[32];  // dotted IPv4 address or host name
};
#pragma pack(pop)
static_assert(sizeof(tagProxyServer) == 194);
#endif

VANTOR_DECLARE_IID(ITCPSocketSink, 0xDB0F09DD, 0x65E4, 0x441F, 0x94, 0xB1, 0xFE, 0x80, 0x8C, 0x1D, 0xF2, 0x65);

// Implemented by the lobby; called on the socket's window thread.
class ITCPSocketSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_ITCPSocketSink;
  // Shut reasons.
  static constexpr BYTE kShutNormal = 1;       // closed on this side
  static constexpr BYTE kShutRemoteClose = 2;  // closed by the server
  static constexpr BYTE kShutTimeOut = 3;      // the connect did not complete in time

  // The connect attempt ended: 0 connected, otherwise the error code (e.g. 10061 refused).
  virtual bool OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode) = 0;
  // An open connection was closed (a kShut* reason).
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
  // Socket status.
  static constexpr BYTE kStatusIdle = 0;
  static constexpr BYTE kStatusConnecting = 1;
  static constexpr BYTE kStatusConnected = 2;
  // Results of Connect.
  static constexpr BYTE kConnectSuccess = 0;    // started; the outcome comes as a link event
  static constexpr BYTE kConnectFailure = 1;
  static constexpr BYTE kConnectException = 2;  // failed for an unknown reason
  // Proxy kinds.
  static constexpr BYTE kProxyNone = 0;
  static constexpr BYTE kProxyHttp = 1;
  static constexpr BYTE kProxySocks4 = 2;
  static constexpr BYTE kProxySocks5 = 3;

  virtual void SetTCPSocketID(WORD wSocketID) = 0;
  virtual bool SetTCPSocketSink(IUnknownEx* pIUnknownEx) = 0;
  virtual BYTE GetSocketStatus() = 0;
  virtual DWORD GetLastSendTime() = 0;  // seconds of the tick
  virtual DWORD GetLastRecvTime() = 0;
  // Always false: this socket has no proxy to test.
  virtual bool TestProxyServer() = 0;
  // Only kProxyNone is taken (true); a proxy kind is refused with false, because this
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
