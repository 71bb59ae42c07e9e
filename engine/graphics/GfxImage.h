// A decoded picture in A8R8G8B8 texels with the format it had in its file, and the
// largest picture the engine takes. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The texel format a picture has in its file; only the 32-bit ones can be locked.
enum class GfxFormat { A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, A4R4G4B4, DXT1, DXT3, DXT5 };

struct GfxImage {
  static constexpr int kMaxSide = 16384;
  static constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;  // of A8R8G8B8 texels

  // Whether a picture of w x h texels may be decoded.
  static bool WithinLimits(long long w, long long h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
           static_cast<unsigned long long>(w * h) * 4 <= kMaxDecodedBytes;
  }
  static bool IsLockable(GfxFormat f) { return f == GfxFormat::A8R8G8B8 || f == GfxFormat::X8R8G8B8; }

  int width = 0, height = 0;
  GfxFormat format = GfxFormat::A8R8G8B8;
  std::vector<std::uint32_t> argb;  // width * height, top row first
};
