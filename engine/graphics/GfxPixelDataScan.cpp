/*
 * Works out from a TGA or BMP header the fewest bytes its pixels can take and compares that with
 * what follows the headers. Both checks read fields byte by byte, so alignment and host byte order
 * do not matter. A true result means only that the length fits; headers of kinds the library
 * refuses also pass, and are left to it.
 */
#include "GfxPixelDataScan.h"

#include <cstdlib>

namespace {

std::size_t Rd16(const std::uint8_t* p) { return std::size_t(p[0]) | (std::size_t(p[1]) << 8); }
std::uint32_t Rd32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

bool GfxPixelDataScan::Tga(const std::uint8_t* p, std::size_t size) {
  if (p == nullptr || size < kTgaHeaderBytes) return false;
  const std::size_t idLength = p[0];
  const bool mapped = p[1] == 1;
  const int type = p[2];
  // Bits are rounded up to whole bytes: a 15-bit map entry takes 2.
  const std::size_t mapEntries = Rd16(p + 5), mapEntryBytes = (std::size_t(p[7]) + 7) / 8;
  const std::size_t width = Rd16(p + 12), height = Rd16(p + 14);
  const std::size_t pixelBytes = (std::size_t(p[16]) + 7) / 8;
  const std::size_t front = kTgaHeaderBytes + idLength + (mapped ? mapEntries * mapEntryBytes : 0);
  if (size < front) return false;
  const std::size_t pixels = width * height, held = size - front;
  switch (type) {
    case 1:
    case 2:
    // Raw pixels need their full size each; a depth of 0 is counted as one byte to keep the
    // division valid.
    case 3: return held / (pixelBytes == 0 ? 1 : pixelBytes) >= pixels;
    case 9:
    case 10:
    // The best case is a file of full runs: 8192 x 8192 pixels need 524288 packets, at 32 bits 5
    // bytes each, so 2621440 bytes.
    case 11: return held / (1 + pixelBytes) >= (pixels + kTgaMaxRunPixels - 1) / kTgaMaxRunPixels;
    default: return true;  // not a kind the library decodes: it refuses it itself
  }
}

bool GfxPixelDataScan::Bmp(const std::uint8_t* p, std::size_t size) {
  if (p == nullptr || size < kBmpFileHeaderBytes + 12) return false;
  const std::size_t infoBytes = Rd32(p + kBmpFileHeaderBytes);
  const std::uint8_t* info = p + kBmpFileHeaderBytes;
  long long width = 0, height = 0, bits = 0;
  if (infoBytes == 12) {  // the old header: 16-bit sizes
    width = static_cast<long long>(Rd16(info + 4));
    height = static_cast<long long>(Rd16(info + 6));
    bits = static_cast<long long>(Rd16(info + 10));
  } else {
    if (infoBytes < 16 || size < kBmpFileHeaderBytes + 16) return false;
    width = static_cast<std::int32_t>(Rd32(info + 4));
    // Widened before the sign is dropped, so the lowest 32-bit value has a positive counterpart.
    height = std::llabs(static_cast<std::int32_t>(Rd32(info + 8)));  // negative: top row first
    bits = static_cast<long long>(Rd16(info + 14));
  }
  if (width <= 0 || height <= 0) return true;  // the library refuses these itself
  // Rows are padded to four bytes and follow both headers, wherever the file says; the
  // last row's padding may be missing.
  const unsigned long long pixelBits = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(bits);
  // Three pixels of 24 bits are 72 bits: a padded row is 12 bytes, the last one at least 9.
  const unsigned long long rowBytes = (pixelBits + 31) / 32 * 4, lastRow = (pixelBits + 7) / 8;
  const std::size_t front = kBmpFileHeaderBytes + infoBytes;
  if (size < front) return false;
  const unsigned long long held = size - front;
  // Two such rows pass with 21 bytes. Testing held against lastRow first keeps the unsigned
  // subtraction from wrapping.
  return rowBytes == 0 || (held >= lastRow && (held - lastRow) / rowBytes >= static_cast<unsigned long long>(height) - 1);
}
