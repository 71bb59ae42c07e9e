// A look at a TGA or BMP header before the image library decodes it: the data must hold
// the pixels the header promises. The library fills what is missing and decodes on, so
// an 18-byte TGA header of 8192 x 8192 would cost seconds; with this check the work is
// bounded by the data (a TGA run-length packet of 1 + n bytes gives at most 128 pixels),
// as the size rule bounds memory. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

class GfxPixelDataScan {
 public:
  static constexpr std::size_t kTgaHeaderBytes = 18;
  static constexpr std::size_t kTgaMaxRunPixels = 128;
  static constexpr std::size_t kBmpFileHeaderBytes = 14;

  // False for a picture whose data is too short for the pixels its header gives.
  static bool Tga(const std::uint8_t* p, std::size_t size);
  static bool Bmp(const std::uint8_t* p, std::size_t size);
};
