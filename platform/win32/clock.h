// Millisecond ticks, local time, seconds since the epoch and Sleep, through one
// replaceable source so timers, robots and matches can be tested without sleeping.
#pragma once

#include <atomic>
#include <mutex>

#include <cstdint>

#include "types.h"

namespace win32 {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual std::uint64_t TickMs() = 0;          // monotonic milliseconds
  virtual std::int64_t UnixSeconds() = 0;      // wall clock
  virtual SYSTEMTIME LocalTime() = 0;          // wall clock, local zone
  virtual void Sleep(DWORD milliseconds) = 0;
};

// The machine's own clock.
ClockSource& SystemClock();
// Replaces the process's clock; null restores the machine's. Returns the previous one.
ClockSource* SetClockSource(ClockSource* source);
ClockSource& Clock();

// A clock that moves only when told; Sleep advances it.
class ManualClock : public ClockSource {
 public:
  std::uint64_t TickMs() override { return tick_.load(); }
  std::int64_t UnixSeconds() override { return seconds_.load(); }
  SYSTEMTIME LocalTime() override {
    std::lock_guard<std::mutex> guard(localLock_);
    return local_;
  }
  void Sleep(DWORD milliseconds) override { tick_ += milliseconds; }

  // Any thread may read the clock while a test steps it.
  void Advance(std::uint64_t milliseconds) { tick_ += milliseconds; }
  void SetTick(std::uint64_t tick) { tick_ = tick; }
  void SetUnixSeconds(std::int64_t seconds) { seconds_ = seconds; }
  void SetLocalTime(const SYSTEMTIME& local) {
    std::lock_guard<std::mutex> guard(localLock_);
    local_ = local;
  }

 private:
  std::atomic<std::uint64_t> tick_{0};
  std::atomic<std::int64_t> seconds_{0};
  std::mutex localLock_;
  SYSTEMTIME local_{2000, 1, 6, 1, 0, 0, 0, 0};
};

// Converts seconds since the epoch to local calendar time.
SYSTEMTIME LocalTimeFromUnix(std::int64_t seconds, WORD milliseconds = 0);

}  // namespace win32

// The 32-bit tick wraps after 49.7 days, as the system expects.
inline DWORD GetTickCount() { return static_cast<DWORD>(win32::Clock().TickMs()); }
inline ULONGLONG GetTickCount64() { return win32::Clock().TickMs(); }
inline void GetLocalTime(SYSTEMTIME* out) { *out = win32::Clock().LocalTime(); }
inline void Sleep(DWORD milliseconds) { win32::Clock().Sleep(milliseconds); }
// Elapsed milliseconds from `then` to `now`, across one wrap of the tick.
inline DWORD ElapsedTicks(DWORD now, DWORD then) { return now >= then ? now - then : 0xFFFFFFFF - then + now; }
