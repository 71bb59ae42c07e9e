// One HTTP connection: a hidden window receives the socket's events (message
// WM_WEB_SOCKET_NOTIFY), the response is split into its head and body for the sink.
// Direct, or through an HTTP (CONNECT), SOCKS4 or SOCKS5 proxy whose handshake runs
// blocking inside ConnectServer, bounded by the proxy time-out.
// Thread: the window thread, i.e. the thread that calls ConnectServer.
#pragma once

#include <memory>

#include "DownLoadDefine.h"
#include "MessageWindow.h"
#include "socket_notify.h"

class DOWNLOAD_API CWEBSocket : public win32::MessageWindow {
 public:
  static constexpr WORD HEAD_BUFFER_SIZE = 1024;
  static constexpr WORD READ_BUFFER_SIZE = 4096;
  static constexpr DWORD DEFAULT_PROXY_TIMEOUT = 10000;

  CWEBSocket();
  ~CWEBSocket() override;

  // Null clears; otherwise the object must answer IWEBSocketSink.
  bool SetWEBSocketSink(IUnknownEx* pIUnknownEx);
  // Kind 0 clears the proxy, 1 to 3 store it; other kinds change nothing (false).
  bool SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer);
  // Milliseconds for the connect to a proxy and its handshake together.
  void SetProxyTimeOut(DWORD dwTimeOut) { m_dwProxyTimeOut = dwTimeOut; }

  // CONNECT_SUCCESS when under way or made (FD_CONNECT follows), CONNECT_FAILURE else.
  BYTE ConnectServer(const WCHAR* pszServer, WORD wPort);
  // Bytes accepted (all of them, some perhaps waiting to go out), 0 on failure.
  WORD SendRequestData(void* pData, WORD wDataSize);
  void CloseSocket(BYTE cbShutReason);
  // From inside OnSocketDataHead, before a new request on the same connection: the
  // response just received has a body of dwBodySize bytes after its head, which is
  // dropped rather than taken for the next head.
  void DiscardResponseBody(DWORD dwBodySize);

  BYTE GetSocketStatus() const { return m_cbSocketStatus; }
  // Bytes waiting for the socket to take them.
  DWORD GetPendingSize() const { return m_dwBufferData; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSocketNotify(WPARAM wParam, LPARAM lParam);
  void OnSocketNotifyRead();
  void OnSocketNotifyWrite();

 private:
  bool KeepPending(const BYTE* pData, DWORD dwSize);

  WORD m_wRequestID = 1;
  bool m_bHeadValid = false;
  BYTE m_cbSocketStatus = SOCKET_STATUS_IDLE;
  BYTE m_cbHeadData[HEAD_BUFFER_SIZE] = {};
  WORD m_wHeadSize = 0;
  WORD m_wHeadRest = 0;        // bytes after the head in the read that completed it
  DWORD m_dwDiscardSize = 0;   // body bytes of an earlier response still to drop
  std::unique_ptr<BYTE[]> m_pcbDataBuffer;
  DWORD m_dwBufferData = 0;
  DWORD m_dwBufferSize = 0;
  bool m_bNeedBuffer = false;
  SOCKET m_hSocket = INVALID_SOCKET;
  DWORD m_dwSocketRound = 0;  // advanced by every close of a socket
  IWEBSocketSink* m_pIWEBSocketSink = nullptr;
  BYTE m_cbProxyType = PROXY_NONE;
  alignas(2) tagProxyServer m_ProxyServer{};
  DWORD m_dwProxyTimeOut = DEFAULT_PROXY_TIMEOUT;
};
