// Starting the engine without a display or sound, and a picture it loads without a
// decoder: for the tests and the fuzz harnesses.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FakePlatform.h"
#include "HGE_Impl.h"

// Starts the engine on the display-less machine, windowed and silent; graphics run on the
// recording device.
inline bool StartHeadless(HGE_Impl* hge) {
  hge->SetPlatform(std::make_unique<FakePlatform>());
  hge->State_SetFlag(HGE_USESOUND, false);
  hge->State_SetFlag(HGE_WINDOWED, true);
  return hge->System_Initiate();
}

// A blank DXT1 image of the given size: loads without an image decoder and keeps its size.
inline std::vector<char> Dxt1Image(int w, int h) {
  std::vector<char> d(128, 0);
  auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&d[at], &v, 4); };
  std::memcpy(d.data(), "DDS ", 4);
  put(4, 124);
  put(12, static_cast<std::uint32_t>(h));
  put(16, static_cast<std::uint32_t>(w));
  put(76, 32);
  put(80, 4);
  std::memcpy(&d[84], "DXT1", 4);
  d.resize(128 + ((w + 3) / 4) * ((h + 3) / 4) * 8, 0);
  return d;
}
