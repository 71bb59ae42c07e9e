// The Qt side of a frame picture (frame sources only).
#pragma once

#include <QImage>

#include <string>

#include "FrameImage.h"

struct FrameImage::Impl {
  QImage image;  // ARGB32 premultiplied
  std::string name;
};

// The picture behind an image, or null.
inline const QImage* QImageOf(const FrameImage& image) {
  FrameImage::Impl* impl = image.GetImpl();
  return impl && !impl->image.isNull() ? &impl->image : nullptr;
}
inline QImage* MutableQImageOf(FrameImage& image) {
  FrameImage::Impl* impl = image.GetImpl();
  return impl && !impl->image.isNull() ? &impl->image : nullptr;
}
