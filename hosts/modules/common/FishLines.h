// A fish's way across the 1601 x 900 design screen for the trace records of both fish
// games: from off one side to off the other, straight or bent through a middle control
// point, drawn from the table's random source. Any thread.
#pragma once

#include "types.h"

namespace fishlines {

inline constexpr float kWidth = 1601, kHeight = 900;
inline constexpr float kOutside = 120;  // how far off the screen a way starts and ends

// Fills x, y pairs into `points`; the number of points: 2 for a line, 3 for a curve.
template <typename Random>
DWORD LineOrCurve(Random&& random, float (&points)[6]) {
  const bool fromLeft = random() % 2 == 0;
  const float startX = fromLeft ? -kOutside : kWidth + kOutside;
  const float endX = fromLeft ? kWidth + kOutside : -kOutside;
  const float startY = 100 + static_cast<float>(random() % 700);
  const float endY = 100 + static_cast<float>(random() % 700);
  const bool curve = random() % 2 == 0;
  points[0] = startX;
  points[1] = startY;
  if (curve) {
    // A middle control point on the screen bends the way towards it.
    points[2] = 300 + static_cast<float>(random() % 1000);
    points[3] = 50 + static_cast<float>(random() % 800);
    points[4] = endX;
    points[5] = endY;
    return 3;
  }
  points[2] = endX;
  points[3] = endY;
  return 2;
}

}  // namespace fishlines
