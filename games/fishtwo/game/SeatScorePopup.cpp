/*
 * Lays out and draws a seat's score as a row of digits facing that seat's edge of the table. Start
 * passes the seat and score to the base class, whose timeline gives the size and bounce. Places
 * works out each digit's point, angle and value without drawing, and Render draws what it returns.
 */
#include "SeatScorePopup.h"

#include "FishTwoSeats.h"
#include "hgeAnimation.h"

namespace {

constexpr float kPi = 3.14159265f;

enum class Side { Top, Right, Bottom, Left };

Side SideOfChair(int chair) {
  if (chair <= 2) return Side::Top;
  if (chair == 3) return Side::Right;
  if (chair == 7) return Side::Left;
  return Side::Bottom;
}

float RotationOfChair(int chair) {
  switch (SideOfChair(chair)) {
    case Side::Top: return kPi;
    case Side::Right: return -kPi / 2;
    case Side::Left: return kPi / 2;
    default: return 0;
  }
}

}  // namespace

SeatScorePopup::SeatScorePopup(std::unique_ptr<hgeAnimation> digits, float duration)
    : FishScorePopup(std::move(digits), duration) {}

// A chair out of range is shown as chair 0, which keeps later seat lookups in range.
void SeatScorePopup::Start(int chair, std::int64_t score, float x, float y) {
  Begin(chair >= 0 && chair < kFishTwoSeats ? chair : 0, score, x, y);
}

std::vector<SeatScorePopup::Place> SeatScorePopup::Places(float dx, float dy, float hscale, float vscale,
                                                          bool flipped, float width, float height) const {
  std::vector<Place> places;
  if (!timeline_.IsActive() || score_ <= 0) return places;
  const float g = timeline_.Scale() * 1.3f, hs = g * hscale, vs = g * vscale;
  const float w = digits_ ? digits_->GetWidth() : 0;
  const float n = static_cast<float>(count_), b = timeline_.Bounce();
  const Side side = SideOfChair(chair_);
  // Just the angle uses the mirrored chair; the layout below uses the real side and is mirrored
  // digit by digit at the end.
  const float rotation = RotationOfChair(flipped ? GetMirrorChair(chair_) : chair_);
  float x0 = x_, y0 = y_;
  switch (side) {
    // Half the row's length back from the middle: three digits with 20 between them start at x -
    // 20 and end at x + 20.
    case Side::Top: x0 = x_ - (n - 1) * w * hs / 2; break;
    case Side::Right: y0 = y_ - (n - 1) * w * hs / 2; break;
    case Side::Bottom: x0 = x_ + (n - 1) * w * hs / 2; break;
    case Side::Left: y0 = y_ + (n - 1) * w * hs / 2; break;
  }
  std::int64_t rest = score_;
  for (int i = 0; i < count_; ++i) {
    // The lowest digit comes first: 250 gives 0, 5, 2. So each side starts at the end that is the
    // right-hand one for a reader at that edge; for the top seats, turned half round, that is the
    // screen's left.
    Place p{0, 0, rotation, static_cast<int>(rest % 10)};
    rest /= 10;
    switch (side) {
      case Side::Top:
        p.x = x0 + dx;
        p.y = y_ + dy + b * vs;
        x0 += w * hs;
        break;
      case Side::Right:
        // The bounce moves away from the seat's own edge, here to the left.
        p.x = x_ + dx - b * hs;
        p.y = y0 + dy;
        // The side rows run along y but still step by hs, as the quarter-turned digits lie with
        // their width that way.
        y0 += w * hs;
        break;
      case Side::Bottom:
        p.x = x0 + dx;
        p.y = y_ + dy - b * vs;
        x0 -= w * hs;
        break;
      case Side::Left:
        p.x = x_ + dx + b * hs;
        p.y = y0 + dy;
        y0 -= w * hs;
        break;
    }
    if (flipped) {
      p.x = width - p.x;
      p.y = height - p.y;
    }
    places.push_back(p);
  }
  return places;
}

void SeatScorePopup::Render(float dx, float dy, float hscale, float vscale, bool flipped, float width,
                            float height) {
  if (!digits_) return;
  // The same factor as in Places; if they differ, the digits' size no longer fits their spacing.
  const float g = timeline_.Scale() * 1.3f;
  for (const Place& p : Places(dx, dy, hscale, vscale, flipped, width, height)) {
    digits_->SetFrame(p.digit);
    digits_->RenderTransformed(p.x, p.y, p.rotation, g * hscale, g * vscale);
  }
}
