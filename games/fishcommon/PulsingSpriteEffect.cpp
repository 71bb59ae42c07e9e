/*
 * Advances a sprite's alpha and scale over time and draws it with the result. Update must run
 * before Render, as it writes the alpha into the sprite's own colour, which anything else drawing
 * that sprite would share. The sprite is not deleted here and may be null.
 */
#include "PulsingSpriteEffect.h"

#include "HGE.h"
#include "hgeSprite.h"

namespace {
// t reduced into -period..period.
float Wave(float t, float period) {
  while (t > period) t -= period;
  while (t < -period) t += period;
  return t;
}

// Rises from lo to hi in the first half of the period and falls back in the second. With period 2,
// lo 0.2 and hi 1, both 0.5 and 1.5 give 0.6.
float Triangle(float t, float start, float lo, float hi, float period) {
  const float p = Wave(t + start, period);
  if (p < period / 2) return lo + (2 * p / period) * (hi - lo);
  return lo + (2 * (period - p) / period) * (hi - lo);
}
}  // namespace

PulsingSpriteEffect::PulsingSpriteEffect(hgeSprite* sprite, float duration, float x, float y, float alphaStart,
                                         float alphaMin, float alphaMax, float alphaPeriod, float scaleStart,
                                         float scaleMin, float scaleMax, float scalePeriod)
    : sprite_(sprite),
      duration_(duration),
      x_(x),
      y_(y),
      alphaStart_(alphaStart),
      alphaMin_(alphaMin),
      alphaMax_(alphaMax),
      alphaPeriod_(alphaPeriod),
      scaleStart_(scaleStart),
      scaleMin_(scaleMin),
      scaleMax_(scaleMax),
      scalePeriod_(scalePeriod),
      alpha_(alphaStart),
      scale_(scaleStart) {
  if (sprite_) sprite_->SetDepth(0.5f);
}

bool PulsingSpriteEffect::Update(float dt) {
  elapsed_ += dt;
  // A duration of 0 or less never ends the effect.
  if (duration_ > 0 && elapsed_ >= duration_) ended_ = true;
  // Alpha is lowered only while it exceeds the step, so this subtraction cannot take it below
  // zero.
  if (duration_ - elapsed_ < 0.5f && alphaPeriod_ > 0 && alpha_ > 2 * dt / alphaPeriod_)
    alpha_ -= 2 * dt / alphaPeriod_;
  else if (alphaPeriod_ < 0.000001f)
    alpha_ = alphaStart_;
  else if (alpha_ < alphaMin_)
    alpha_ += 2 * dt / alphaPeriod_;
  else
    alpha_ = Triangle(elapsed_, alphaStart_, alphaMin_, alphaMax_, alphaPeriod_);
  if (sprite_) sprite_->SetColor((static_cast<DWORD>(alpha_ * 255) << 24) | 0xFFFFFF);
  // A period near zero holds the start value and keeps the divisions below away from zero.
  if (scalePeriod_ < 0.000001f)
    scale_ = scaleStart_;
  else if (scale_ < scaleMin_)
    scale_ += 2 * dt / scalePeriod_;
  else
    scale_ = Triangle(elapsed_, scaleStart_, scaleMin_, scaleMax_, scalePeriod_);
  return !ended_;
}

void PulsingSpriteEffect::Render(float sx, float sy) {
  if (!ended_ && sprite_) sprite_->RenderTransformed(x_, y_, 0, sx * scale_, sy * scale_);
}
