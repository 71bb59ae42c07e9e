/*
 * Implements the waits of Event and Semaphore with a mutex and a condition variable. The state is
 * changed and tested under the mutex, so a signal given before the wait begins is not lost.
 */
#include "sync.h"

#include <chrono>

namespace win32 {

void Event::Set() {
  std::lock_guard<std::mutex> guard(mutex_);
  signalled_ = true;
  if (manual_) cond_.notify_all();
  else cond_.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  signalled_ = false;
}

bool Event::Wait(DWORD milliseconds) {
  std::unique_lock<std::mutex> guard(mutex_);
  auto ready = [this] { return signalled_; };
  if (milliseconds == INFINITE) cond_.wait(guard, ready);
  else if (!cond_.wait_for(guard, std::chrono::milliseconds(milliseconds), ready)) return false;
  // Cleared under the same lock that saw it set, so two waiters cannot both take one signal.
  if (!manual_) signalled_ = false;
  return true;
}

void Semaphore::Post(DWORD count) {
  std::lock_guard<std::mutex> guard(mutex_);
  count_ += count;
  if (count == 1) cond_.notify_one();
  else cond_.notify_all();
}

bool Semaphore::Wait(DWORD milliseconds) {
  std::unique_lock<std::mutex> guard(mutex_);
  auto ready = [this] { return count_ > 0; };
  if (milliseconds == INFINITE) cond_.wait(guard, ready);
  else if (!cond_.wait_for(guard, std::chrono::milliseconds(milliseconds), ready)) return false;
  // The wait ended with a count above zero, so the unsigned value cannot wrap.
  --count_;
  return true;
}

DWORD Semaphore::Count() {
  std::lock_guard<std::mutex> guard(mutex_);
  return count_;
}

}  // namespace win32
