// The colour a fish game's marked pictures are filled with (each seat's score box, the
// wheel's mask): a full hue picked by the name, one of twelve around the colour wheel,
// so a screenshot tells them apart. Any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace fishdata {

// 0xRRGGBB.
inline std::uint32_t MarkColour(const std::string& name) {
  constexpr int kHues = 12;
  unsigned hash = 2166136261u;
  for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
  const int hue = int(hash % unsigned(kHues));
  const float h = 6.0f * float(hue) / float(kHues);
  const float f = h - std::floor(h);
  const float rgb[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
  const float* k = rgb[int(h) % 6];
  return std::uint32_t(255 * k[0]) << 16 | std::uint32_t(255 * k[1]) << 8 | std::uint32_t(255 * k[2]);
}

}  // namespace fishdata
