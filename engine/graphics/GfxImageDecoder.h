// Decoding of image files into A8R8G8B8 texels: PNG, BMP and TGA through stb_image, JPEG
// through libjpeg, DDS (uncompressed 16/32-bit and DXT1/3/5) by our own reader. Sizes are
// read from the header and checked before anything is decoded, and a PNG's chunks and
// compressed pixels are checked against its size, within the picture limits of GfxImage.
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "GfxImage.h"

// The file formats game data uses; everything else is refused unread.
enum class GfxImageKind { Unknown, Png, Jpeg, Bmp, Tga, Dds };

class GfxImageDecoder {
 public:
  // False for data that is no picture we read, or one past the limits.
  static bool Decode(const void* data, size_t size, GfxImage& out);
  static bool DecodeDds(const std::uint8_t* p, size_t size, GfxImage& out);

  // The format by its signature; TGA, which has none, is what is left over, unless the
  // data carries the signature of a format we do not read.
  static GfxImageKind Sniff(const std::uint8_t* p, size_t size);
};
