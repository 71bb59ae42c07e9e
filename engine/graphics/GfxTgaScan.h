// A look at a TGA header before the image library decodes it: the data must hold the
// pixels the header promises. The library fills what is missing and decodes on, so an
// 18-byte header of 8192 x 8192 would cost seconds; with this check the work is bounded
// by the data (a run-length packet of 1 + n bytes gives at most 128 pixels). Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

class GfxTgaScan {
 public:
  static constexpr std::size_t kHeaderBytes = 18;
  static constexpr std::size_t kMaxRunPixels = 128;

  // False for a TGA whose data is too short for the pixels its header gives.
  static bool Sound(const std::uint8_t* p, std::size_t size);
};
