// The timing of a caught fish's floating score: three opening sizes, the full size until
// half its time, then a fade of the colour's alpha; the bounce step counts up to 9.
// Threads: the owner's (the main thread).
#pragma once

#include <cstdint>

class PopupTimeline {
 public:
  explicit PopupTimeline(float duration) : duration_(duration) {}

  // Shown again: the whole time runs again.
  void Reset() {
    active_ = true;
    step_ = 0;
    elapsed_ = 0;
    colour_ = 0xFFFFFFFF;
  }
  void Update(float dt) {
    static constexpr float kOpening[3] = {0.47f, 0.67f, 0.9f};
    if (elapsed_ >= duration_) active_ = false;
    if (!active_) return;
    elapsed_ += dt;
    if (step_ < 3) {
      scale_ = 0.8f * kOpening[step_];
    } else if (elapsed_ >= duration_ / 2) {
      if (colour_ > 0x0FFFFFFFu) {
        colour_ -= 0x05000000u;
      } else {
        colour_ = 0x00FFFFFFu;
        active_ = false;
      }
    } else {
      scale_ = 0.8f;
    }
    if (step_ < 9) ++step_;
  }
  // The vertical bounce of the current step, in design pixels.
  float Bounce() const {
    static constexpr float kBounce[10] = {0, -50, 0, 30, 50, 40, 30, 20, 10, 0};
    return kBounce[step_];
  }
  bool IsActive() const { return active_; }
  float Scale() const { return scale_; }
  int Step() const { return step_; }
  std::uint32_t Colour() const { return colour_; }

 private:
  float duration_;
  float elapsed_ = 0;
  float scale_ = 0.8f;
  bool active_ = false;
  int step_ = 0;
  std::uint32_t colour_ = 0xFFFFFFFF;
};
