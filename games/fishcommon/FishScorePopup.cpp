/*
 * Places a score, counts its digits and copies the timeline's colour to the strip; Begin leaves
 * the timeline alone, so Reset is what restarts it.
 */
#include "FishScorePopup.h"

#include "hgeAnimation.h"

FishScorePopup::FishScorePopup(std::unique_ptr<hgeAnimation> digits, float duration)
    : digits_(std::move(digits)), timeline_(duration) {
  if (digits_) digits_->SetDepth(0.3f);
}

FishScorePopup::~FishScorePopup() = default;

void FishScorePopup::Begin(int chair, std::int64_t score, float x, float y) {
  chair_ = chair;
  score_ = score;
  x_ = x;
  y_ = y;
  count_ = 1;
  // 250 leaves 25 and then 2, which makes 3 digits; zero or a negative score stays at 1.
  for (std::int64_t s = score / 10; s > 0; s /= 10) ++count_;
}

void FishScorePopup::Reset() {
  timeline_.Reset();
  if (digits_) digits_->SetColor(timeline_.Colour());
}

void FishScorePopup::Update(float dt) {
  if (!timeline_.IsActive()) return;
  timeline_.Update(dt);
  if (digits_) digits_->SetColor(timeline_.Colour());
}
