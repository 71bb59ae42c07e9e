// What the fish games' floating catch score shares: the digit strip (a copy, owned, may
// be null), the bounce-and-fade timeline that colours it, the catching seat, the score
// with its digit count and the point it rises from. Each game lays the digits out
// towards its own seats. Threads: the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "PopupTimeline.h"

class hgeAnimation;

class FishScorePopup {
 public:
  // The digits are drawn at depth 0.3.
  FishScorePopup(std::unique_ptr<hgeAnimation> digits, float duration);
  ~FishScorePopup();
  FishScorePopup(const FishScorePopup&) = delete;
  FishScorePopup& operator=(const FishScorePopup&) = delete;

  // Shown again from the start.
  void Reset();
  void Update(float dt);
  bool IsActive() const { return timeline_.IsActive(); }
  std::uint32_t Colour() const { return timeline_.Colour(); }

 protected:
  // The seat, the score and where it rises from; the digits counted.
  void Begin(int chair, std::int64_t score, float x, float y);

  std::unique_ptr<hgeAnimation> digits_;
  PopupTimeline timeline_;
  int chair_ = 0;
  std::int64_t score_ = 0;
  float x_ = 0, y_ = 0;
  int count_ = 1;
};
