// 24-bit Windows bitmap files for screenshots, and the next free "shot%03d.bmp" name.
// Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GfxBitmapFile {
 public:
  // bgr: rows bottom first, 3 bytes a pixel, no padding.
  static bool Write(const std::string& path, int w, int h, const std::vector<std::uint8_t>& bgr);
  // "shot%03d.bmp" numbered by how many names matching "shot???.bmp" exist.
  static std::string ShotName(int existing);
  // Counts names matching "shot???.bmp" in a folder (the engine asks the files part first).
  static int CountShots(const std::string& folder);
};
