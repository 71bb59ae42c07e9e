#pragma once

#include <atomic>

#include "types.h"

namespace win32 {
class ThreadState;
}

// Base of every worker thread: a start handshake, a loop of OnEventThreadRun passes
// while the run flag is set, and an orderly stop with a time limit.
class CVoskThread {
 protected:
  CVoskThread();

 public:
  virtual ~CVoskThread();
  CVoskThread(const CVoskThread&) = delete;
  CVoskThread& operator=(const CVoskThread&) = delete;

  virtual bool IsRuning();
  virtual bool StartThread();
  virtual bool ConcludeThread(DWORD dwMillSeconds);

  HANDLE GetThreadHandle() const { return m_hThreadHandle; }
  DWORD GetThreadID() const { return m_dwThreadID.load(); }
  // 0 on success and when there is no thread; otherwise the last-error code.
  LRESULT PostThreadMessageW(UINT uMessage, WPARAM wParam, LPARAM lParam);

 protected:
  virtual bool OnEventThreadRun() { return true; }
  virtual bool OnEventThreadStrat() { return true; }
  virtual bool OnEventThreadConclude() { return true; }

 private:
  static void ThreadFunction(CVoskThread* self, win32::ThreadState* state, void* startRecord);
  void CloseHandle();

  std::atomic<bool> m_bRun;
  std::atomic<DWORD> m_dwThreadID;
  HANDLE m_hThreadHandle;
};
