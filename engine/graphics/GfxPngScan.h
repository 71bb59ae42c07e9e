// A look through a PNG file before the image library decodes it: every chunk must lie
// inside the data, and the compressed pixels must not inflate past what the header's
// size needs (the library allocates by a chunk's stated length, and grows its output
// while a stream goes on). Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

class GfxPngScan {
 public:
  // False for a PNG the library should not be given.
  static bool Sound(const std::uint8_t* p, std::size_t size);
};
