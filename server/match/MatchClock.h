// Local wall-clock times of the match service as seconds since 1970, taken from the
// platform's replaceable clock and the process's time zone. Any thread.
#pragma once

#include <cstdint>

#include "types.h"

namespace match_clock {

// Now, seconds since 1970.
std::int64_t Now();
// Today (local date of now) at hour:minute:second, seconds since 1970. Hours above 23 or
// minutes above 59 raise std::invalid_argument; the option reader refuses them first.
std::int64_t TodayAt(int hour, int minute, int second = 0);
// Whether hour:minute is a time of day.
inline bool IsTimeOfDay(int hour, int minute) { return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59; }

}  // namespace match_clock
