// A lightning stroke from one window point to another: an animation stretched along the
// line, growing, holding and shrinking over its duration. Main thread only.
#pragma once

#include <functional>

#include "PathPoint.h"
#include "hgeAnimation.h"

class LightningBolt {
 public:
  LightningBolt(const hgeAnimation& animation, float x0, float y0, float x1, float y1, float duration, float grow,
                float shrink, float thickness);
  // False once the bolt has outlived its duration.
  bool Update(float dt);
  // The horizontal stretch factor now (1 = one frame width).
  float Stretch() const;
  void Render(float sx, float sy, bool flipped, const std::function<PathPoint(float, float)>& mirror);
  float Elapsed() const { return elapsed_; }

 private:
  hgeAnimation animation_;
  float x0_, y0_, x1_, y1_, duration_, grow_, shrink_, thickness_, width_;
  float elapsed_ = 0;
};

