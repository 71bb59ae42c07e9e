// A device context: a canvas plus the state the calls use (text colour,
// background mode, font, an origin). Threads: the user-interface thread.
#pragma once

#include <string>

#include "DrawCanvas.h"

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

class CDC {
 public:
  explicit CDC(IDrawCanvas* canvas) : m_pCanvas(canvas) {}
  virtual ~CDC() = default;
  IDrawCanvas* GetCanvas() const { return m_pCanvas; }

  void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
  void FillSolidRect(const RECT& rect, COLORREF colour);
  // A one-pixel frame: top and left in one colour, bottom and right in the other.
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);

  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_crText; }
  COLORREF SetBkColor(COLORREF colour);
  int SetBkMode(int mode);
  FrameFont SelectFont(const FrameFont& font);
  const FrameFont& GetFont() const { return m_Font; }

  BOOL TextOut(int x, int y, const std::u16string& text);
  // Returns the text's height; with DT_CALCRECT only measures into the rectangle.
  int DrawText(const std::u16string& text, RECT* rect, UINT format);
  SIZE GetTextExtent(const std::u16string& text);

  // Whole image at a point, or a part of it, or stretched.
  void DrawImage(const FrameImage& image, int x, int y, BlendMode mode = BlendMode::Alpha);
  void DrawImage(const FrameImage& image, int x, int y, int cx, int cy, int xSrc, int ySrc,
                 BlendMode mode = BlendMode::Alpha, COLORREF key = 0);
  void StretchImage(const FrameImage& image, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc,
                    BlendMode mode = BlendMode::Alpha, COLORREF key = 0);

  void IntersectClipRect(const RECT& rect);
  void ExcludeClipRect(const RECT& rect);
  void SelectClipRgn(std::nullptr_t);
  // Moves what follows by (dx, dy).
  void SetViewportOrg(int x, int y);

 private:
  RECT Shift(const RECT& rect) const;

  IDrawCanvas* m_pCanvas;
  COLORREF m_crText = 0;
  COLORREF m_crBack = RGB(255, 255, 255);
  int m_nBkMode = OPAQUE;
  FrameFont m_Font;
  POINT m_Origin{0, 0};
};
