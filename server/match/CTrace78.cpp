/*
 * Queues log lines for a worker thread through two buffers. WriteLine formats under m_Lock and
 * appends to m_Front; Work swaps that with m_Back and writes the batch out with the lock released,
 * so slow file or window output does not hold up the logging threads. StartLog must come first,
 * since lines written while the log is not running are dropped.
 */
#include "CTrace78.h"

#include <cstdarg>
#include <cstdio>

#include "clock.h"
#include "text.h"

CTrace78::CTrace78() = default;

CTrace78::~CTrace78() { StopLog(); }

void CTrace78::Release() {
  StopLog();
  // The object must have been created with new and must not be used after this call.
  delete this;
}

int CTrace78::WriteLog(LPCWSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  WriteLine(LOG_COLOR_NORMAL, pszFormat, args);
  va_end(args);
  return 1;
}

int CTrace78::WriteErrorLog(LPCWSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  WriteLine(LOG_COLOR_ERROR, pszFormat, args);
  va_end(args);
  return 1;
}

int CTrace78::WriteColorLog(COLORREF crColor, LPCWSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  WriteLine(crColor, pszFormat, args);
  va_end(args);
  return 1;
}

int CTrace78::WriteLine(COLORREF crColor, LPCWSTR pszFormat, va_list args) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_bRunning) return 1;  // a stopped log drops its lines
    SYSTEMTIME t{};
    GetLocalTime(&t);
    FormatText(m_szLine, u"[%04d-%02d-%02d %02d:%02d:%02d]: ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
               t.wSecond);
    // The text starts right behind the stamp, whose "[2024-01-02 03:04:05]: " form is exactly
    // STAMP_CHARS, 23 characters; a changed stamp format must change that constant too.
    FormatTextV(m_szLine + STAMP_CHARS, LINE_CHARS - STAMP_CHARS, pszFormat != nullptr ? pszFormat : u"", args);
    // An entry has one colour, and lines of the same colour are joined until it exceeds
    // ENTRY_CHARS.
    if (m_Front.empty() || m_Front.back().crColor != crColor || m_Front.back().text.size() > ENTRY_CHARS)
      m_Front.push_back(Entry{crColor, {}});
    m_Front.back().text.append(m_szLine);
    m_Front.back().text.append(u"\r\n");
    if (m_pCallback != nullptr && m_nCallbackDepth == 0) {
      ++m_nCallbackDepth;
      m_pCallback->OnMatchLogLine(m_szLine + STAMP_CHARS);
      --m_nCallbackDepth;
    }
    m_bSignalled = true;
  }
  m_Wake.notify_one();
  return 1;
}

bool CTrace78::StartLog(IMatchLogWindow* pWindow, LPCWSTR pszFile, IMatchLogCallback* pCallback) {
  if (m_Worker.joinable()) return false;
  m_pCallback = pCallback;
  m_pWindow = pWindow;
  m_FilePath.clear();
  if (pszFile != nullptr && pszFile[0] != 0) {
    WCHAR name[260];
    lstrcpynW(name, pszFile, 260);
    m_FilePath = win32::Utf16ToUtf8(name);
  }
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Reset before the thread starts, or the stop request of an earlier run would end the new
    // worker at once.
    m_bStop = false;
    m_bSignalled = false;
    m_bRunning = true;
  }
  try {
    m_Worker = std::thread(&CTrace78::Work, this);
  } catch (...) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bRunning = false;
    return false;
  }
  return true;
}

void CTrace78::StopLog() {
  if (!m_Worker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bStop = true;
    // The worker waits on this flag alone, so without it the join below could hang.
    m_bSignalled = true;
  }
  m_Wake.notify_one();
  m_Worker.join();
  std::lock_guard<std::mutex> lock(m_Lock);
  m_bRunning = false;
  m_Front.clear();
  m_Back.clear();
}

void CTrace78::Work() {
  while (true) {
    bool stop = false;
    {
      std::unique_lock<std::mutex> lock(m_Lock);
      m_Wake.wait(lock, [this] { return m_bSignalled; });
      m_bSignalled = false;
      m_Front.swap(m_Back);
      // Read under the same lock as the swap, so lines queued before the stop request are still
      // written before the worker returns.
      stop = m_bStop;
    }
    for (const Entry& entry : m_Back) {
      if (m_pWindow != nullptr) m_pWindow->AppendLog(entry.crColor, entry.text);
      if (!m_FilePath.empty()) WriteFile(entry.text);
    }
    m_Back.clear();
    if (stop) return;
  }
}

void CTrace78::WriteFile(const std::u16string& text) {
  std::FILE* file = std::fopen(m_FilePath.c_str(), "ab");
  if (file == nullptr) return;  // this batch is lost for the file; the next one tries again
  std::string bytes = win32::Utf16ToGbk(text);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::size_t CTrace78::TrimCount(std::size_t nLength, std::size_t nAppend) {
  if (nLength + nAppend + 1 <= WINDOW_CHARS) return 0;
  std::size_t excess = nLength + nAppend + 1 - WINDOW_CHARS;
  // Dropping a large block avoids trimming on every line: 32000 characters plus 1000 exceed the
  // limit by 233, yet 16384 are dropped. The result is capped at what the window holds.
  std::size_t drop = excess > WINDOW_TRIM_CHARS ? excess : WINDOW_TRIM_CHARS;
  return drop < nLength ? drop : nLength;
}
