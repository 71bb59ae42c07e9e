// The colour inside a placeholder sprite of a fish game's sheet, as the datakit draws it:
// the name picks one of twelve cells, each a hue around the colour wheel. Any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

inline std::uint32_t SheetColour(const std::string& name) {
  constexpr int kCells = 12;
  unsigned hash = 2166136261u;
  for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
  const int cell = int(hash % unsigned(kCells));
  const float h = 6.0f * float(cell) / float(kCells);
  const float f = h - std::floor(h);
  const float rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
  const float* k = rgb[int(h) % 6];
  return std::uint32_t(255 * k[0]) << 16 | std::uint32_t(255 * k[1]) << 8 | std::uint32_t(255 * k[2]);
}

// Each channel within `within` of the other colour's.
inline bool NearColour(std::uint32_t a, std::uint32_t b, int within = 8) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > within) return false;
  return true;
}
