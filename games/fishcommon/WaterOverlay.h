// The animated water over the scene background: 16 textures shown at 16 frames a second.
// Threads: LoadResources on the loading thread before the game runs; the rest on the
// frame thread.
#pragma once

#include <array>

#include "HGE.h"

class hgeResourceCache;
class hgeSprite;

class WaterOverlay {
 public:
  explicit WaterOverlay(HGE* hge) : hge_(hge) {}
  // Without all 16 textures the overlay stays without its sprite and draws nothing.
  void LoadResources(hgeResourceCache& cache);
  void Update(float dt);
  // Stretched from (x, y) to the window's corner; the scales are not used.
  void Render(float x, float y, float sx, float sy);
  int Frame() const { return frame_; }

 private:
  HGE* hge_;
  hgeSprite* sprite_ = nullptr;
  std::array<HTEXTURE, 16> textures_{};
  int frame_ = 0;
  float timer_ = -1;
};
