// The closing banner of the fish games: ten bobbing letters ("fish_off_season_0" to 9,
// 12 and 13 standing in for letters 3 and 9 while they swing far), then the seconds left
// in the strip of sprite 10 and sprite 11 after them. Engine thread only.
#pragma once

#include <cstdint>

class hgeResourceCache;
class hgeSprite;

class OffSeasonBanner {
 public:
  // The pictures are fetched and the start taken on the first call; draws nothing while
  // one of them is missing. `width` and `height` are the window's.
  void Render(hgeResourceCache& cache, float width, float height, std::uint32_t now, std::uint32_t end);

 private:
  hgeSprite* sprites_[14] = {};
  bool taken_ = false;
  std::uint32_t start_ = 0;
};
