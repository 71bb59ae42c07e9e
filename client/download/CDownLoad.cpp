/*
 * Runs one HTTP download as a state machine driven by socket callbacks. PerformDownLoad cracks the
 * URL and starts the connect, the link callback sends the GET, the head callback either starts the
 * body or follows a redirect, and the data callback counts bytes until the file ends. Both
 * endings, good or bad, put the object back to idle before the sink is told, so the sink finds it
 * ready for another PerformDownLoad. A sink may also close the download from inside a report,
 * which is why m_DownLoadStatus is read again after such calls.
 */
#include "CDownLoad.h"

#include <string>

#include "text.h"

namespace {

constexpr DWORD kCanonicalFlags = ICU_NO_ENCODE | ICU_NO_META | ICU_ENCODE_SPACES_ONLY | ICU_BROWSER_MODE;

// CP936 bytes with the bytes that cannot stand in a request line escaped.
std::string RequestText(const WCHAR* text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : win32::Utf16ToGbk(text)) {
    // Where char is signed, a GBK byte such as 0xB0 would be negative and pass the <= 0x20 test
    // below; as unsigned it stays 176.
    auto b = static_cast<unsigned char>(c);
    // A blank or line break would end the request target early. A space (0x20) becomes "%20" from
    // its two hex halves, while bytes from 0x80 up go out unescaped.
    if (b <= 0x20 || b == 0x7F) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// The socket does not take the sink directly: it asks this object for IWEBSocketSink through
// QueryInterface, which already reaches the override here in the constructor body.
CDownLoad::CDownLoad() { m_WEBSocket.SetWEBSocketSink(static_cast<IUnknownEx*>(this)); }

CDownLoad::~CDownLoad() {
  CloseDownLoad();
  m_WEBSocket.SetWEBSocketSink(nullptr);
}

void* CDownLoad::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IWEBSocketSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IWEBSocketSink, guid, dwQueryVer);
  return nullptr;
}

bool CDownLoad::PerformDownLoad(const WCHAR* pszUrl, IUnknownEx* pIUnknownEx) {
  // A call during a running download is refused before anything changes, so that download keeps
  // its sink and its redirect count.
  if (m_DownLoadStatus != DownLoadStatus_Idle) return false;
  m_pIDownLoadSink = QueryInterfaceOf<IDownLoadSink>(pIUnknownEx, VER_IDownLoadSink);
  // Reset here and not in ConnectServer, because a redirect to a full URL also goes through
  // ConnectServer and would otherwise never reach the limit.
  m_wRedirectCount = 0;
  return ConnectServer(pszUrl);
}

bool CDownLoad::CloseDownLoad() {
  ResetState();
  return true;
}

bool CDownLoad::SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer& ProxyServer) {
  return m_WEBSocket.SetProxyServerInfo(cbProxyType, ProxyServer);
}

// Leaves the sink, the cracked URL and the redirect count alone. The status is idle before the
// socket closes, and SHUT_REASON_NORMAL makes that close silent.
void CDownLoad::ResetState() {
  m_dwTotalSize = 0;
  m_dwDownLoadSize = 0;
  m_bLengthKnown = false;
  m_DownLoadStatus = DownLoadStatus_Idle;
  m_HeadTranslate.CleanData();
  m_WEBSocket.CloseSocket(SHUT_REASON_NORMAL);
}

void CDownLoad::FailDownLoad(int iReason) {
  // The reset comes first, so the sink sees an idle object; both size getters already return 0 by
  // then.
  ResetState();
  if (m_pIDownLoadSink != nullptr) m_pIDownLoadSink->OnDownLoadFailed(iReason);
}

void CDownLoad::FinishDownLoad() {
  ResetState();
  if (m_pIDownLoadSink != nullptr) m_pIDownLoadSink->OnDownLoadStatus(DownLoadStatus_Idle);
}

