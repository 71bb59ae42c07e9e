// The match log: callers format a stamped line and return; a worker thread appends the
// lines to a text file and, when there is one, to a log window. Any thread may log;
// StartLog and StopLog belong to the owner's thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "types.h"

// Colours of the log (0x00BBGGRR).
inline constexpr COLORREF LOG_COLOR_NORMAL = 0xFF0000;
inline constexpr COLORREF LOG_COLOR_ERROR = 0x0000FF;

class ITrace {
 public:
  virtual void Release() = 0;
  virtual int WriteLog(LPCWSTR pszFormat, ...) = 0;
  virtual int WriteErrorLog(LPCWSTR pszFormat, ...) = 0;
  virtual int WriteColorLog(COLORREF crColor, LPCWSTR pszFormat, ...) = 0;

 protected:
  ~ITrace() = default;
};

// A window that shows the log. Append is called on the log's worker thread; the window
// hands the text to its own thread.
class IMatchLogWindow {
 public:
  virtual void AppendLog(COLORREF crColor, std::u16string_view text) = 0;

 protected:
  ~IMatchLogWindow() = default;
};

// Told of every line (without its stamp), on the logging thread.
class IMatchLogCallback {
 public:
  virtual void OnMatchLogLine(LPCWSTR pszLine) = 0;

 protected:
  ~IMatchLogCallback() = default;
};

class CTrace78 : public ITrace {
 public:
  static constexpr std::size_t LINE_CHARS = 4096;
  static constexpr std::size_t STAMP_CHARS = 23;
  static constexpr std::size_t ENTRY_CHARS = 16384;
  static constexpr std::size_t WINDOW_CHARS = 32768;
  static constexpr std::size_t WINDOW_TRIM_CHARS = 16384;

  CTrace78();
  virtual ~CTrace78();
  CTrace78(const CTrace78&) = delete;
  CTrace78& operator=(const CTrace78&) = delete;

  void Release() override;
  int WriteLog(LPCWSTR pszFormat, ...) override;
  int WriteErrorLog(LPCWSTR pszFormat, ...) override;
  int WriteColorLog(COLORREF crColor, LPCWSTR pszFormat, ...) override;

  // A relative file name is opened in the process's current folder; empty: no file.
  bool StartLog(IMatchLogWindow* pWindow, LPCWSTR pszFile, IMatchLogCallback* pCallback);
  void StopLog();
  bool IsRunning() const { return m_Worker.joinable(); }

  // Characters a window of nLength characters drops from its front before nAppend
  // more are added: 0, or the larger of the excess and WINDOW_TRIM_CHARS.
  static std::size_t TrimCount(std::size_t nLength, std::size_t nAppend);

 private:
  struct Entry {
    COLORREF crColor;
    std::u16string text;
  };

  int WriteLine(COLORREF crColor, LPCWSTR pszFormat, va_list args);
  void Work();
  void WriteFile(const std::u16string& text);

  IMatchLogWindow* m_pWindow = nullptr;
  IMatchLogCallback* m_pCallback = nullptr;
  int m_nCallbackDepth = 0;
  std::string m_FilePath;  // UTF-8
  WCHAR m_szLine[LINE_CHARS] = {};

  std::mutex m_Lock;  // guards the line buffer, the front queue and the wake flag
  std::condition_variable m_Wake;
  bool m_bSignalled = false;
  bool m_bStop = false;
  bool m_bRunning = false;
  std::vector<Entry> m_Front;
  std::vector<Entry> m_Back;  // worker only
  std::thread m_Worker;
};
