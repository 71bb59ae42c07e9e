// Locks, events, counting wake-ups and interlocked operations.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "types.h"

// Re-entrant critical section: a thread that holds it may enter again and leaves as often.
class CCriticalSection {
 public:
  CCriticalSection() = default;
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;
  void Lock() {
    mutex_.lock();
    Entered();
  }
  bool TryLock() {
    if (!mutex_.try_lock()) return false;
    Entered();
    return true;
  }
  void Unlock() {
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }
  // True when the calling thread holds it (for assertions of a locking rule).
  bool IsHeldByCurrentThread() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

 private:
  void Entered() {
    if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  unsigned depth_ = 0;  // under the mutex
};

namespace win32 {

// An event: manual reset stays signalled until Reset; auto reset lets one waiter through.
class Event {
 public:
  explicit Event(bool manualReset = false, bool initialState = false)
      : manual_(manualReset), signalled_(initialState) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // True when signalled within the time limit (INFINITE waits for ever).
  bool Wait(DWORD milliseconds = INFINITE);

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  bool manual_;
  bool signalled_;
};

// A counting wake-up: each Post lets one Wait return.
class Semaphore {
 public:
  explicit Semaphore(DWORD initial = 0) : count_(initial) {}
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  void Post(DWORD count = 1);
  bool Wait(DWORD milliseconds = INFINITE);
  DWORD Count();

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  DWORD count_;
};

// Looks at `ready` without sleeping for at most `microseconds`, easing the core between
// looks; true once it held. For a thread that would otherwise sleep although the next
// work is usually a few microseconds away: a wake-up through the system costs more.
template <class Ready>
bool SpinUntil(Ready&& ready, unsigned microseconds) {
  if (microseconds == 0) return ready();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  for (;;) {
    for (int i = 0; i < 32; ++i) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= deadline) return ready();
  }
}

}  // namespace win32

// Interlocked operations on 32-bit values; each returns the new value (Exchange: the old one).
inline LONG InterlockedIncrement(volatile LONG* v) { return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* v) { return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(volatile LONG* v, LONG value) { return __atomic_exchange_n(v, value, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchangeAdd(volatile LONG* v, LONG add) { return __atomic_fetch_add(v, add, __ATOMIC_SEQ_CST); }
inline LONG InterlockedCompareExchange(volatile LONG* v, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(v, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
