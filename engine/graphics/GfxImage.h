// Decoding of image files into A8R8G8B8 texels: PNG, BMP and TGA through stb_image, JPEG
// through libjpeg, DDS (uncompressed 16/32-bit and DXT1/3/5) by our own reader. Sizes are
// read from the header and checked before anything is decoded, and a PNG's chunks and
// compressed pixels are checked against its size. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The texel format a picture has in its file; only the 32-bit ones can be locked.
enum class GfxFormat { A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4, DXT1, DXT3, DXT5 };

// The file formats game data uses; everything else is refused unread.
enum class GfxImageKind { Unknown, Png, Jpeg, Bmp, Tga, Dds };

struct GfxImage {
  int width = 0, height = 0;
  GfxFormat format = GfxFormat::A8R8G8B8;
  std::vector<std::uint32_t> argb;  // width * height, top row first
};

class GfxImageDecoder {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;  // of A8R8G8B8 texels

  // False for data that is no picture we read, or one past the limits.
  static bool Decode(const void* data, size_t size, GfxImage& out);
  static bool DecodeDds(const std::uint8_t* p, size_t size, GfxImage& out);
  static bool IsLockable(GfxFormat f) { return f == GfxFormat::A8R8G8B8 || f == GfxFormat::X8R8G8B8; }

  // The format by its signature; TGA, which has none, is what is left over, unless the
  // data carries the signature of a format we do not read.
  static GfxImageKind Sniff(const std::uint8_t* p, size_t size);
  // Whether a picture of w x h texels may be decoded.
  static bool WithinLimits(long long w, long long h);
};
