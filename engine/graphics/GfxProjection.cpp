/*
 * Builds the 2D maps that carry logical coordinates to pixels and on to device coordinates, and
 * the clip rectangle that goes with them. Compose chains view, pixel scale and clip mapping with
 * Then, and spreads the six numbers over a 4 x 4 matrix.
 */
#include "GfxProjection.h"

#include <algorithm>
#include <cmath>

GfxAffine GfxAffine::Rotate(float rad) {
  // Row-vector rotation about z as the original matrices had it:
  // x' = x cos - y sin, y' = x sin + y cos.
  float cs = std::cos(rad), sn = std::sin(rad);
  return {cs, sn, -sn, cs, 0, 0};
}

// Order matters: Scale(2, 2) then Translate(3, 0) takes x = 1 to 5, the reverse takes it to 8.
GfxAffine GfxAffine::Then(const GfxAffine& n) const {
  GfxAffine r;
  r.a = n.a * a + n.c * b;
  r.b = n.b * a + n.d * b;
  r.c = n.a * c + n.c * d;
  r.d = n.b * c + n.d * d;
  r.e = n.a * e + n.c * f + n.e;
  r.f = n.b * e + n.d * f + n.f;
  return r;
}

void GfxAffine::Apply(float x, float y, float& ox, float& oy) const {
  ox = a * x + c * y + e;
  oy = b * x + d * y + f;
}

GfxRect GfxProjection::ClipRect(int x, int y, int w, int h, int sw, int sh) {
  if (w == 0) return {0, 0, sw, sh};
  // A negative origin shortens the size: x = -10, w = 50 becomes x = 0, w = 40. A rectangle wholly
  // outside ends with size 0.
  if (x < 0) { w += x; x = 0; }
  if (y < 0) { h += y; y = 0; }
  w = std::min(w, sw - x);
  h = std::min(h, sh - y);
  return {x, y, std::max(w, 0), std::max(h, 0)};
}

GfxAffine GfxProjection::ToPixels(float lw, float lh, int sw, int sh) {
  return GfxAffine::Scale(lw > 0 ? sw / lw : 1.0f, lh > 0 ? sh / lh : 1.0f);
}

GfxAffine GfxProjection::PixelsToNdc(const GfxRect& r) {
  // An empty clip counts as one pixel, which avoids a division by zero.
  float w = r.w > 0 ? static_cast<float>(r.w) : 1.0f;
  float h = r.h > 0 ? static_cast<float>(r.h) : 1.0f;
  // x: r.x -> -1, r.x+w -> +1; y: r.y -> +1, r.y+h -> -1
  return {2.0f / w, 0, 0, -2.0f / h, -1.0f - 2.0f * r.x / w, 1.0f + 2.0f * r.y / h};
}

// The point (x, y) is the pivot: scaling and rotation leave it in place, and it lands on (x + dx,
// y + dy).
GfxAffine GfxProjection::View(float x, float y, float dx, float dy, float rot, float hs, float vs) {
  if (vs == 0.0f) return {};
  return GfxAffine::Translate(-x, -y)
      .Then(GfxAffine::Scale(hs, vs))
      .Then(GfxAffine::Rotate(-rot))
      .Then(GfxAffine::Translate(x + dx, y + dy));
}

GfxMatrix GfxProjection::Compose(const GfxAffine& view, const GfxAffine& toPixels, const GfxRect& clip) {
  GfxAffine t = view.Then(toPixels).Then(PixelsToNdc(clip));
  GfxMatrix m{};
  // column-major
  m.m[0] = t.a; m.m[1] = t.b; m.m[4] = t.c; m.m[5] = t.d; m.m[12] = t.e; m.m[13] = t.f;
  m.m[10] = 2.0f; m.m[14] = -1.0f;  // z 0..1 -> -1..1
  m.m[15] = 1.0f;
  return m;
}
