// The frame of a fish drawn from a list of sprites: one frame on per whole 1/35 s, the
// remainder kept, the first update after the start still showing frame 0. It runs on
// while the fish is frozen or dying. Threads: the main thread.
#pragma once

#include <cstdint>

class FishFrameClock {
 public:
  static constexpr float kStep = 1.0f / 35.0f;

  explicit FishFrameClock(std::uint32_t frames) : frames_(frames) {}
  void Update(float dt) {
    if (frames_ == 0) return;
    if (timer_ < 0)
      timer_ = 0;
    else
      timer_ += dt;
    while (timer_ >= kStep) {
      timer_ -= kStep;
      frame_ = (frame_ + 1) % frames_;
    }
  }
  std::uint32_t Frame() const { return frame_; }
  std::uint32_t Frames() const { return frames_; }

 private:
  std::uint32_t frames_;
  std::uint32_t frame_ = 0;
  float timer_ = -1;
};
