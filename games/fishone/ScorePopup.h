// The floating score of a caught fish near the catching seat: 1.3 s, a short bounce,
// then a fade. Threads: the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "PopupTimeline.h"

class hgeAnimation;
struct FishWorld;

class ScorePopup {
 public:
  ScorePopup(std::unique_ptr<hgeAnimation> digits, float duration);
  ~ScorePopup();
  void Start(std::uint16_t chair, std::int64_t score, float x, float y);
  void Reset();
  void Update(float dt);
  void Render(float dx, float dy, float hscale, float vscale, bool flipped, const FishWorld* world);
  bool IsActive() const { return timeline_.IsActive(); }
  float Scale() const { return timeline_.Scale(); }
  int Step() const { return timeline_.Step(); }
  int DigitCount() const { return digits_count_; }
  std::uint32_t Colour() const { return timeline_.Colour(); }

 private:
  PopupTimeline timeline_;
  std::uint16_t chair_ = 0;
  std::unique_ptr<hgeAnimation> digits_;
  float x_ = 0, y_ = 0;
  int digits_count_ = 1;
  std::int64_t score_ = 0;
};
