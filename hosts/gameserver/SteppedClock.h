// A clock whose time moves only as far as it is allowed: a sleep waits until enough time
// has been granted, then moves the clock. Wall time starts at the moment of creation.
// Lets a test drive a whole game server's timers by steps. Any thread.
#pragma once

#include <condition_variable>
#include <mutex>

#include "clock.h"

class SteppedClock : public win32::ClockSource {
 public:
  SteppedClock();

  std::uint64_t TickMs() override;
  std::int64_t UnixSeconds() override;
  SYSTEMTIME LocalTime() override;
  void Sleep(DWORD milliseconds) override;

  // Grants `milliseconds` more and waits until the sleepers have used it (or stop).
  void Advance(std::uint64_t milliseconds);
  // Lets every sleeper go without moving the clock.
  void Stop();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t tick_ = 0;
  std::uint64_t granted_ = 0;
  std::int64_t startSeconds_;
  bool stopped_ = false;
  int waiting_ = 0;
};
