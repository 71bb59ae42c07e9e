// Guichan's images and image loader over engine textures. Engine thread only.
#pragma once

#include <string>

#include <guichan/image.hpp>
#include <guichan/imageloader.hpp>

#include "HGE.h"

namespace gcn {

class HGEImage : public Image {
 public:
  // Takes the texture; `owned` textures are released by free().
  HGEImage(HGE* hge, HTEXTURE texture, bool owned = true);
  ~HGEImage() override;
  void free() override;
  int getWidth() const override;
  int getHeight() const override;
  Color getPixel(int x, int y) override;
  void putPixel(int x, int y, const Color& color) override;
  void convertToDisplayFormat() override {}
  HTEXTURE GetTexture() const { return texture_; }

 private:
  HGE* hge_;
  HTEXTURE texture_;
  bool owned_;
};

class HGEImageLoader : public ImageLoader {
 public:
  explicit HGEImageLoader(HGE* hge) : hge_(hge) {}
  // An engine file name; throws gcn::Exception when it cannot be loaded.
  Image* load(const std::string& filename, bool convertToDisplayFormat = true) override;

 private:
  HGE* hge_;
};

}  // namespace gcn
