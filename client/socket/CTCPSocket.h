#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CSocketRecvStream.h"
#include "ITCPSocket.h"
#include "MessageWindow.h"
#include "socket_notify.h"

// The lobby's connection to a platform server: a non-blocking IPv4 client in the wire
// format that answers the server's detects itself and reports link, read and shut
// events to the lobby's sink. Its hidden window takes the socket's notifications and
// the connect timer.
// Threads: every call and every notification on the thread that created the window
// (the thread of the first Connect), which must pump window messages. No locks.
class VOSKSOCKET_API CTCPSocket : public win32::MessageWindow, public ITCPSocket {
 public:
  static constexpr UINT kSocketNotify = WM_USER + 10;
  static constexpr UINT_PTR kConnectTimer = 1;
  static constexpr UINT kConnectTimeout = 5000;
  // The most bytes kept for a socket that cannot take them yet; a send beyond is refused.
  static constexpr std::size_t kMaxPendingSend = 4 * 1024 * 1024;

  CTCPSocket();
  ~CTCPSocket() override;

  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  void SetTCPSocketID(WORD wSocketID) override { m_wSocketID = wSocketID; }
  bool SetTCPSocketSink(IUnknownEx* pIUnknownEx) override;
  BYTE GetSocketStatus() override { return m_cbSocketStatus; }
  DWORD GetLastSendTime() override { return m_dwLastSendTime; }
  DWORD GetLastRecvTime() override { return m_dwLastRecvTime; }
  bool TestProxyServer() override { return false; }
  bool SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer) override;
  void CloseSocket() override { CloseWithReason(ITCPSocketSink::kShutNormal); }
  BYTE Connect(const WCHAR* pszServerIP, WORD wPort) override;
  BYTE Connect(DWORD dwServerIP, WORD wPort) override;
  bool SendData(WORD wMainCmdID, WORD wSubCmdID, const VOID* pData, WORD wDataSize) override;
  bool SendData(WORD wMainCmdID, WORD wSubCmdID) override;

  // Why the last Connect failed (empty after one that started); the component shows
  // and traces nothing itself.
  const std::u16string& GetLastFailureText() const { return m_strFailure; }
  // Bytes of sent packets still waiting for the socket.
  std::size_t GetPendingSendSize() const { return m_PendingSend.size() - m_dwPendingBegin; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BYTE RefuseConnect(std::u16string text, BYTE result);
  // Ends the connection and tells the sink, when a socket was open.
  void CloseWithReason(BYTE cbShutReason);
  // Ends the socket without a shut event; true when one was open.
  bool DropSocket();
  void EmptyBuffers();
  bool SendPacket(const BYTE* pData, std::size_t wSize);
  void FlushPendingSend();

  void OnSocketNotifyConnect(SOCKET s, WORD wError);
  void OnSocketNotifyRead(SOCKET s);
  void OnSocketNotifyClose(SOCKET s);
  void OnConnectTimer();

  WORD m_wSocketID = 0;
  SOCKET m_hSocket = INVALID_SOCKET;
  BYTE m_cbSocketStatus = ITCPSocket::kStatusIdle;
  ITCPSocketSink* m_pITCPSocketSink = nullptr;
  DWORD m_dwLastSendTime = 0;
  DWORD m_dwLastRecvTime = 0;
  DWORD m_dwRound = 0;  // grows with every socket, so a handler sees its sink replace it
  CSocketRecvStream m_RecvStream;
  std::vector<BYTE> m_PendingSend;  // the rest of packets the socket could not take yet
  std::size_t m_dwPendingBegin = 0;
  std::u16string m_strFailure;
  bool m_bDestroying = false;
  std::shared_ptr<bool> m_pAlive;  // false once the object is gone (a sink may Release it)
};
