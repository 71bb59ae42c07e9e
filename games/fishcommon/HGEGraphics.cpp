/*
 * Turns widget drawing into engine quads and lines, shifting each coordinate by the offsets of the
 * top clip area and leaving the cutting to the engine's clip rectangle. The clip stack in the base
 * class is the shared state: _beginDraw pushes the whole screen, each push or pop sets the
 * engine's rectangle again, and _endDraw takes the screen area off. With an empty stack the
 * drawing calls return without output, so they belong between those two.
 */
#include "HGEGraphics.h"

#include <guichan/image.hpp>

#include "HGEImage.h"

namespace gcn {

// Alpha goes in the top byte, then red, green and blue: red 255 with alpha 128 gives 0x80FF0000.
// Components must lie in 0..255, or they spill into a neighbour's byte.
DWORD HGEGraphics::Argb() const {
  return (static_cast<DWORD>(color_.a) << 24) | (static_cast<DWORD>(color_.r) << 16) |
         (static_cast<DWORD>(color_.g) << 8) | static_cast<DWORD>(color_.b);
}

void HGEGraphics::_beginDraw() { pushClipArea(Rectangle(0, 0, width_, height_)); }

void HGEGraphics::_endDraw() {
  popClipArea();
  // Lifts the engine's clip even if an unbalanced push has left an area on the stack.
  hge_->Gfx_SetClipRect();
}

void HGEGraphics::ApplyClip() {
  if (mClipStack.empty()) {
    hge_->Gfx_SetClipRect();
    return;
  }
  // The base class has already moved this area to screen coordinates, so no offset is added here.
  const ClipRectangle& c = mClipStack.top();
  // An empty area draws nothing: clip to one pixel off the screen's corner.
  if (c.width <= 0 || c.height <= 0)
    hge_->Gfx_SetClipRect(0, 0, 1, 1);
  else
    hge_->Gfx_SetClipRect(c.x, c.y, c.width, c.height);
}

bool HGEGraphics::pushClipArea(Rectangle area) {
  // The base call comes first because ApplyClip reads the new top of the stack.
  const bool result = Graphics::pushClipArea(area);
  ApplyClip();
  return result;
}

void HGEGraphics::popClipArea() {
  Graphics::popClipArea();
  ApplyClip();
}

void HGEGraphics::drawImage(const Image* image, int srcX, int srcY, int dstX, int dstY, int width, int height) {
  const auto* img = dynamic_cast<const HGEImage*>(image);
  // The cast gives null for a null image and for one of another class; both are skipped.
  if (!img || !img->GetTexture() || mClipStack.empty() || width <= 0 || height <= 0) return;
  const ClipRectangle& top = mClipStack.top();
  const float x = static_cast<float>(dstX + top.xOffset), y = static_cast<float>(dstY + top.yOffset);
  const float tw = static_cast<float>(hge_->Texture_Width(img->GetTexture()));
  const float th = static_cast<float>(hge_->Texture_Height(img->GetTexture()));
  if (tw <= 0 || th <= 0) return;
  // Texture coordinates are fractions of the texture's allocated size, not of the picture's: 32
  // pixels from srcX 64 in a texture 256 wide run from 0.25 to 0.375.
  const float u0 = static_cast<float>(srcX) / tw, v0 = static_cast<float>(srcY) / th;
  const float u1 = static_cast<float>(srcX + width) / tw, v1 = static_cast<float>(srcY + height) / th;
  hgeQuadData q{};
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  // White at full alpha keeps the image's own colours; setColor has no effect on images.
  for (int i = 0; i < 4; ++i) q.v[i] = {xs[i], ys[i], z_, 0xFFFFFFFF, us[i], vs[i]};
  q.tex = img->GetTexture();
  q.blend = BLEND_DEFAULT;
  hge_->Gfx_DrawQuad(&q);
}

void HGEGraphics::drawPoint(int x, int y) { fillRectangle(Rectangle(x, y, 1, 1)); }

void HGEGraphics::drawLine(int x1, int y1, int x2, int y2) {
  if (mClipStack.empty()) return;
  const ClipRectangle& top = mClipStack.top();
  hge_->Gfx_DrawLine(static_cast<float>(x1 + top.xOffset), static_cast<float>(y1 + top.yOffset),
                     static_cast<float>(x2 + top.xOffset), static_cast<float>(y2 + top.yOffset), Argb(), z_);
}

void HGEGraphics::drawRectangle(const Rectangle& r) {
  // The far edges are the last pixels inside: x 5 with width 10 ends at 14.
  const int x2 = r.x + r.width - 1, y2 = r.y + r.height - 1;
  drawLine(r.x, r.y, x2, r.y);
  drawLine(x2, r.y, x2, y2);
  drawLine(x2, y2, r.x, y2);
  drawLine(r.x, y2, r.x, r.y);
}

void HGEGraphics::fillRectangle(const Rectangle& r) {
  if (mClipStack.empty() || r.width <= 0 || r.height <= 0) return;
  const ClipRectangle& top = mClipStack.top();
  const float x = static_cast<float>(r.x + top.xOffset), y = static_cast<float>(r.y + top.yOffset);
  const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
  hgeQuadData q{};
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  for (int i = 0; i < 4; ++i) q.v[i] = {xs[i], ys[i], z_, Argb(), 0, 0};
  q.tex = 0;
  q.blend = BLEND_DEFAULT;
  hge_->Gfx_DrawQuad(&q);
}

}  // namespace gcn
