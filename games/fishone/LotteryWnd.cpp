/*
 * Runs the prize wheel from its placement at a seat to the credited prize. Open resets the state
 * and takes the seat's position, SetVisible shows the window, and StartDraw, which must follow
 * both, fixes the part to stop on. Update then advances the countdown, the flashing, the button
 * and the spin, and reports the prize to the host when the wheel stops. Render only reads the
 * angles and the alpha that Update left, mirroring them for a flipped view.
 */
#include "LotteryWnd.h"

#include <cmath>
#include <cstdio>

#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

constexpr float kPi = static_cast<float>(M_PI);

// Positions are in a 1601 x 900 layout and are scaled when drawn; angles are in radians, 0 for the
// seats at the bottom edge.
struct SeatPlacement {
  float wheelX, wheelY, offsetX, offsetY, angle;
};
// The wheel and button point coincide at each seat's screen edge.
const SeatPlacement kSeats[6] = {
    {533, 0, -180, 130, kPi},    {1067, 0, -180, 130, kPi},  {1601, 450, -90, -180, -kPi / 2},
    {1067, 900, 180, -130, 0},   {533, 900, 180, -130, 0},   {0, 450, 90, 180, kPi / 2},
};

// Adds or takes off half a turn, whichever keeps an angle between -pi and pi in that range: pi / 2
// becomes -pi / 2.
float HalfTurn(float angle) { return angle > 0 ? angle - kPi : angle + kPi; }

}  // namespace

LotteryWnd::LotteryWnd(HGE* hge, hgeResourceCache& cache, LotteryHost& host) : hge_(hge), host_(host) {
  mask_ = cache.GetSprite("lottery_mask");
  arrow_ = cache.GetSprite("lottery_arrow");
  dish_ = cache.GetSprite("lottery_dish");
  for (int i = 0; i < 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "lottery_part%d", i);
    parts_[i] = cache.GetSprite(name);
  }
  if (hgeAnimation* draw = cache.GetAnimation("lottery_btn_draw")) button_ = std::make_unique<hgeButton>(*draw);
}

LotteryWnd::~LotteryWnd() = default;

void LotteryWnd::SetDepth(float z) {
  if (!hge_) return;
  if (button_) button_->SetDepth(z);
  for (hgeSprite* s : {mask_, arrow_, dish_})
    if (s) s->SetDepth(z);
}

// Showing the window ends a spin just as hiding it does, so it must not be called after StartDraw.
void LotteryWnd::SetVisible(bool visible) {
  hgeWnd::SetVisible(visible);
  spinning_ = false;
}

void LotteryWnd::Open(WORD seat, float seconds, bool own) {
  seat_ = seat;
  own_ = own;
  timeLeft_ = seconds;
  spinTime_ = 0;
  angle_ = 0;
  spinAngle_ = 0;
  target_ = 255;
  shown_ = 0;
  spinning_ = flashing_ = false;
  alpha_ = 0;
  flashUp_ = true;
  prize_ = 0;
  // A seat outside the table leaves the previous placement in force.
  if (seat < 6) {
    const SeatPlacement& p = kSeats[seat];
    centreX_ = p.wheelX;
    centreY_ = p.wheelY;
    baseAngle_ = p.angle;
    if (button_) button_->SetPlacement(p.wheelX, p.wheelY, p.offsetX, p.offsetY, p.angle);
  }
  if (button_) {
    button_->SetEnabled(own);
    button_->SetVisible(own);
  }
  order_ = {0, 1, 2, 3};
}

void LotteryWnd::StartDraw(BYTE part, std::int64_t prize) {
  prize_ = prize;
  // For a part above 3 the prize is noted but no spin starts, so the countdown from Open goes on.
  if (part > 3) return;
  spinning_ = true;
  if (button_) button_->SetVisible(false);
  shown_ = target_ = part;
}

