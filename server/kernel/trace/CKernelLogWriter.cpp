/*
 * Takes log lines into a bounded queue and appends them to their files from one background thread.
 * Post fills the queue, Run empties it from the front, and Flush compares the posted and done
 * counters to learn when earlier lines are out. One mutex guards this state and is released during
 * the file write, so posting goes on meanwhile.
 */
#include "CKernelLogWriter.h"

#include "KernelLog.h"
#include "clock.h"

CKernelLogWriter& CKernelLogWriter::Instance() {
  static CKernelLogWriter writer;
  return writer;
}

CKernelLogWriter::~CKernelLogWriter() {
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    m_Stop = true;
  }
  m_Wake.notify_all();
  if (m_Thread.joinable()) m_Thread.join();
}

void CKernelLogWriter::Post(const std::string& folder, const WCHAR* pszLogName, const WCHAR* pszMessage) {
  Line line{folder, pszLogName ? pszLogName : u"", pszMessage ? pszMessage : u"", {}};
  GetLocalTime(&line.time);
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_Stop) return;
    if (m_Lines.size() >= kMaxWaiting) {
      ++m_Dropped;
      return;
    }
    m_Lines.push_back(std::move(line));
    ++m_Posted;
    // The first accepted line starts the thread; holding the lock keeps two posts from both
    // starting one.
    if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
  }
  m_Wake.notify_one();
}

void CKernelLogWriter::Flush() {
  std::unique_lock<std::mutex> guard(m_Lock);
  unsigned long long target = m_Posted;
  m_Written.wait(guard, [&] { return m_Done >= target || !m_Thread.joinable(); });
}

std::size_t CKernelLogWriter::Dropped() const {
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Dropped;
}

void CKernelLogWriter::Run() {
  std::unique_lock<std::mutex> guard(m_Lock);
  for (;;) {
    m_Wake.wait(guard, [&] { return m_Stop || !m_Lines.empty(); });
    if (m_Lines.empty()) return;  // stopping, all written
    Line line = std::move(m_Lines.front());
    m_Lines.pop_front();
    guard.unlock();
    AppendKernelLogLine(line.folder, line.name.c_str(), line.time, line.message.c_str());
    guard.lock();
    ++m_Done;
    m_Written.notify_all();
  }
}
