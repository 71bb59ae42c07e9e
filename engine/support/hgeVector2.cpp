/*
 * Does the vector maths that needs more than one line. Normalize trades accuracy for speed through
 * FastInverseSqrt, and Angle between two vectors inherits that error, while Length and the
 * single-vector angle use the standard functions.
 */
#include "hgeVector2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

float FastInverseSqrt(float v) {
  std::int32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = 0x5F3759DF - (bits >> 1);
  float a;
  std::memcpy(&a, &bits, sizeof a);
  return a * (1.5f - 0.4999f * v * a * a);
}

float hgeVector2::Length() const { return static_cast<float>(std::sqrt(static_cast<double>(Dot(this)))); }

hgeVector2* hgeVector2::Normalize() {
  // A zero vector stays zero, because the estimate for 0 is large but finite.
  float r = FastInverseSqrt(Dot(this));
  x *= r;
  y *= r;
  return this;
}

float hgeVector2::Angle(const hgeVector2* v) const {
  if (v == nullptr) return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  hgeVector2 s = *this, t = *v;
  s.Normalize();
  t.Normalize();
  // The fast normalisation can overshoot 1 a little; acos would give NaN beyond it.
  double d = std::clamp(static_cast<double>(s.Dot(&t)), -1.0, 1.0);
  return static_cast<float>(std::acos(d));
}

hgeVector2* hgeVector2::Rotate(float a) {
  float c = static_cast<float>(std::cos(static_cast<double>(a)));
  float s = static_cast<float>(std::sin(static_cast<double>(a)));
  // Both results are computed before either is stored, since ny still needs the old x.
  float nx = x * c - y * s;
  float ny = x * s + y * c;
  x = nx;
  y = ny;
  return this;
}