bool LotteryWnd::Update(float seconds, bool active) {
  if (!IsVisible()) return false;
  // The countdown rests while the wheel spins and closes the window when it runs out.
  if (!spinning_ && timeLeft_ > 0) {
    timeLeft_ -= seconds;
    if (timeLeft_ <= 0) {
      SetVisible(false);
      return false;
    }
  }
  if (flashing_) {
    // The alpha moves by 5 on each call, whatever the time passed, so going from 0 to 255 takes 51
    // calls.
    if (flashUp_) {
      alpha_ = static_cast<BYTE>(alpha_ >= 250 ? 255 : alpha_ + 5);
      if (alpha_ == 255) flashUp_ = false;
    } else {
      alpha_ = static_cast<BYTE>(alpha_ <= 5 ? 0 : alpha_ - 5);
      if (alpha_ == 0) flashUp_ = true;
    }
  }
  float mx = 0, my = 0;
  bool held = false;
  float sx = 1, sy = 1;
  if (hge_) {
    hge_->Input_MousePosition(&mx, &my);
    held = hge_->Input_KeyHeld(HGEK_LBUTTON);
    const float W = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
    const float H = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT));
    sx = W / 1601.0f;
    sy = H / 900.0f;
    // Render mirrors the wheel in a flipped view, so the mouse is mirrored too before the button
    // tests it.
    if (host_.IsViewFlipped()) {
      mx = W - mx;
      my = H - my;
    }
  }
  const bool result = active && button_ ? button_->Update(seconds, mx, my, held, sx, sy) : false;
  if (button_ && button_->IsClicked()) {
    if (own_) host_.SendLotteryRequest();
  } else if (spinning_) {
    spinTime_ += seconds;
    const int part = target_ > 3 ? 0 : target_;
    // Parts 0, 1, 2 and 3 stop at 90, 0, 270 and 180 degrees. Four full turns, 1440 degrees, are
    // added in front.
    const int finalAngle = ((1 - part) * 90 + 360) % 360;
    const float total = 1440.0f + static_cast<float>(finalAngle);
    const float t = spinTime_ / 4.0f;
    if (t >= 1.0f) {
      angle_ = static_cast<float>(finalAngle);
      spinAngle_ = 0;
      spinning_ = false;
      flashing_ = true;
      // The stopped wheel stays for eight seconds, counted down by the same timer as before the
      // draw.
      timeLeft_ = 8.0f;
      if (prize_ > 0) {
        host_.ShowBingo(seat_, 25, prize_);
        // Another player's prize is theirs, not ours.
        if (own_) host_.AddLotteryScore(shown_, prize_);
      }
    } else {
      // The cubic curve starts fast and slows down: at half time m is 0.125, so seven eighths of
      // the way is done. For part 1 that is 1260 degrees, shown as 180.
      const float m = (1.0f - t) * (1.0f - t) * (1.0f - t);
      float a = (1.0f - m) * total;
      spinAngle_ = static_cast<int>(a);
      while (a >= 360.0f) a -= 360.0f;
      angle_ = a;
    }
  }
  return result;
}

bool LotteryWnd::Render(float sx, float sy, bool flipped) {
  if (!IsVisible()) return false;
  const float rad = angle_ * kPi / 180.0f;
  float x = centreX_ * sx, y = centreY_ * sy;
  float W = 1601.0f * sx, H = 900.0f * sy;
  if (hge_) {
    W = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
    H = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT));
  }
  if (flipped) {
    x = W - x;
    y = H - y;
  }
  auto turn = [&](float a) { return flipped ? HalfTurn(a) : a; };
  if (dish_) dish_->RenderTransformed(x, y, rad, sx, sy);
  // Part k is drawn k quarter turns on, less one. At its stopping angle the winning part's turns
  // cancel out, so it lies at the base angle like the arrow: part 0 gives 90 + 0 - 90 = 0.
  for (int k = 0; k < 4; ++k)
    if (hgeSprite* part = parts_[order_[k]])
      part->RenderTransformed(x, y, turn(rad + static_cast<float>(k) * kPi / 2 + baseAngle_ - kPi / 2), sx, sy);
  if (flashing_ && arrow_) {
    // The alpha fills the top byte over plain white, so the arrow fades without changing its
    // colours.
    arrow_->SetColor((static_cast<DWORD>(alpha_) << 24) | 0xFFFFFF);
    arrow_->RenderTransformed(x, y, turn(baseAngle_), sx, sy);
  }
  if (mask_) mask_->RenderTransformed(x, y, turn(baseAngle_), sx, sy);
  if (button_) button_->Render(sx, sy, flipped, W, H);
  return false;
}
