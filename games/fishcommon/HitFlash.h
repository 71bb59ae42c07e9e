// A fish's red flash when a bullet of the own seat touches it: on from the hit, off at
// the first drawing after more than 0.1 s of updates; a new hit starts it again.
// Threads: the owner's (the main thread).
#pragma once

#include <cstdint>

class HitFlash {
 public:
  static constexpr std::uint32_t kRed = 0xCFFF0000;
  static constexpr std::uint32_t kWhite = 0xFFFFFFFF;

  void Start(bool on) {
    on_ = on;
    time_ = 0;
  }
  bool On() const { return on_; }
  // The fish's update.
  void Advance(float dt) {
    if (on_) time_ += dt;
  }
  // At the drawing: goes off once its time is past; whether it still shows.
  bool Tick() {
    if (on_ && time_ > 0.1f) on_ = false;
    return on_;
  }
  // The colour to tint with at the drawing; false (nothing to tint) when it was not on.
  bool Tint(std::uint32_t& colour) {
    if (!on_) return false;
    colour = Tick() ? kRed : kWhite;
    return true;
  }

 private:
  bool on_ = false;
  float time_ = 0;
};
