// A screenshot as the engine saves it (24-bit bottom-up bitmap), read back for sampling.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  return data.str();
}

// 0xRRGGBB of (x, y from the top) in a 24-bit bottom-up bitmap.
struct Bitmap {
  std::string bytes;
  std::uint32_t width = 0, height = 0;
  explicit Bitmap(std::string b) : bytes(std::move(b)) {
    if (bytes.size() > 54) {
      std::memcpy(&width, bytes.data() + 18, 4);
      std::memcpy(&height, bytes.data() + 22, 4);
    }
  }
  std::uint32_t Pixel(int x, int y) const {
    std::uint32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 10, 4);
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    const std::size_t at = offset + std::size_t(height - 1 - static_cast<std::uint32_t>(y)) * stride + std::size_t(x) * 3;
    return std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint8_t(bytes[at]);
  }
  // Pixels not black in the square of half side r round (x, y).
  int Lit(int x, int y, int r) const {
    int lit = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < static_cast<int>(width) && py < static_cast<int>(height) && Pixel(px, py) != 0)
          ++lit;
      }
    return lit;
  }
};
