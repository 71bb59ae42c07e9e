/*
 * Compares the bytes left after the header, id and colour map with the fewest that the promised
 * pixels could take, raw or run-length packed.
 */
#include "GfxTgaScan.h"

namespace {

std::size_t Rd16(const std::uint8_t* p) { return std::size_t(p[0]) | (std::size_t(p[1]) << 8); }

}  // namespace

bool GfxTgaScan::Sound(const std::uint8_t* p, std::size_t size) {
  if (p == nullptr || size < kHeaderBytes) return false;
  const std::size_t idLength = p[0];
  const bool mapped = p[1] == 1;
  const int type = p[2];
  const std::size_t mapEntries = Rd16(p + 5), mapEntryBytes = (std::size_t(p[7]) + 7) / 8;
  const std::size_t width = Rd16(p + 12), height = Rd16(p + 14);
  const std::size_t pixelBytes = (std::size_t(p[16]) + 7) / 8;
  const std::size_t front = kHeaderBytes + idLength + (mapped ? mapEntries * mapEntryBytes : 0);
  if (size < front) return false;
  const std::size_t pixels = width * height, held = size - front;
  switch (type) {
    case 1:
    case 2:
    case 3: return held / (pixelBytes == 0 ? 1 : pixelBytes) >= pixels;
    case 9:
    case 10:
    // Rounds the packet count up: 1000 pixels of 3 bytes need (1000 + 127) / 128 = 8 packets of 4
    // bytes, so at least 32 bytes.
    case 11: return held / (1 + pixelBytes) >= (pixels + kMaxRunPixels - 1) / kMaxRunPixels;
    default: return true;  // not a kind the library decodes: it refuses it itself
  }
}