INTERNET_SCHEME CDownLoad::GetDownLoadInfo(const WCHAR* pszUrl, tagDownLoadInfo& DownLoadInfo) {
  DownLoadInfo = tagDownLoadInfo{};
  if (pszUrl == nullptr) return INTERNET_SCHEME_UNKNOWN;
  WCHAR canonical[260];
  DWORD length = 260;
  // The result must fit 260 characters with its terminator; a longer URL fails here and ends as an
  // unknown scheme.
  if (!InternetCanonicalizeUrlW(pszUrl, canonical, &length, kCanonicalFlags)) return INTERNET_SCHEME_UNKNOWN;
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  // Given a buffer and its size, the cracker copies the host and path straight into DownLoadInfo.
  // A failed crack may leave them half filled, so they are cleared again.
  parts.lpszHostName = DownLoadInfo.szHostName;
  parts.dwHostNameLength = 260;
  parts.lpszUrlPath = DownLoadInfo.szUrlPath;
  parts.dwUrlPathLength = 260;
  if (!InternetCrackUrlW(canonical, 0, ICU_ESCAPE, &parts)) {
    DownLoadInfo = tagDownLoadInfo{};
    return INTERNET_SCHEME_UNKNOWN;
  }
  DownLoadInfo.wHostPort = parts.nPort;
  return parts.nScheme;
}

bool CDownLoad::ConnectServer(const WCHAR* pszUrl) {
  // Plain HTTP only: an ftp server does not speak it, and https is not offered.
  INTERNET_SCHEME scheme = GetDownLoadInfo(pszUrl, m_DownLoadInfo);
  if (scheme == INTERNET_SCHEME_HTTP &&
      m_WEBSocket.ConnectServer(m_DownLoadInfo.szHostName, m_DownLoadInfo.wHostPort) == CONNECT_SUCCESS) {
    // Success means only that the connect is under way. The link result comes later as a window
    // message, and OnSocketLink ignores it unless this status is set.
    m_DownLoadStatus = DownLoadStatus_Connecting;
    if (m_pIDownLoadSink != nullptr) m_pIDownLoadSink->OnDownLoadStatus(DownLoadStatus_Connecting);
    return true;
  }
  FailDownLoad(DOWNLOAD_FAILED_SERVER);
  return false;
}

bool CDownLoad::SendRequestData(const WCHAR* pszHostName, const WCHAR* pszUrlPath) {
  std::string request = "GET /" + RequestText(pszUrlPath) + " HTTP/1.1\r\nHost:" + RequestText(pszHostName) +
                        "\r\nAccept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
                        "Connection:Keep-Alive\r\n\r\n";
  // The socket takes a WORD count, so a longer request would lose its upper bits in the cast.
  if (request.size() > 0xFFFF) return false;
  return m_WEBSocket.SendRequestData(request.data(), static_cast<WORD>(request.size())) != 0;
}

bool CDownLoad::OnSocketLink(int iErrorCode) {
  if (m_DownLoadStatus != DownLoadStatus_Connecting) return false;
  if (iErrorCode == 0) {
    // A send error closes the socket, whose OnSocketShut has then already reported the failure and
    // left the status idle. Testing for idle keeps the sink from hearing of it twice.
    if (!SendRequestData(m_DownLoadInfo.szHostName, m_DownLoadInfo.szUrlPath) &&
        m_DownLoadStatus != DownLoadStatus_Idle)
      FailDownLoad(DOWNLOAD_FAILED_SERVER);
    return true;
  }
  FailDownLoad(DOWNLOAD_FAILED_LINK);
  return false;
}

bool CDownLoad::OnSocketShut(BYTE cbShutReason) {
  if (cbShutReason == 1 || m_DownLoadStatus == DownLoadStatus_Idle) return true;
  // Without an announced length the body is everything up to the server's close.
  if (cbShutReason == SHUT_REASON_REMOTE && m_DownLoadStatus == DownLoadStatus_Receiving && !m_bLengthKnown) {
    FinishDownLoad();
    return true;
  }
  // Reached by a close before the head is complete and by one that cuts a counted body short, for
  // example after 600 of 1000 bytes.
  FailDownLoad(DOWNLOAD_FAILED_SERVER);
  return true;
}

