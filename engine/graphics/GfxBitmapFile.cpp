/*
 * Builds the whole bitmap in memory, a 54-byte header followed by padded rows, and writes it in
 * one go. The folder count supplies the number for the next screenshot name.
 */
#include "GfxBitmapFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
// Low byte first, whatever the machine's own order.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
}  // namespace

bool GfxBitmapFile::Write(const std::string& path, int w, int h, const std::vector<std::uint8_t>& bgr) {
  if (w <= 0 || h <= 0 || bgr.size() < static_cast<size_t>(w) * h * 3) return false;
  // Rows are padded to a multiple of 4 bytes, as the format wants: 5 pixels take 15 bytes, so
  // stride is 16 and one zero follows.
  std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
  std::uint32_t image = stride * static_cast<std::uint32_t>(h);
  std::vector<std::uint8_t> b;
  b.reserve(54 + image);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + image);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  // A positive height tells readers that the bottom row comes first, the order bgr already has.
  Put32(b, static_cast<std::uint32_t>(h));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, image);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = bgr.data() + static_cast<size_t>(y) * w * 3;
    b.insert(b.end(), row, row + static_cast<size_t>(w) * 3);
    b.insert(b.end(), stride - static_cast<std::uint32_t>(w) * 3, 0);
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(f);
}

std::string GfxBitmapFile::ShotName(int existing) {
  char name[32];
  std::snprintf(name, sizeof name, "shot%03d.bmp", existing);
  return name;
}

int GfxBitmapFile::CountShots(const std::string& folder) {
  std::error_code ec;
  int n = 0;
  // A folder that cannot be opened gives an empty iteration, so the count is 0.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string s = e.path().filename().string();
    if (s.size() == 11 && s.compare(0, 4, "shot") == 0 && s.compare(7, 4, ".bmp") == 0) ++n;
  }
  return n;
}
