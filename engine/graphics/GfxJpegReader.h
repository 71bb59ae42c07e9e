// JPEG pictures through libjpeg, whose decoder checks its tables, bounded: the size is
// checked from the header before decoding, the library's working memory is capped and
// progressive files may carry only so many scans. Any thread.
#pragma once

#include "GfxImage.h"

class GfxJpegReader {
 public:
  static constexpr int kMaxScans = 500;
  // False for damaged data or a picture past the decoder's limits.
  static bool Decode(const std::uint8_t* p, size_t size, GfxImage& out);
};
