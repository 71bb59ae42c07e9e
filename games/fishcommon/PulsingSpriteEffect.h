// A sprite shown for a while whose alpha and scale fade in and then pulse between two
// values, fading out in its last half second. Main thread only.
#pragma once

class hgeSprite;

class PulsingSpriteEffect {
 public:
  PulsingSpriteEffect(hgeSprite* sprite, float duration, float x, float y, float alphaStart, float alphaMin,
                      float alphaMax, float alphaPeriod, float scaleStart, float scaleMin, float scaleMax,
                      float scalePeriod);
  // False once the effect has ended.
  bool Update(float dt);
  void Render(float sx, float sy);
  float Alpha() const { return alpha_; }
  float Scale() const { return scale_; }

 private:
  hgeSprite* sprite_;
  float duration_, x_, y_;
  float alphaStart_, alphaMin_, alphaMax_, alphaPeriod_;
  float scaleStart_, scaleMin_, scaleMax_, scalePeriod_;
  float elapsed_ = 0, alpha_, scale_;
  bool ended_ = false;
};

