// Guichan's widget font drawing through a TrueType font (UTF-8 texts). Engine thread.
#pragma once

#include <guichan/font.hpp>

#include "FontSprite.h"

namespace gcn {

class HGEFont : public Font {
 public:
  // Takes the font; null draws nothing and measures 0 wide.
  HGEFont(FontSprite* font, int height) : font_(font), height_(height) {}
  ~HGEFont() override;
  HGEFont(const HGEFont&) = delete;
  HGEFont& operator=(const HGEFont&) = delete;
  int getWidth(const std::string& text) const override;
  int getHeight() const override { return height_; }
  void drawString(Graphics* graphics, const std::string& text, int x, int y) override;

 private:
  FontSprite* font_;
  int height_;
};

}  // namespace gcn
