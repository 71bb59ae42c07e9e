/*
 * Turns a few control points into paths of spaced points, where each point after the first carries
 * an angle. WalkLine does the spacing for both line builders, which then move its last point onto
 * the final control point, while the curve builder samples finely and keeps points by distance.
 * GetLineAngle supplies the angles except in the wave, which stores a cosine instead. The line and
 * curve builders clear their output first; the wave builder appends.
 */
#include "FishGeometry.h"

#include <algorithm>
#include <cmath>

int Factorial(int n) {
  unsigned result = 1;  // wraps as the signed product would, without the undefined overflow
  for (int i = 2; i <= n; ++i) result *= static_cast<unsigned>(i);
  return static_cast<int>(result);
}

int Binomial(int n, int k) {
  // Exact up to n = 12, the last factorial that fits in 32 bits. From 34 on the wrapped factorial
  // is 0, hence the test before dividing.
  int divisor = Factorial(k) * Factorial(n - k);
  return divisor == 0 ? 0 : Factorial(n) / divisor;
}

float GetDistance(float x1, float y1, float x2, float y2) {
  float dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

float GetLineAngle(float x1, float y1, float x2, float y2) {
  float d = GetDistance(x1, y1, x2, y2);
  if (d == 0) return 0;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  float a = std::acos(std::clamp((x1 - x2) / d, -1.0f, 1.0f));
  // acos only covers 0 to pi, so y picks the half: from (0, 0) to (0, -5) it gives pi / 2,
  // returned as -pi / 2.
  return y1 < y2 ? -a : a;
}

float NormalizeAngle(float angle) {
  const float full = 2 * kPi;
  // Subtracting a full turn from infinity changes nothing, so the loops below would never end.
  if (!std::isfinite(angle)) return 0;
  while (angle <= -full) angle += full;
  // A tiny negative angle can round up to exactly a full turn here; the loop after it brings that
  // back to 0.
  if (angle < 0) angle += full;
  while (angle >= full) angle -= full;
  return angle;
}

void GetExitPoint(float width, float x, float y, float direction, float& ex, float& ey) {
  // Near-vertical directions would send the point to infinity; keep it a finite line.
  constexpr float kMaxSlope = 1000.0f;
  float f = NormalizeAngle(direction);
  float slope = std::clamp(std::tan(f), -kMaxSlope, kMaxSlope);
  // Directions with a negative cosine leave on the left. From (100, 50) at 3 pi / 4 the slope is
  // -1, so the exit is (-300, 450).
  if (f >= kPi / 2 && f < 3 * kPi / 2) {
    ex = -300;
    ey = y - (x + 300) * slope;
  } else {
    ex = width + 300;
    ey = y + (width - x + 300) * slope;
  }
}

namespace {

// The points start + k * step * (cos a, sin a) short of the last control point.
template <typename Emit>
void WalkLine(const float* x, const float* y, int count, float step, Emit emit) {
  float length = GetDistance(x[count - 1], y[count - 1], x[0], y[0]);
  // With a step of zero or less the distance would never reach the length.
  if (step <= 0 || length <= 0) return;
  float a = GetLineAngle(x[count - 1], y[count - 1], x[0], y[0]);
  float c = std::cos(a), s = std::sin(a);
  float d = 0;
  // The distance is tested before the next point is emitted, so the last one lies at or past the
  // end. Length 10 with step 4 emits 4, 8 and 12, and the callers replace 12 by the end point.
  for (int k = 1; d < length; ++k) {
    float px = x[0] + static_cast<float>(k) * step * c;
    float py = y[0] + static_cast<float>(k) * step * s;
    emit(px, py);
    d = GetDistance(px, py, x[0], y[0]);
  }
}

}  // namespace

void BuildLinePoints(const float* x, const float* y, int count, std::vector<Point2>& out, float step) {
  out.clear();
  if (count < 2) return;
  out.push_back({x[0], y[0]});
  WalkLine(x, y, count, step, [&](float px, float py) { out.push_back({px, py}); });
  if (out.size() > 1) out.back() = {x[count - 1], y[count - 1]};
}

void BuildLinePath(const float* x, const float* y, int count, FishPath& out, float step) {
  out.clear();
  if (count < 2) return;
  out.push_back({x[0], y[0], 1.0f});
  WalkLine(x, y, count, step, [&](float px, float py) {
    const PathPoint& prev = out.back();
    out.push_back({px, py, GetLineAngle(px, py, prev.x, prev.y)});
  });
  if (out.size() > 1) {
    out.back().x = x[count - 1];
    out.back().y = y[count - 1];
  }
}

void BuildBezierPath(const float* x, const float* y, int count, FishPath& out, float step) {
  out.clear();
  if (count < 1) return;
  out.push_back({x[0], y[0], 1.0f});
  int n = count - 1;
  // About 2000 samples are tried, and one is kept only when it is at least a step from the last
  // kept point. The final control point is not added, so the path can end short of it.
  for (float t = 0; t < 1.0f; t += 0.0005f) {
    float bx = 0, by = 0;
    for (int i = 0; i <= n; ++i) {
      double w = Binomial(n, i) * std::pow(static_cast<double>(t), i) * std::pow(1.0 - t, n - i);
      bx += static_cast<float>(w * x[i]);
      by += static_cast<float>(w * y[i]);
    }
    const PathPoint& last = out.back();
    if (GetDistance(bx, by, last.x, last.y) >= step) out.push_back({bx, by, GetLineAngle(bx, by, last.x, last.y)});
  }
}

void BuildCirclePoints(float cx, float cy, float radius, Point2* out, int count) {
  for (int i = 0; i < count; ++i) {
    float a = (2 * kPi / static_cast<float>(count)) * static_cast<float>(i);
    out[i] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
}

void BuildCirclePath(float cx, float cy, float radius, PathPoint* out, int count, float start, float step) {
  for (int i = 0; i < count; ++i) {
    float f = (2 * kPi / static_cast<float>(count)) * static_cast<float>(i) + start;
    float px = cx + radius * std::cos(f), py = cy + radius * std::sin(f);
    // Here the step is an angle in radians: the direction is taken from the point that far back on
    // the circle.
    float qx = cx + radius * std::cos(f - step), qy = cy + radius * std::sin(f - step);
    out[i] = {px, py, GetLineAngle(px, py, qx, qy)};
  }
}

void BuildWavePath(float x0, float y0, float x1, float dx, float phase, float amplitude, float wavelength,
                   FishPath& out) {
  // Written as a negation so that a NaN dx is refused too.
  if (!(dx > 0) || wavelength == 0) return;
  for (float x = x0; x < x1;) {
    // x moves before the sample is taken, so x0 itself is left out and the last point may pass x1:
    // 0 to 10 by 4 gives 4, 8, 12.
    x += dx;
    float p = ((x - x0) / wavelength) * 2 * kPi + phase;
    out.push_back({x, y0 + amplitude * std::sin(p), std::cos(p)});
  }
}
