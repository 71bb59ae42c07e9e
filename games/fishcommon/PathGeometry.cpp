/*
 * Turns control points into lists of points for fish to follow, and supplies the angle helpers
 * this needs. Angles follow cos for x and sin for y, so with y growing downwards a negative angle
 * points up the screen. The line and Bezier builders clear their output first, the wave builder
 * appends to it, and the circle builders fill an array that the caller has sized.
 */
#include "PathGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

PathPoint FirstPrevious(const PathPoint& first, SecondPointFrom from) {
  return from == SecondPointFrom::Start ? first : PathPoint{0, 0, 0};
}

}  // namespace

// Fits a 32-bit int up to n = 12, which limits a Bezier curve to 13 control points.
int Factorial(int n) {
  int f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

int Binomial(int n, int k) { return Factorial(n) / (Factorial(k) * Factorial(n - k)); }

float GetDistance(float x1, float y1, float x2, float y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

float GetLineAngle(float x1, float y1, float x2, float y2) {
  float d = GetDistance(x1, y1, x2, y2);
  if (d == 0) return 0;
  // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. From (0, 0)
  // to (0, -5) the acos is pi/2 and the sign makes it -pi/2.
  float a = std::acos(std::clamp((x1 - x2) / d, -1.0f, 1.0f));
  return y1 < y2 ? -a : a;
}

float NormalizeAngle(float angle) {
  while (angle <= -2 * kPi) angle += 2 * kPi;
  // The result lies in [0, 2 pi): -pi/2 becomes 3 pi/2. The last loop also catches a tiny negative
  // that rounds up to 2 pi here.
  if (angle < 0) angle += 2 * kPi;
  while (angle >= 2 * kPi) angle -= 2 * kPi;
  return angle;
}

void GetExitPoint(float width, float x, float y, float direction, float& ex, float& ey) {
  // Near-vertical directions would send the point to infinity; keep it a finite line.
  constexpr float kMaxSlope = 1000.0f;
  float f = NormalizeAngle(direction);
  float slope = std::clamp(std::tan(f), -kMaxSlope, kMaxSlope);
  // The left half of the circle leaves by the left edge. From (100, 100) at 3 pi/4 the slope is
  // -1, so the exit is (-300, 500).
  if (f >= kPi / 2 && f < 3 * kPi / 2) {
    ex = -300;
    ey = y - (x + 300) * slope;
  } else {
    ex = width + 300;
    ey = y + (width - x + 300) * slope;
  }
}

// Uses only the first and last control points. Equal ends or a step of 0 or less leave just the
// start.
void BuildLinePoints(const float* x, const float* y, int count, std::vector<PlainPoint>& out, float step) {
  out.clear();
  if (count < 2) return;
  out.push_back({x[0], y[0]});
  const float ex = x[count - 1], ey = y[count - 1];
  const float length = GetDistance(x[0], y[0], ex, ey);
  if (step <= 0 || length <= 0) return;
  const float a = GetLineAngle(ex, ey, x[0], y[0]);
  float d = 0;
  while (d < length) {
    // Each point is measured from the start by its index, so rounding does not add up. Length 10
    // with step 4 gives 0, 4, 8, 12, and the overshoot is then pulled back to 10.
    const float k = static_cast<float>(out.size());
    PlainPoint p{x[0] + k * step * std::cos(a), y[0] + k * step * std::sin(a)};
    out.push_back(p);
    d = GetDistance(x[0], y[0], p.x, p.y);
  }
  out.back() = {ex, ey};
}

void BuildLinePath(const float* x, const float* y, int count, FishPath& out, float step, SecondPointFrom from) {
  out.clear();
  if (count < 2) return;
  out.push_back({x[0], y[0], 1.0f});
  const float ex = x[count - 1], ey = y[count - 1];
  const float length = GetDistance(x[0], y[0], ex, ey);
  if (step <= 0 || length <= 0) return;
  const float a = GetLineAngle(ex, ey, x[0], y[0]);
  PathPoint prev = FirstPrevious(out.front(), from);
  float d = 0;
  while (d < length) {
    const float k = static_cast<float>(out.size());
    PathPoint p{x[0] + k * step * std::cos(a), y[0] + k * step * std::sin(a), 0};
    p.direction = GetLineAngle(p.x, p.y, prev.x, prev.y);
    out.push_back(p);
    prev = p;
    d = GetDistance(x[0], y[0], p.x, p.y);
  }
  // Only the position moves to the exact end; the direction stays as computed along the line.
  out.back().x = ex;
  out.back().y = ey;
}

void BuildBezierPath(const float* x, const float* y, int count, FishPath& out, float step, SecondPointFrom from) {
  out.clear();
  if (count < 1) return;
  out.push_back({x[0], y[0], 1.0f});
  const int n = count - 1;
  PathPoint prev = FirstPrevious(out.front(), from);
  for (float t = 0; t < 1.0f; t += 0.0005f) {
    float bx = 0, by = 0;
    for (int i = 0; i <= n; ++i) {
      double c = Binomial(n, i) * std::pow(static_cast<double>(t), i) * std::pow(1.0 - t, n - i);
      bx += static_cast<float>(c * x[i]);
      by += static_cast<float>(c * y[i]);
    }
    // The curve is sampled finely and a sample is kept only when it lies a full step from the last
    // one kept. The path may therefore stop short of the last control point.
    if (GetDistance(out.back().x, out.back().y, bx, by) >= step) {
      out.push_back({bx, by, GetLineAngle(bx, by, prev.x, prev.y)});
      prev = out.back();
    }
  }
}

void BuildCirclePoints(float cx, float cy, float radius, PlainPoint* out, int count) {
  for (int i = 0; i < count; ++i) {
    float a = (2 * kPi / static_cast<float>(count)) * static_cast<float>(i);
    out[i] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
}

void BuildCirclePath(float cx, float cy, float radius, PathPoint* out, int count, float start, float e) {
  for (int i = 0; i < count; ++i) {
    float f = (2 * kPi / static_cast<float>(count)) * static_cast<float>(i) + start;
    float px = cx + radius * std::cos(f), py = cy + radius * std::sin(f);
    // The direction is that of the chord from the place one angle step earlier, so it suits a
    // caller that raises the start by e each time.
    out[i] = {px, py, GetLineAngle(px, py, cx + radius * std::cos(f - e), cy + radius * std::sin(f - e))};
  }
}

void BuildWavePath(float x0, float y0, float x1, float dx, float phase, float amplitude, float wavelength,
                   FishPath& out) {
  if (dx <= 0) return;
  for (float x = x0; x < x1;) {
    // Moving on before the point is stored leaves out x0 and lets the last point reach or pass x1.
    x += dx;
    float p = ((x - x0) / wavelength) * 2 * kPi + phase;
    out.push_back({x, y0 + amplitude * std::sin(p), std::cos(p)});
  }
}
