// The floating score of a caught fish, laid out towards the catching one of eight chairs:
// 1.3 s, a short bounce, then a fade. Threads: the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FishScorePopup.h"

class hgeAnimation;

class SeatScorePopup : public FishScorePopup {
 public:
  struct Place {
    float x, y, rotation;
    int digit;
  };

  // `digits`: a copy of a ten-frame digit strip, owned; may be null (nothing drawn).
  SeatScorePopup(std::unique_ptr<hgeAnimation> digits, float duration = 1.3f);
  // A chair outside 0..7 is taken as chair 0.
  void Start(int chair, std::int64_t score, float x, float y);
  // Where each digit goes, least significant first; `width`, `height`: the window, for
  // the flipped view's mirror.
  std::vector<Place> Places(float dx, float dy, float hscale, float vscale, bool flipped, float width,
                            float height) const;
  void Render(float dx, float dy, float hscale, float vscale, bool flipped, float width, float height);
};
