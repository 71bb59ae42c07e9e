/*
 * Turns the mouse state into a button's frame and a stored click. Update tests the mouse in design
 * coordinates and sets the click when the button is released over it; the click then waits until
 * IsClicked takes it. A disabled button is left alone by Update and so keeps the frame that
 * SetEnabled gave it.
 */
#include "hgeButton.h"

#include <cmath>

hgeButton::hgeButton(HTEXTURE tex, int frames, float fps, float x, float y, float w, float h)
    : hgeAnimation(tex, frames, fps, x, y, w, h) {}

hgeButton::hgeButton(const hgeAnimation& animation) : hgeAnimation(animation) {}

bool hgeButton::HitTest(float x, float y, float mouseX, float mouseY, float hotX, float hotY, float width,
                        float height, float angle) {
  float left = x - hotX, top = y - hotY, w = width, h = height;
  if (angle > -static_cast<float>(M_PI) && angle < static_cast<float>(M_PI) && angle != 0.0f) {
    // Turned by a quarter: the rectangle lies on its side.
    left = x - hotY;
    // The hot spot's parts swap along with the sides: position (100, 50), hot spot (40, 10) and
    // size 80 x 20 give left 90, top 10, width 20 and height 80.
    top = y - hotX;
    w = height;
    h = width;
  }
  return left < mouseX && mouseX < left + w && top < mouseY && mouseY < top + h;
}

bool hgeButton::Update(float, float mouseX, float mouseY, bool down, float sx, float sy) {
  if (!enabled_ || !visible_) return false;
  float hotX = 0, hotY = 0;
  GetAnchor(&hotX, &hotY);
  if (!HitTest(x_ + offsetX_, y_ + offsetY_, mouseX / sx, mouseY / sy, hotX, hotY, GetWidth(), GetHeight(), angle_)) {
    SetFrame(0);
    // Leaving the button forgets the press, so a release elsewhere is no click.
    pressed_ = false;
    return false;
  }
  if (down) {
    pressed_ = true;
    SetFrame(2);
  } else {
    if (GetFrame() != 1) SetFrame(1);
    if (pressed_) {
      clicked_ = true;
      pressed_ = false;
    }
  }
  return true;
}

void hgeButton::Render(float sx, float sy, bool flipped, float screenW, float screenH) {
  if (!visible_) return;
  float x = (x_ + offsetX_) * sx, y = (y_ + offsetY_) * sy, angle = angle_;
  if (flipped) {
    x = screenW - x;
    y = screenH - y;
    // Half a turn, added or subtracted so that the angle stays within -pi to pi: pi/2 becomes
    // -pi/2, and 0 becomes pi.
    angle += angle > 0 ? -static_cast<float>(M_PI) : static_cast<float>(M_PI);
  }
  RenderTransformed(x, y, angle, sx, sy);
}
