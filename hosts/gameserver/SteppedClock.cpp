/*
 * Sleepers and the thread in Advance hand over to each other through one mutex and one condition
 * variable: Advance raises the granted total, a sleep that fits in it moves the tick by its own
 * length, and Advance returns once little is left.
 */
#include "SteppedClock.h"

SteppedClock::SteppedClock() : startSeconds_(win32::SystemClock().UnixSeconds()) {}

std::uint64_t SteppedClock::TickMs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return tick_;
}

std::int64_t SteppedClock::UnixSeconds() {
  std::lock_guard<std::mutex> lock(mutex_);
  return startSeconds_ + static_cast<std::int64_t>(tick_ / 1000);
}

SYSTEMTIME SteppedClock::LocalTime() { return win32::LocalTimeFromUnix(UnixSeconds()); }

void SteppedClock::Sleep(DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiting_;
  changed_.notify_all();
  // Waits until the unused grant covers the sleep: with 100 granted and the tick at 80, a sleep of
  // 25 needs 5 more.
  changed_.wait(lock, [&] { return stopped_ || granted_ - tick_ >= milliseconds; });
  --waiting_;
  if (!stopped_) tick_ += milliseconds;
  changed_.notify_all();
}

void SteppedClock::Advance(std::uint64_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  granted_ += milliseconds;
  changed_.notify_all();
  // Done when the granted time is used up to less than one sleep and someone waits again.
  changed_.wait(lock, [&] { return stopped_ || (granted_ - tick_ < 25 && waiting_ > 0); });
}

void SteppedClock::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}
