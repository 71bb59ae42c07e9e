// Decoding of image files into A8R8G8B8 texels: PNG, JPEG, BMP, TGA through stb_image,
// DDS (uncompressed 16/32-bit and DXT1/3/5) by our own reader. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The texel format a picture has in its file; only the 32-bit ones can be locked.
enum class GfxFormat { A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4, DXT1, DXT3, DXT5 };

struct GfxImage {
  int width = 0, height = 0;
  GfxFormat format = GfxFormat::A8R8G8B8;
  std::vector<std::uint32_t> argb;  // width * height, top row first
};

class GfxImageDecoder {
 public:
  // False for data that is no picture we read.
  static bool Decode(const void* data, size_t size, GfxImage& out);
  static bool DecodeDds(const std::uint8_t* p, size_t size, GfxImage& out);
  static bool IsLockable(GfxFormat f) { return f == GfxFormat::A8R8G8B8 || f == GfxFormat::X8R8G8B8; }
};
