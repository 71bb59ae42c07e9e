/*
 * Hover and press flags set by the container's input calls choose the animation frame that Render
 * shows.
 */
#include "guiButton.h"

namespace gui {

Button::Button(int _id, hgeAnimation* animation, float _x, float _y) : anim(animation), x(_x), y(_y) {
  id = _id;
  const float w = animation ? animation->GetWidth() : 0.0f, h = animation ? animation->GetHeight() : 0.0f;
  const float sw = static_cast<float>(hge->State_GetValue(HGE_SCREENWIDTH));
  const float sh = static_cast<float>(hge->State_GetValue(HGE_SCREENHEIGHT));
  // Scales the layout rectangle to the window: in a 640 pixel wide window, x = 100 becomes 50.
  rect.Set(x * sw / kLayoutWidth, y * sh / kLayoutHeight, (x + w) * sw / kLayoutWidth, (y + h) * sh / kLayoutHeight);
}

void Button::Render() {
  if (!bVisible || !anim) return;
  const int frame = !bEnabled ? 3 : bPressed ? 2 : bHover ? 1 : 0;
  anim->SetFrame(frame);
  anim->Render(x, y);
}

void Button::OnHover(bool inside) {
  bHover = inside;
  // Leaving the button also drops the pressed look, without waiting for the release.
  if (!inside) bPressed = false;
}

bool Button::OnLeftButton(bool down) {
  if (!down) {
    bPressed = false;
    return false;
  }
  if (!bEnabled || !bVisible) return false;
  bPressed = bHover;
  return true;
}

}  // namespace gui
