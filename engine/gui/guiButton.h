// A push button drawn from an animation's frames: 0 normal, 1 hovered, 2 pressed,
// 3 disabled. It fires on press. Its drawing position is logical (a 1280 x 927 screen),
// its hit rectangle in window pixels. The animation is not owned. Engine thread only.
#pragma once

#include "hgeAnimation.h"
#include "hgeGUIObject.h"

namespace gui {

class Button : public hgeGUIObject {
 public:
  // The logical screen the button positions are given for.
  static constexpr float kLayoutWidth = 1280.0f, kLayoutHeight = 927.0f;

  Button(int id, hgeAnimation* animation, float x, float y);

  void Render() override;
  void OnHover(bool inside) override;
  bool OnLeftButton(bool down) override;

  bool IsPressed() const { return bPressed; }
  bool IsHovered() const { return bHover; }

 private:
  hgeAnimation* anim;
  bool bHover = false, bPressed = false;
  float x, y;
};

}  // namespace gui
