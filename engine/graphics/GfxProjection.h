// Logical-to-surface mapping: projection, clip rectangle and view transform.
// Pure values; any thread.
#pragma once

#include "GfxDevice.h"

// 2D affine map: x' = a x + c y + e, y' = b x + d y + f.
struct GfxAffine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  static GfxAffine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static GfxAffine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static GfxAffine Rotate(float rad);  // counter-clockwise in a y-up frame
  GfxAffine Then(const GfxAffine& next) const;  // this first, then next
  void Apply(float x, float y, float& ox, float& oy) const;
};

class GfxProjection {
 public:
  // The clip rectangle cut to a surface of sw x sh; width 0 = the whole surface.
  static GfxRect ClipRect(int x, int y, int w, int h, int sw, int sh);

  // Logical coordinates (lw x lh) onto the pixel rectangle `clip` of a surface whose
  // scale is sw/lw, sh/lh; pixel centres sit at +0.5 and y grows downwards.
  static GfxAffine ToPixels(float lw, float lh, int sw, int sh);
  // Pixels of `clip` onto normalised device coordinates, top = +1.
  static GfxAffine PixelsToNdc(const GfxRect& clip);

  // The view: translate(-x,-y), scale, rotate by -rot, translate(x+dx, y+dy);
  // vscale 0 gives the identity.
  static GfxAffine View(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

  // view, then projection, as a matrix for the device; z 0..1 maps onto the depth range.
  static GfxMatrix Compose(const GfxAffine& view, const GfxAffine& toPixels, const GfxRect& clip);
};
