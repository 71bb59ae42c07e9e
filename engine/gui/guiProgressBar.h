// A bar over a background: the bar sprite shows the share (value - min) / (max - min)
// of its texture's width, min 0 and max 1. Static: it never takes the focus. The
// background (a sprite or an animation) and the bar are not owned. Engine thread only.
#pragma once

#include "hgeAnimation.h"
#include "hgeGUIObject.h"

namespace gui {

class ProgressBar : public hgeGUIObject {
 public:
  ProgressBar(int id, hgeSprite* background, hgeSprite* bar, float x, float y);

  void Render() override;
  void SetProgress(float value) { fValue = value; }
  float GetProgress() const { return fValue; }

 private:
  hgeSprite* background;
  hgeSprite* bar;
  float fMin = 0.0f, fMax = 1.0f, fValue = 0.0f;
};

}  // namespace gui
