// The floating score of a caught fish, laid out towards the catching one of eight chairs:
// 1.3 s, a short bounce, then a fade. Threads: the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PopupTimeline.h"

class hgeAnimation;

class SeatScorePopup {
 public:
  struct Place {
    float x, y, rotation;
    int digit;
  };

  // `digits`: a copy of a ten-frame digit strip, owned; may be null (nothing drawn).
  SeatScorePopup(std::unique_ptr<hgeAnimation> digits, float duration = 1.3f);
  ~SeatScorePopup();
  void Start(int chair, std::int64_t score, float x, float y);
  void Reset();
  void Update(float dt);
  // Where each digit goes, least significant first; `width`, `height`: the window, for
  // the flipped view's mirror.
  std::vector<Place> Places(float dx, float dy, float hscale, float vscale, bool flipped, float width,
                            float height) const;
  void Render(float dx, float dy, float hscale, float vscale, bool flipped, float width, float height);
  bool IsActive() const { return timeline_.IsActive(); }
  std::uint32_t Colour() const { return timeline_.Colour(); }

 private:
  std::unique_ptr<hgeAnimation> digits_;
  PopupTimeline timeline_;
  int chair_ = 0;
  std::int64_t score_ = 0;
  float x_ = 0, y_ = 0;
  int count_ = 1;
};
