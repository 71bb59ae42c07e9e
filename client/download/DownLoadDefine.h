// Records, constants and interfaces of the HTTP downloader.
#pragma once

#include "IUnknownEx.h"
#include "thread.h"
#include "types.h"

#if defined(__GNUC__)
#define DOWNLOAD_API __attribute__((visibility("default")))
#else
#define DOWNLOAD_API
#endif

// The window message that carries the socket's events.
inline constexpr UINT WM_WEB_SOCKET_NOTIFY = WM_USER + 100;

// Proxy kinds.
inline constexpr BYTE PROXY_NONE = 0;
inline constexpr BYTE PROXY_HTTP = 1;
inline constexpr BYTE PROXY_SOCKS4 = 2;
inline constexpr BYTE PROXY_SOCKS5 = 3;

// Connection states of CWEBSocket.
inline constexpr BYTE SOCKET_STATUS_IDLE = 0;
inline constexpr BYTE SOCKET_STATUS_WAIT = 1;
inline constexpr BYTE SOCKET_STATUS_CONNECT = 2;

// CWEBSocket::ConnectServer results.
inline constexpr BYTE CONNECT_SUCCESS = 0;
inline constexpr BYTE CONNECT_FAILURE = 2;

// Close reasons.
inline constexpr BYTE SHUT_REASON_NORMAL = 0;   // by the owner, no notice
inline constexpr BYTE SHUT_REASON_REMOTE = 2;   // by the server
inline constexpr BYTE SHUT_REASON_EXCEPTION = 4;  // a socket or memory error

// The proxy settings of the caller (also kept by the platform data library).
#ifndef HALVIK_TAG_PROXY_SERVER_DEFINED
#define HALVIK_TAG_PROXY_SERVER_DEFINED
#pragma pack(push, 1)
struct tagProxyServer {
  WORD wProxyPort;
  WCHAR szUserName[32];
  WCHAR szPassword[32];
  WCHAR szProxyServer[32];  // a dotted IPv4 address or a host name
};
#pragma pack(pop)
static_assert(sizeof(tagProxyServer) == 194);
#endif

// The cracked URL.
struct tagDownLoadInfo {
  WORD wHostPort;
  WCHAR szUrlPath[260];  // begins with "/"
  WCHAR szHostName[260];
};

enum enDownLoadStatus : INT {
  DownLoadStatus_Connecting = 0,
  DownLoadStatus_Receiving = 1,
  DownLoadStatus_Idle = 2,
};

// CDownLoad::OnDownLoadFailed reasons.
inline constexpr int DOWNLOAD_FAILED_SERVER = 0;  // URL, connection, server, proxy or data
inline constexpr int DOWNLOAD_FAILED_LINK = 1;    // the connect was refused or failed

VANTOR_DECLARE_IID(IWEBSocketSink, 0x09843E16, 0x0F5F, 0x4997, 0xB9, 0x23, 0xDB, 0xF1, 0x00, 0x05, 0xBB, 0x46);

// The connection's reports to its owner; on the connection's window thread.
class IWEBSocketSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IWEBSocketSink;
  virtual bool OnSocketLink(int iErrorCode) = 0;
  virtual bool OnSocketShut(BYTE cbShutReason) = 0;
  virtual void OnSocketDataMain(void* pcbMailData, WORD wStreamSize) = 0;
  virtual void OnSocketDataHead(void* pcbHeadData, WORD wHeadSize, INT nStatusCode) = 0;

 protected:
  virtual ~IWEBSocketSink() = default;
};

VANTOR_DECLARE_IID(IDownLoadSink, 0xB98886A0, 0x3B99, 0x401D, 0x9B, 0xF9, 0x56, 0x04, 0xA8, 0x59, 0x7B, 0x76);

// Implemented by the caller of CDownLoad; called on the caller's window thread.
class IDownLoadSink : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IDownLoadSink;
  virtual void OnDownLoadFailed(int iReason) = 0;
  virtual void OnDownLoadStatus(enDownLoadStatus DownLoadStatus) = 0;
  virtual void OnDataStream(const void* pcbMailData, WORD wStreamSize) = 0;
  virtual void OnDataInformation(DWORD dwTotalFileSize, const WCHAR* pszEntityTag, const WCHAR* pszLocation) = 0;

 protected:
  ~IDownLoadSink() = default;
};
