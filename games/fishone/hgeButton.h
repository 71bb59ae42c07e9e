// An image button on an animation strip: frame 0 normal, 1 hover, 2 pressed, 3 disabled.
// A press released over it is a click, read once by its owner. Main thread only.
#pragma once

#include "hgeAnimation.h"

class hgeButton : public hgeAnimation {
 public:
  hgeButton(HTEXTURE tex, int frames, float fps, float x, float y, float w, float h);
  explicit hgeButton(const hgeAnimation& animation);
  virtual ~hgeButton() = default;

  // Mouse in window pixels; `sx`, `sy` the window's scale of the design screen.
  // True while the mouse is over the button.
  virtual bool Update(float seconds, float mouseX, float mouseY, bool down, float sx = 1.0f, float sy = 1.0f);
  virtual void Click() {
    clicked_ = true;
    pressed_ = false;
  }
  // `screenW`, `screenH`: the window, for the flipped view's mirror.
  void Render(float sx, float sy, bool flipped, float screenW = 1601.0f, float screenH = 900.0f);
  static bool HitTest(float x, float y, float mouseX, float mouseY, float hotX, float hotY, float width,
                      float height, float angle);

  void SetEnabled(bool enabled) {
    enabled_ = enabled;
    SetFrame(enabled ? 0 : 3);
  }
  bool IsEnabled() const { return enabled_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsVisible() const { return visible_; }
  void SetPlacement(float x, float y, float offsetX, float offsetY, float angle) {
    x_ = x;
    y_ = y;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    angle_ = angle;
  }
  bool IsClicked() {
    const bool clicked = clicked_;
    clicked_ = false;
    return clicked;
  }
  float GetAngle() const { return angle_; }

 private:
  float x_ = 0, y_ = 0, offsetX_ = 0, offsetY_ = 0;
  bool visible_ = true, enabled_ = true, clicked_ = false, pressed_ = false;
  float angle_ = 0;
};
