/*
 * Wraps an engine texture as a widget image: the loader creates images that own their texture, and
 * sizes and single pixels are asked of the engine on each call. Once free() has run the handle is
 * 0, and the image measures 0 by 0, reads as transparent and ignores writes.
 */
#include "HGEImage.h"

#include <guichan/color.hpp>
#include <guichan/exception.hpp>

namespace gcn {

HGEImage::HGEImage(HGE* hge, HTEXTURE texture, bool owned) : hge_(hge), texture_(texture), owned_(owned) {}

HGEImage::~HGEImage() { free(); }

// Clearing the handle lets the destructor follow an explicit free() without a second release. A
// texture that is not owned is only forgotten.
void HGEImage::free() {
  if (owned_ && texture_ && hge_) hge_->Texture_Release(texture_);
  texture_ = 0;
}

int HGEImage::getWidth() const { return texture_ ? hge_->Texture_Width(texture_, true) : 0; }
int HGEImage::getHeight() const { return texture_ ? hge_->Texture_Height(texture_, true) : 0; }

Color HGEImage::getPixel(int x, int y) {
  if (!texture_ || x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) return Color(0, 0, 0, 0);
  // The lock covers just this one pixel, so it is found at index 0; each successful lock needs its
  // unlock.
  DWORD* pixels = hge_->Texture_LockPixels(texture_, true, x, y, 1, 1);
  if (!pixels) return Color(0, 0, 0, 0);
  const DWORD argb = pixels[0];
  hge_->Texture_UnlockPixels(texture_);
  return Color((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

void HGEImage::putPixel(int x, int y, const Color& c) {
  if (!texture_ || x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) return;
  DWORD* pixels = hge_->Texture_LockPixels(texture_, false, x, y, 1, 1);
  if (!pixels) return;
  pixels[0] = (static_cast<DWORD>(c.a) << 24) | (static_cast<DWORD>(c.r) << 16) | (static_cast<DWORD>(c.g) << 8) |
              static_cast<DWORD>(c.b);
  hge_->Texture_UnlockPixels(texture_);
}

Image* HGEImageLoader::load(const std::string& filename, bool) {
  HTEXTURE texture = hge_->Texture_LoadImage(filename.c_str());
  if (!texture) throw GCN_EXCEPTION(std::string("Unable to load image file: ") + filename);
  return new HGEImage(hge_, texture);
}

}  // namespace gcn
