// One file over HTTP: cracks the URL, connects (directly or through the proxy set),
// sends one GET, follows 301/302/303 (at most MAX_REDIRECT times), counts the body
// against the announced length and reports to the caller's IDownLoadSink.
// Thread: the caller's window thread; the caller owns the object (Release does nothing).
#pragma once

#include "CHeadTranslate.h"
#include "CWEBSocket.h"
#include "DownLoadDefine.h"
#include "Url.h"

class DOWNLOAD_API CDownLoad : public IWEBSocketSink {
 public:
  static constexpr WORD MAX_REDIRECT = 10;

  CDownLoad();
  ~CDownLoad() override;
  CDownLoad(const CDownLoad&) = delete;
  CDownLoad& operator=(const CDownLoad&) = delete;

  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // Only when idle; the sink object is asked for IDownLoadSink (none: no reports).
  bool PerformDownLoad(const WCHAR* pszUrl, IUnknownEx* pIUnknownEx);
  // Back to idle without any report.
  bool CloseDownLoad();

  DWORD GetTotalSize() const { return m_dwTotalSize; }
  DWORD GetDownLoadSize() const { return m_dwDownLoadSize; }
  enDownLoadStatus GetDownLoadStatus() const { return m_DownLoadStatus; }

  // The proxy for the following downloads (kinds as CWEBSocket::SetProxyServerInfo).
  bool SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer);
  void SetProxyTimeOut(DWORD dwTimeOut) { m_WEBSocket.SetProxyTimeOut(dwTimeOut); }

 protected:
  bool ConnectServer(const WCHAR* pszUrl);
  INTERNET_SCHEME GetDownLoadInfo(const WCHAR* pszUrl, tagDownLoadInfo& DownLoadInfo);
  bool SendRequestData(const WCHAR* pszHostName, const WCHAR* pszUrlPath);

  bool OnSocketLink(int iErrorCode) override;
  bool OnSocketShut(BYTE cbShutReason) override;
  void OnSocketDataMain(void* pcbMailData, WORD wStreamSize) override;
  void OnSocketDataHead(void* pcbHeadData, WORD wHeadSize, INT nStatusCode) override;

 private:
  void ResetState();
  void FailDownLoad(int iReason);
  void FinishDownLoad();
  void OnRedirect();

  DWORD m_dwTotalSize = 0;
  DWORD m_dwDownLoadSize = 0;
  tagDownLoadInfo m_DownLoadInfo{};
  enDownLoadStatus m_DownLoadStatus = DownLoadStatus_Idle;
  CWEBSocket m_WEBSocket;
  CHeadTranslate m_HeadTranslate;
  IDownLoadSink* m_pIDownLoadSink = nullptr;
  bool m_bLengthKnown = false;  // the body ends at the announced length, else at the close
  WORD m_wRedirectCount = 0;
};
