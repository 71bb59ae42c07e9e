/*
 * Keeps a picture and its name in one shared block. Loading and creating fill a new block and swap
 * it in at the end, so a refused call leaves the old picture in place, and copies made earlier
 * keep the pixels they had.
 */
#include "FrameImage.h"

#include "FrameImageImpl.h"
#include "UiText.h"

FrameImage::FrameImage() = default;
FrameImage::~FrameImage() = default;
FrameImage::FrameImage(const FrameImage&) = default;
FrameImage& FrameImage::operator=(const FrameImage&) = default;

bool FrameImage::LoadFile(const std::string& path, const std::string& name) {
  QImage loaded;
  if (path.empty() || !loaded.load(QString::fromStdString(path))) return false;
  auto impl = std::make_shared<Impl>();
  // One pixel format for all files, whatever they store, so drawing code meets a single layout.
  impl->image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  impl->name = name;
  impl_ = std::move(impl);
  return true;
}

bool FrameImage::Create(int width, int height, COLORREF fill, const std::string& name) {
  if (width <= 0 || height <= 0) return false;
  auto impl = std::make_shared<Impl>();
  impl->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage starts with undefined pixels, so the fill is needed.
  impl->image.fill(ui::ToQColor(fill));
  impl->name = name;
  impl_ = std::move(impl);
  return true;
}

void FrameImage::Destroy() { impl_.reset(); }

bool FrameImage::IsNull() const { return !impl_ || impl_->image.isNull(); }

int FrameImage::GetWidth() const { return IsNull() ? 0 : impl_->image.width(); }

int FrameImage::GetHeight() const { return IsNull() ? 0 : impl_->image.height(); }

const std::string& FrameImage::GetName() const {
  // Gives the returned reference something lasting to point to when there is no picture.
  static const std::string none;
  return impl_ ? impl_->name : none;
}

DWORD FrameImage::GetPixel(int x, int y) const {
  if (IsNull() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
  // pixelColor undoes the premultiplied alpha. An opaque red pixel gives 0xFF0000FF.
  QColor c = impl_->image.pixelColor(x, y);
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue())) |
         (static_cast<DWORD>(c.alpha()) << 24);
}
