/*
 * Reads the replaceable clock and turns a local time of day into seconds since 1970.
 */
#include "MatchClock.h"

#include <ctime>
#include <stdexcept>

#include "clock.h"

namespace match_clock {

std::int64_t Now() { return win32::Clock().UnixSeconds(); }

std::int64_t TodayAt(int hour, int minute, int second) {
  if (!IsTimeOfDay(hour, minute) || second < 0 || second > 59) throw std::invalid_argument("time of day out of range");
  std::time_t now = static_cast<std::time_t>(Now());
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // Lets mktime decide on daylight saving for the requested hour, which may differ from now.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

}  // namespace match_clock
