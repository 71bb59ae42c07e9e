/*
 * Draws a score one digit at a time, from the ones upward, in a row centred on the popup's
 * position. Each chair's row runs along its own screen edge, turned so that the seated player can
 * read it. Placement uses the real chair; in the flipped view the finished points are mirrored and
 * the rotation comes from the mirrored chair.
 */
#include "ScorePopup.h"

#include "FishDraw.h"
#include "FishWorld.h"
#include "hgeAnimation.h"

namespace {
constexpr float kPi = 3.14159265f;

float ChairRotation(std::uint16_t chair) {
  switch (chair) {
    case 0:
    case 1: return kPi;
    case 2: return -kPi / 2;
    case 5: return kPi / 2;
    default: return 0;
  }
}
}  // namespace

ScorePopup::ScorePopup(std::unique_ptr<hgeAnimation> digits, float duration)
    : FishScorePopup(std::move(digits), duration) {}


void ScorePopup::Render(float dx, float dy, float hscale, float vscale, bool flipped, const FishWorld* world) {
  if (!timeline_.IsActive() || score_ <= 0 || !digits_) return;
  const float g = timeline_.Scale() * 1.3f, hs = g * hscale, vs = g * vscale;
  const float w = digits_->GetWidth();
  const float n = static_cast<float>(count_);
  const float b = timeline_.Bounce();
  float rotation = ChairRotation(flipped ? GetMirrorChair(chair_) : chair_);
  float x0 = x_, y0 = y_;
  // Finds the centre of the ones digit, half a row from the middle. With three digits and w * hs =
  // 20, the default case starts at x_ + 20, then draws at x_ and x_ - 20.
  switch (chair_) {
    case 0:
    case 1: x0 = x_ - (n - 1) * w * hs / 2; break;
    case 2: y0 = y_ - (n - 1) * w * hs / 2; break;
    case 5: y0 = y_ + (n - 1) * w * hs / 2; break;
    default: x0 = x_ + (n - 1) * w * hs / 2; break;
  }
  std::int64_t rest = score_;
  for (int i = 0; i < count_; ++i) {
    float px, py;
    switch (chair_) {
      case 0:
      case 1:
        px = x0 + dx;
        // A positive bounce moves the digits away from the seat's edge: down for the top chairs,
        // up for the bottom ones and inward for the sides.
        py = y_ + dy + b * vs;
        x0 += w * hs;
        break;
      case 2:
        px = x_ + dx - b * hs;
        py = y0 + dy;
        y0 += w * hs;
        break;
      case 5:
        px = x_ + dx + b * hs;
        py = y0 + dy;
        y0 -= w * hs;
        break;
      default:
        px = x0 + dx;
        py = y_ + dy - b * vs;
        x0 -= w * hs;
        break;
    }
    if (flipped && world) {
      const PathPoint m = world->Mirror(px, py);
      px = m.x;
      py = m.y;
    }
    // A score of 120 shows frames 0, 2 and 1 in that order, which is why the row is walked
    // backwards.
    digits_->SetFrame(static_cast<int>(rest % 10));
    rest /= 10;
    RenderIfPlaying(digits_.get(), px, py, rotation, hs, vs);
  }
}
