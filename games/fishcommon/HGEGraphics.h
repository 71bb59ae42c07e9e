// Guichan's drawing through the engine: images as textured quads, lines and
// rectangles, clipped to the current clip area. Engine thread, inside a scene.
#pragma once

#include <guichan/color.hpp>
#include <guichan/graphics.hpp>

#include "HGE.h"

namespace gcn {

class HGEGraphics : public Graphics {
 public:
  HGEGraphics(HGE* hge, int width, int height) : hge_(hge), width_(width), height_(height) {}
  void _beginDraw() override;
  void _endDraw() override;
  bool pushClipArea(Rectangle area) override;
  void popClipArea() override;
  using Graphics::drawImage;
  void drawImage(const Image* image, int srcX, int srcY, int dstX, int dstY, int width, int height) override;
  void drawPoint(int x, int y) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(const Rectangle& rectangle) override;
  void fillRectangle(const Rectangle& rectangle) override;
  void setColor(const Color& color) override { color_ = color; }
  const Color& getColor() const override { return color_; }
  // The z of everything drawn (the engine's depth, 0 nearest).
  void SetDepth(float z) { z_ = z; }

 private:
  DWORD Argb() const;
  void ApplyClip();
  HGE* hge_;
  int width_, height_;
  Color color_;
  float z_ = 0.05f;
};

}  // namespace gcn
