// The table's screen shake: once started it takes one step per 1/30 s and gives the
// draw a new offset of 10 to 15 pixels either way on each axis, until its length in
// steps is reached. The length is shared by every shake and only grows.
// Threads: the owner's (the main thread).
#pragma once

#include <functional>

class ScreenShake {
 public:
  // `side`: true for the negative side; `range`: a random value in [low, high].
  using Side = std::function<bool()>;
  using Range = std::function<float(float low, float high)>;

  ScreenShake(Side side, Range range) : side_(std::move(side)), range_(std::move(range)) {}

  void Start(int steps) {
    x_ = y_ = 0;
    timer_ = -1.0f;
    steps_ = 0;
    active_ = true;
    if (steps > length_) length_ = steps;
  }
  void Update(float dt) {
    if (!active_) return;
    timer_ = timer_ < 0 ? 0 : timer_ + dt;
    while (timer_ >= kStep) {
      timer_ -= kStep;
      if (++steps_ >= length_) {
        active_ = false;
        x_ = y_ = 0;
        return;
      }
      x_ = Offset();
      y_ = Offset();
    }
  }
  bool Active() const { return active_; }
  float X() const { return x_; }
  float Y() const { return y_; }
  int Length() const { return length_; }
  int Steps() const { return steps_; }

  static constexpr float kStep = 1.0f / 30.0f;

 private:
  float Offset() const {
    const bool negative = side_ && side_();
    const float r = range_ ? range_(negative ? -5.0f : 0.0f, negative ? 0.0f : 5.0f) : 0.0f;
    return negative ? r - 10.0f : r + 10.0f;
  }

  Side side_;
  Range range_;
  bool active_ = false;
  float timer_ = -1.0f, x_ = 0, y_ = 0;
  int steps_ = 0, length_ = 25;
};
