/*
 * Steps the cannon multiple with wrap-around at both ends, and times shots and key repeats from
 * state kept between calls.
 */
#include "FrameRules.h"

int MultipleUp(int m, int n, int x) {
  int r;
  if (m == x) return n;
  if (n == 10000 && x == 50000) r = (m / 10000 + 1) * 10000;
  else if (m < 10) r = m + 1;
  else if (m < 100) r = m + 10;
  else if (m < 1000) r = m + 100;
  else if (m == 1000) r = 2000;
  else if (m >= 2000 && m < 10000) r = m + 1000;
  else if (x == 100000) r = m + 10000;
  else if (x > 100000) r = m + 100000;
  else r = m + 5000;
  // With a maximum above 10000 the rungs 6000 to 9000 are skipped: 5000 goes straight to 10000.
  if (r == 6000 && x > 10000) r = 10000;
  return r > x ? x : r;
}

int MultipleDown(int m, int n, int x) {
  int r;
  if (m == n) return x;
  if (n == 10000 && x == 50000) r = ((m - 1) / 10000) * 10000;
  else if (m <= 10) r = m - 1;
  else if (m <= 100) r = m - 10;
  else if (m <= 1000) r = m - 100;
  else if (m == 2000) r = 1000;
  else if (m > 1000 && m <= 10000) r = m - 1000;
  else if (x == 100000) r = m - 10000;
  else if (x > 100000) r = m - 100000;
  else r = m - 5000;
  if (r == 9000 && n == 5000) r = 5000;
  return r < n ? n : r;
}

void FirePacer::Fired(std::uint32_t frame) {
  lastShot_ = frame;
  // From a remainder of 0 the gaps run 5, 6, 6, 6, 6, 6: 35 steps for six shots, with no drift.
  const std::uint32_t s = 35 + remainder_;
  next_ = frame + s / 6;
  remainder_ = s % 6;
}

bool KeyRepeat::Step(bool pressed, bool held, std::uint32_t nowMs) {
  if (!held && !pressed) {
    last_ = 0;
    return false;
  }
  // The unsigned difference stays right when the millisecond count wraps.
  if (pressed || nowMs - last_ > 160) {
    last_ = nowMs;
    return true;
  }
  return false;
}
