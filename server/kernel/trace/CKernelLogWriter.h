// Writes kernel log lines on a thread of its own, so callers that hold a lock (the
// dispatch lock, the timer engine's) never wait for the file system. Lines keep the
// time of their call and their order. Any thread may post; one writer per process.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "types.h"

class CKernelLogWriter {
 public:
  // Lines waiting beyond this are dropped (and counted) rather than held without end.
  static constexpr std::size_t kMaxWaiting = 65536;

  static CKernelLogWriter& Instance();
  ~CKernelLogWriter();
  CKernelLogWriter(const CKernelLogWriter&) = delete;
  CKernelLogWriter& operator=(const CKernelLogWriter&) = delete;

  void Post(const std::string& folder, const WCHAR* pszLogName, const WCHAR* pszMessage);
  // Returns once every line posted before the call is in its file.
  void Flush();
  std::size_t Dropped() const;

 private:
  struct Line {
    std::string folder;
    std::u16string name;
    std::u16string message;
    SYSTEMTIME time;
  };
  CKernelLogWriter() = default;
  void Run();

  mutable std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::condition_variable m_Written;
  std::deque<Line> m_Lines;
  unsigned long long m_Posted = 0;
  unsigned long long m_Done = 0;
  std::size_t m_Dropped = 0;
  bool m_Stop = false;
  std::thread m_Thread;
};
