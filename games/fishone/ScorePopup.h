// The floating score of a caught fish near the catching seat: 1.3 s, a short bounce,
// then a fade. Threads: the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "FishScorePopup.h"

class hgeAnimation;
struct FishWorld;

class ScorePopup : public FishScorePopup {
 public:
  ScorePopup(std::unique_ptr<hgeAnimation> digits, float duration);
  void Start(std::uint16_t chair, std::int64_t score, float x, float y) { Begin(chair, score, x, y); }
  void Render(float dx, float dy, float hscale, float vscale, bool flipped, const FishWorld* world);
  float Scale() const { return timeline_.Scale(); }
  int Step() const { return timeline_.Step(); }
  int DigitCount() const { return count_; }
};
