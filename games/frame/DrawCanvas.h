// What a device context draws on: the painter canvas over real pixels, or the
// recording canvas that writes each call down. Coordinates are the device
// context's; the canvas applies nothing of its own.
#pragma once

#include <string>

#include "FrameImage.h"
#include "types.h"

// A font as the games name it: face, cell height in pixels, weight 100..900.
struct FrameFont {
  std::u16string face = u"宋体";
  int height = 12;
  int weight = 400;
  bool italic = false;
  bool underline = false;
};

// How an image is put down.
enum class BlendMode {
  Alpha,      // the image's own alpha
  ColourKey,  // pixels of the key colour left out
  Copy,       // opaque copy
  HalfTone,   // opaque, smoothed when stretched
};

inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

class IDrawCanvas {
 public:
  virtual ~IDrawCanvas() = default;
  virtual void FillRect(const RECT& rect, COLORREF colour) = 0;
  // src: the part of the image; dst: where it goes (stretched when the sizes differ).
  virtual void DrawImage(const FrameImage& image, const RECT& dst, const RECT& src, BlendMode mode,
                         COLORREF key) = 0;
  virtual void DrawText(const std::u16string& text, const RECT& rect, UINT format, const FrameFont& font,
                        COLORREF colour) = 0;
  virtual SIZE MeasureText(const std::u16string& text, const FrameFont& font) = 0;
  virtual void SetClip(const RECT* rect) = 0;  // null: no clip
  virtual void ExcludeClip(const RECT& rect) = 0;
};
