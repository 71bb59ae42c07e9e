/*
 * Turns drawing calls in local coordinates into canvas calls. Target and clip rectangles pass
 * through Shift, which adds the origin; text measuring and image source rectangles do not. Text
 * takes its font, colours and background mode from the state held here, so callers set these first
 * and can put back the old values the setters return.
 */
#include "CDC.h"

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
  FillSolidRect(RECT{x, y, x + cx, y + cy}, colour);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour) { m_pCanvas->FillRect(Shift(rect), colour); }

// The last row and column belong to bottomRight, including the top-right and bottom-left corners.
// For a 10 by 5 frame at (0, 0), the top edge covers x 0 to 8 and the right edge fills x = 9 over
// all five rows.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::Draw3dRect(const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r.left, r.top, r.right - r.left, r.bottom - r.top, topLeft, bottomRight);
}

COLORREF CDC::SetTextColor(COLORREF colour) {
  COLORREF old = m_crText;
  m_crText = colour;
  return old;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
  COLORREF old = m_crBack;
  m_crBack = colour;
  return old;
}

int CDC::SetBkMode(int mode) {
  int old = m_nBkMode;
  m_nBkMode = mode;
  return old;
}

FrameFont CDC::SelectFont(const FrameFont& font) {
  FrameFont old = m_Font;
  m_Font = font;
  return old;
}

BOOL CDC::TextOut(int x, int y, const std::u16string& text) {
  SIZE size = GetTextExtent(text);
  RECT rect{x, y, x + size.cx, y + size.cy};
  if (m_nBkMode == OPAQUE) FillSolidRect(rect, m_crBack);
  m_pCanvas->DrawText(text, Shift(rect), DT_LEFT | DT_SINGLELINE | DT_NOCLIP, m_Font, m_crText);
  return TRUE;
}

int CDC::DrawText(const std::u16string& text, RECT* rect, UINT format) {
  if (rect == nullptr) return 0;
  SIZE size = GetTextExtent(text);
  // Measuring returns before anything is painted; left and top stay as given.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + size.cx;
    rect->bottom = rect->top + size.cy;
    return size.cy;
  }
  if (m_nBkMode == OPAQUE) FillSolidRect(*rect, m_crBack);
  m_pCanvas->DrawText(text, Shift(*rect), format, m_Font, m_crText);
  return size.cy;
}

SIZE CDC::GetTextExtent(const std::u16string& text) { return m_pCanvas->MeasureText(text, m_Font); }

void CDC::DrawImage(const FrameImage& image, int x, int y, BlendMode mode) {
  DrawImage(image, x, y, image.GetWidth(), image.GetHeight(), 0, 0, mode);
}

void CDC::DrawImage(const FrameImage& image, int x, int y, int cx, int cy, int xSrc, int ySrc, BlendMode mode,
                    COLORREF key) {
  StretchImage(image, x, y, cx, cy, xSrc, ySrc, cx, cy, mode, key);
}

void CDC::StretchImage(const FrameImage& image, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc,
                       int cySrc, BlendMode mode, COLORREF key) {
  // A null image or an empty or negative size, target or source, draws nothing.
  if (image.IsNull() || cx <= 0 || cy <= 0 || cxSrc <= 0 || cySrc <= 0) return;
  m_pCanvas->DrawImage(image, Shift(RECT{x, y, x + cx, y + cy}), RECT{xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc}, mode,
                       key);
}

void CDC::IntersectClipRect(const RECT& rect) {
  RECT shifted = Shift(rect);
  m_pCanvas->SetClip(&shifted);
}

void CDC::ExcludeClipRect(const RECT& rect) { m_pCanvas->ExcludeClip(Shift(rect)); }

void CDC::SelectClipRgn(std::nullptr_t) { m_pCanvas->SetClip(nullptr); }

// Replaces the earlier offset instead of adding to it: (10, 0) and then (5, 0) shifts by 5.
// Rectangles already handed to the canvas are not moved.
void CDC::SetViewportOrg(int x, int y) { m_Origin = {x, y}; }

RECT CDC::Shift(const RECT& r) const {
  return RECT{r.left + m_Origin.x, r.top + m_Origin.y, r.right + m_Origin.x, r.bottom + m_Origin.y};
}
