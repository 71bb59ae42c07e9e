#include "clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace win32 {
namespace {

class RealClock : public ClockSource {
 public:
  std::uint64_t TickMs() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
  std::int64_t UnixSeconds() override { return std::time(nullptr); }
  SYSTEMTIME LocalTime() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return LocalTimeFromUnix(ts.tv_sec, static_cast<WORD>(ts.tv_nsec / 1000000));
  }
  void Sleep(DWORD milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

std::atomic<ClockSource*> g_clock{nullptr};

}  // namespace

ClockSource& SystemClock() {
  static RealClock clock;
  return clock;
}

ClockSource* SetClockSource(ClockSource* source) {
  ClockSource* old = g_clock.exchange(source);
  return old != nullptr ? old : &SystemClock();
}

ClockSource& Clock() {
  ClockSource* c = g_clock.load(std::memory_order_acquire);
  return c != nullptr ? *c : SystemClock();
}

SYSTEMTIME LocalTimeFromUnix(std::int64_t seconds, WORD milliseconds) {
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  localtime_r(&t, &local);
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(local.tm_year + 1900);
  st.wMonth = static_cast<WORD>(local.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  st.wDay = static_cast<WORD>(local.tm_mday);
  st.wHour = static_cast<WORD>(local.tm_hour);
  st.wMinute = static_cast<WORD>(local.tm_min);
  st.wSecond = static_cast<WORD>(local.tm_sec);
  st.wMilliseconds = milliseconds;
  return st;
}

}  // namespace win32