void CDownLoad::OnSocketDataHead(void* pcbHeadData, WORD wHeadSize, INT nStatusCode) {
  // The status stays Connecting while redirects are followed, so the head of each following reply
  // passes this test too.
  if (m_DownLoadStatus != DownLoadStatus_Connecting) return;
  switch (nStatusCode) {
    case 200: {
      m_HeadTranslate.SetHeadData(static_cast<BYTE*>(pcbHeadData), wHeadSize);
      // A coded body or a length that cannot be counted would hand the sink wrong data.
      if (m_HeadTranslate.HasTransferCoding() || m_HeadTranslate.HasBadContentLength()) {
        FailDownLoad(DOWNLOAD_FAILED_SERVER);
        return;
      }
      m_DownLoadStatus = DownLoadStatus_Receiving;
      m_dwDownLoadSize = 0;
      m_dwTotalSize = m_HeadTranslate.GetTotalFileSize();
      // A total of 0 can mean an empty file or no announced length; this flag tells the two apart.
      m_bLengthKnown = m_HeadTranslate.HasContentLength();
      if (m_pIDownLoadSink != nullptr) {
        m_pIDownLoadSink->OnDownLoadStatus(DownLoadStatus_Receiving);
        // The sink may have closed the download in the report above, which also empties
        // m_HeadTranslate, so there would be nothing left to describe.
        if (m_DownLoadStatus != DownLoadStatus_Receiving) return;
        m_pIDownLoadSink->OnDataInformation(m_dwTotalSize, m_HeadTranslate.GetFileEntityTag(), m_DownLoadInfo.szUrlPath);
      }
      // With "Content-Length: 0" no body bytes follow to trigger the finish in OnSocketDataMain.
      if (m_DownLoadStatus == DownLoadStatus_Receiving && m_bLengthKnown && m_dwTotalSize == 0) FinishDownLoad();
      return;
    }
    case 301:
    case 302:
    case 303:
      m_HeadTranslate.SetHeadData(static_cast<BYTE*>(pcbHeadData), wHeadSize);
      OnRedirect();
      return;
    default: FailDownLoad(DOWNLOAD_FAILED_SERVER); return;
  }
}

// The target is copied to a string of its own before the head is dropped, since the head bytes lie
// in the socket's buffer, which the next request reuses. A path goes out on the same connection;
// anything else is taken as a full URL and connects anew.
void CDownLoad::OnRedirect() {
  // The value of "Location: " up to its carriage return.
  WCHAR line[CWEBSocket::HEAD_BUFFER_SIZE + 1];
  std::u16string location;
  bool found = false;
  // Index 1 skips the status line. The blank line ending the head has length 0 and stops the loop,
  // as does an index past the last line.
  for (WORD index = 1; !found && m_HeadTranslate.GetLineString(index, line, sizeof(line) / sizeof(line[0])) > 0; ++index) {
    std::u16string_view text(line);
    if (text.substr(0, 10) == u"Location: ") {
      location = text.substr(10);
      found = true;
    }
  }
  // The redirect's own body is stepped over when its length is known.
  bool bodyKnown = m_HeadTranslate.HasContentLength() && !m_HeadTranslate.HasTransferCoding();
  DWORD bodySize = m_HeadTranslate.GetTotalFileSize();
  m_HeadTranslate.CleanData();
  // The count is raised last, so an unusable location does not use up a redirect. With a limit of
  // 10 the tenth is followed and the eleventh fails.
  if (!found || location.empty() || location.size() >= 260 || ++m_wRedirectCount > MAX_REDIRECT) {
    FailDownLoad(DOWNLOAD_FAILED_SERVER);
    return;
  }
  if (location[0] != u'/') {
    m_WEBSocket.CloseSocket(SHUT_REASON_NORMAL);
    ConnectServer(location.c_str());
    return;
  }
  CopyText(m_DownLoadInfo.szUrlPath, std::u16string_view(location));
  // Must precede the send: the reader has to know how many old body bytes to skip before it looks
  // for the next head.
  if (bodyKnown) m_WEBSocket.DiscardResponseBody(bodySize);
  if (!SendRequestData(m_DownLoadInfo.szHostName, m_DownLoadInfo.szUrlPath) && m_DownLoadStatus != DownLoadStatus_Idle)
    FailDownLoad(DOWNLOAD_FAILED_SERVER);
}

void CDownLoad::OnSocketDataMain(void* pcbMailData, WORD wStreamSize) {
  if (m_DownLoadStatus != DownLoadStatus_Receiving) return;
  WORD take = wStreamSize;
  if (m_bLengthKnown) {
    // Bytes past the announced length are not part of the file.
    DWORD left = m_dwTotalSize - m_dwDownLoadSize;
    if (take > left) take = static_cast<WORD>(left);
  } else if (m_dwDownLoadSize > 0xFFFFFFFF - take) {
    FailDownLoad(DOWNLOAD_FAILED_SERVER);  // more than a 32-bit count can hold
    return;
  }
  // Counted before the sink is called, so GetDownLoadSize already includes the bytes being
  // delivered.
  m_dwDownLoadSize += take;
  if (take > 0 && m_pIDownLoadSink != nullptr) m_pIDownLoadSink->OnDataStream(pcbMailData, take);
  if (m_DownLoadStatus == DownLoadStatus_Receiving && m_bLengthKnown && m_dwDownLoadSize == m_dwTotalSize)
    FinishDownLoad();
}
