/*
 * Runs a worker thread and lets its owner start and stop it in step. StartThread waits until
 * ThreadFunction has run the start event, which decides whether the loop is entered. The loop
 * repeats the run event until it returns false or the run flag is cleared, then the conclude event
 * follows. The handle is a pointer to a ThreadState, which CloseHandle joins and frees.
 */
#include "CVoskThread.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "crand.h"
#include "sync.h"
#include "thread.h"

namespace win32 {

// What a thread handle stands for: the joinable thread and whether it has ended.
class ThreadState {
 public:
  std::thread thread;
  DWORD id = 0;

  void MarkEnded() {
    // Setting the flag under the mutex keeps a waiter from missing the signal between its check
    // and its sleep.
    std::lock_guard<std::mutex> guard(mutex_);
    ended_ = true;
    cond_.notify_all();
  }
  // Returns at once if the thread has already ended; 0 milliseconds is a mere poll, as IsRuning
  // uses it.
  bool WaitEnded(DWORD milliseconds) {
    std::unique_lock<std::mutex> guard(mutex_);
    auto ended = [this] { return ended_; };
    if (milliseconds == INFINITE) {
      cond_.wait(guard, ended);
      return true;
    }
    return cond_.wait_for(guard, std::chrono::milliseconds(milliseconds), ended);
  }

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  bool ended_ = false;
};

}  // namespace win32

namespace {
struct StartRecord {
  bool success = false;
  win32::Event* event = nullptr;
};
}  // namespace

CVoskThread::CVoskThread() : m_bRun(false), m_dwThreadID(0), m_hThreadHandle(nullptr) {}

CVoskThread::~CVoskThread() { ConcludeThread(INFINITE); }

bool CVoskThread::IsRuning() {
  if (m_hThreadHandle == nullptr) return false;
  return !static_cast<win32::ThreadState*>(m_hThreadHandle)->WaitEnded(0);
}

void CVoskThread::CloseHandle() {
  auto* state = static_cast<win32::ThreadState*>(m_hThreadHandle);
  if (state == nullptr) return;
  if (state->thread.joinable()) {
    // A thread cannot join itself. In the other case the join must precede the delete, because the
    // thread may still be inside MarkEnded when its end is first seen.
    if (state->thread.get_id() == std::this_thread::get_id()) state->thread.detach();
    else state->thread.join();
  }
  delete state;
  m_hThreadHandle = nullptr;
  m_dwThreadID = 0;
}

bool CVoskThread::StartThread() {
  if (IsRuning()) return false;
  // A thread that ended by itself leaves its state behind; it is freed here before the handle is
  // overwritten.
  CloseHandle();

  win32::Event event(false, false);
  StartRecord record;
  record.event = &event;
  // Set before the thread exists, or its loop could find the flag false and stop at once.
  m_bRun = true;
  auto* state = new (std::nothrow) win32::ThreadState;
  if (state == nullptr) {
    m_bRun = false;
    return false;
  }
  try {
    state->thread = std::thread(&CVoskThread::ThreadFunction, this, state, &record);
  } catch (...) {
    delete state;
    m_bRun = false;
    return false;
  }
  m_hThreadHandle = state;
  // The event and the record live on this stack, so returning before the signal would leave the
  // thread with dangling pointers.
  event.Wait(INFINITE);
  m_dwThreadID = state->id;

  if (record.success) return true;
  ConcludeThread(INFINITE);
  return false;
}

void CVoskThread::ThreadFunction(CVoskThread* self, win32::ThreadState* state, void* startRecord) {
  auto* record = static_cast<StartRecord*>(startRecord);
  state->id = GetCurrentThreadId();
  self->m_dwThreadID = state->id;
  win32::SeedRandom(static_cast<unsigned int>(std::time(nullptr)));
  win32::CurrentThreadQueue();  // so messages can be posted to this thread from now on

  bool started = false;
  try {
    started = self->OnEventThreadStrat();
  } catch (...) {
    started = false;
  }
  // Must be stored before the event is set, since the starter reads it right after waking.
  record->success = started;
  record->event->Set();  // the record is the starter's: not touched after this

  if (started) {
    // The flag is looked at between runs only, so a long run event delays the stop. An exception
    // from a run is swallowed and the loop goes on.
    while (self->m_bRun.load(std::memory_order_relaxed)) {
      try {
        if (!self->OnEventThreadRun()) break;
      } catch (...) {
      }
    }
    try {
      self->OnEventThreadConclude();
    } catch (...) {
    }
  }
  state->MarkEnded();
}

bool CVoskThread::ConcludeThread(DWORD dwMillSeconds) {
  if (IsRuning()) {
    m_bRun = false;
    auto* state = static_cast<win32::ThreadState*>(m_hThreadHandle);
    // A thread cannot wait for its own end.
    if (state->thread.get_id() == std::this_thread::get_id()) return false;
    // After a timeout the handle is kept and the stop request stands, so the call can be repeated.
    if (!state->WaitEnded(dwMillSeconds)) return false;
  }
  CloseHandle();
  return true;
}

LRESULT CVoskThread::PostThreadMessageW(UINT uMessage, WPARAM wParam, LPARAM lParam) {
  DWORD id = m_dwThreadID.load();
  if (id == 0) return 0;
  if (::PostThreadMessageW(id, uMessage, wParam, lParam)) return 0;
  return static_cast<LRESULT>(GetLastError());
}
