/*
 * Measures and draws Guichan's UTF-8 text through a font sprite, converting it to UTF-16 on each
 * call. The sprite is given up through Release; without one the width is 0 and nothing is drawn.
 */
#include "HGEFont.h"

#include <guichan/cliprectangle.hpp>
#include <guichan/color.hpp>
#include <guichan/graphics.hpp>

#include "text.h"

namespace gcn {

HGEFont::~HGEFont() {
  if (font_) font_->Release();
}

int HGEFont::getWidth(const std::string& text) const {
  if (!font_) return 0;
  int w = 0, h = 0;
  font_->MeasureText(&w, &h, win32::Utf8ToUtf16(text).c_str());
  return w;
}

void HGEFont::drawString(Graphics* graphics, const std::string& text, int x, int y) {
  if (!font_ || !graphics) return;
  const ClipRectangle& top = graphics->getCurrentClipArea();
  const Color& c = graphics->getColor();
  // Packed as alpha, red, green, blue from the top byte: opaque red is 0xFFFF0000.
  font_->SetColor((static_cast<DWORD>(c.a) << 24) | (static_cast<DWORD>(c.r) << 16) |
                  (static_cast<DWORD>(c.g) << 8) | static_cast<DWORD>(c.b));
  // Guichan's position is relative to the clip area: x 5 with an offset of 100 draws at 105.
  font_->Render(static_cast<float>(x + top.xOffset), static_cast<float>(y + top.yOffset),
                win32::Utf8ToUtf16(text).c_str());
}

}  // namespace gcn
