/*
 * Turns queued kinds into picture numbers, paced by an unsigned tick difference that survives
 * wraparound.
 */
#include "FishAppearTips.h"

void FishAppearTips::Step(std::uint32_t nowMs) {
  if (nowMs - lastMs_ < kGapMs) return;
  if (queue_.empty()) {
    picture_ = 0;
    return;
  }
  picture_ = queue_.front() + 1;
  queue_.pop_front();
  lastMs_ = nowMs;
}

void FishAppearTips::Clear() {
  queue_.clear();
  picture_ = 0;
}
