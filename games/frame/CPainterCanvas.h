// The canvas over real pixels: a frame picture (a view's back buffer or an
// off-screen bitmap), drawn with QPainter. Threads: the user-interface thread.
#pragma once

#include <memory>

#include "DrawCanvas.h"

class CPainterCanvas final : public IDrawCanvas {
 public:
  explicit CPainterCanvas(FrameImage& target);
  ~CPainterCanvas() override;

  void FillRect(const RECT& rect, COLORREF colour) override;
  void DrawImage(const FrameImage& image, const RECT& dst, const RECT& src, BlendMode mode, COLORREF key) override;
  void DrawText(const std::u16string& text, const RECT& rect, UINT format, const FrameFont& font,
                COLORREF colour) override;
  SIZE MeasureText(const std::u16string& text, const FrameFont& font) override;
  void SetClip(const RECT* rect) override;
  void ExcludeClip(const RECT& rect) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
