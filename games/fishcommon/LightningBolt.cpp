/*
 * Plays its own copy of an animation along the line between two points; Update moves the time on,
 * and Render asks Stretch how much of the length to show.
 */
#include "LightningBolt.h"

#include <cmath>

namespace {
constexpr float kPiF = 3.14159265358979f;
}  // namespace

LightningBolt::LightningBolt(const hgeAnimation& animation, float x0, float y0, float x1, float y1, float duration,
                             float grow, float shrink, float thickness)
    : animation_(animation),
      x0_(x0),
      y0_(y0),
      x1_(x1),
      y1_(y1),
      duration_(duration),
      grow_(grow),
      shrink_(shrink),
      thickness_(thickness),
      width_(animation.GetWidth()) {
  animation_.SetDepth(0.45f);
  animation_.Play();
}

bool LightningBolt::Update(float dt) {
  elapsed_ += dt;
  if (elapsed_ <= duration_) animation_.Update(dt);
  return elapsed_ <= duration_;
}

float LightningBolt::Stretch() const {
  if (width_ <= 0) return 0;
  // The full stretch is the line's length in frame widths: 300 pixels with a frame 100 wide give
  // 3.
  const float full = std::hypot(x1_ - x0_, y1_ - y0_) / width_;
  // Tested before growth, so shrinking wins where the two overlap. With duration 1 and shrink
  // 0.25, time 0.875 gives half the length.
  if (elapsed_ > duration_ - shrink_) return full * (duration_ - elapsed_) / shrink_;
  if (elapsed_ >= grow_) return full;
  return full * elapsed_ / grow_;
}

void LightningBolt::Render(float sx, float sy, bool flipped, const std::function<PathPoint(float, float)>& mirror) {
  if (elapsed_ >= duration_) return;
  float x = x0_, y = y0_;
  float angle = std::atan2(y1_ - y0_, x1_ - x0_);
  if (flipped && mirror) {
    const PathPoint p = mirror(x, y);
    x = p.x;
    y = p.y;
    // Mirroring turns the stroke half round; choosing the sign keeps the angle within -pi..pi.
    angle = angle > 0 ? angle - kPiF : angle + kPiF;
  }
  animation_.RenderTransformed(x, y, angle, sx * Stretch(), sy * 0.6f * thickness_);
}

