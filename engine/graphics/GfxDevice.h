// The drawing device the engine's graphics part talks to: one GL implementation
// for windows and one that only records calls, for tests without a display.
// A device is touched only by the thread that renders (the engine loop's thread).
#pragma once

#include <cstdint>
#include <vector>

// One vertex as the game writes it: position, ARGB colour, texture coordinates.
struct GfxVertex {
  float x, y, z;
  std::uint32_t col;
  float tx, ty;
};
static_assert(sizeof(GfxVertex) == 24, "vertex layout is 24 bytes");

using GfxId = std::uint32_t;  // a device object; 0 = none

// Primitive kinds, numbered by their vertex count.
enum GfxPrim : int { GFX_LINES = 2, GFX_TRIANGLES = 3, GFX_QUADS = 4 };

// Blend bits.
enum : int { GFX_BLEND_COLORADD = 1, GFX_BLEND_ALPHABLEND = 2, GFX_BLEND_ZWRITE = 4,
             GFX_BLEND_DEFAULT = GFX_BLEND_ALPHABLEND };

struct GfxRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const GfxRect&) const = default;
};

// Column-major 4x4, logical coordinates to clip space, y down (top of the surface is +1).
struct GfxMatrix {
  float m[16];
};

class IGfxDevice {
 public:
  virtual ~IGfxDevice() = default;

  // Textures hold A8R8G8B8 texels; rows top first. A texture with mipmaps gets its
  // smaller levels made from level 0 at each upload.
  virtual GfxId CreateTexture(int w, int h, bool mipmaps) = 0;
  virtual void UploadTexture(GfxId tex, int w, int h, const std::uint32_t* argb) = 0;
  virtual void DestroyTexture(GfxId tex) = 0;

  // A target is a surface to draw into plus the texture that shows it; 0 on failure.
  virtual GfxId CreateTarget(int w, int h, bool depth, GfxId* texture) = 0;
  virtual void DestroyTarget(GfxId target) = 0;
  virtual bool BindTarget(GfxId target) = 0;  // 0 = the screen

  virtual void SetTexture(GfxId tex) = 0;  // 0 = untextured (white)
  virtual void SetBlend(int flags) = 0;
  virtual void SetFilter(bool linear) = 0;
  virtual void SetDepthTest(bool on) = 0;
  virtual void SetViewport(const GfxRect& r) = 0;  // pixels, top-left origin
  virtual void SetTransform(const GfxMatrix& m) = 0;
  virtual void Clear(std::uint32_t argb, bool depth) = 0;
  virtual void Draw(GfxPrim kind, const GfxVertex* v, int primitives) = 0;
  virtual void Present() = 0;

  // The screen as 24-bit BGR rows, bottom row first (a bitmap file's order).
  virtual bool ReadScreen(int& w, int& h, std::vector<std::uint8_t>& bgr) = 0;
  virtual void ScreenSize(int& w, int& h) const = 0;
};
