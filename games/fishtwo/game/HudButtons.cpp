/*
 * Turns the mouse state into clicks and draws the buttons. The frame in frames_ is also the click
 * state: Update moves it on and Render shows it. Both ask Active, so the hidden one of the auto
 * fire pair is not drawn and keeps its frame.
 */
#include "HudButtons.h"

#include "FishDraw.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

namespace {
// Names and x places are indexed by Button, so the three orders must agree.
const char* const kNames[3] = {"btn_all_in", "btn_auto_fire", "btn_cancel_auto"};
constexpr float kX[3] = {520, 625, 625};
constexpr float kY = 863;
}  // namespace

void HudButtons::LoadResources(hgeResourceCache* cache) {
  for (int i = 0; i < 3; ++i) buttons_[i] = cache ? cache->GetAnimation(kNames[i]) : nullptr;
  frames_ = {};
}

// The edges are outside: at factors 1, a 64 wide all in button takes x between 488 and 552.
bool HudButtons::Inside(Button b, float x, float y, float sx, float sy) const {
  const float w = buttons_[b] ? buttons_[b]->GetWidth() : 64, h = buttons_[b] ? buttons_[b]->GetHeight() : 64;
  return x > (kX[b] - w / 2) * sx && x < (kX[b] + w / 2) * sx && y > (kY - h / 2) * sy && y < (kY + h / 2) * sy;
}

HudClicks HudButtons::Update(float mouseX, float mouseY, bool leftHeld, bool autoFire, float sx, float sy) {
  HudClicks clicks;
  for (int i = 0; i < 3; ++i) {
    const Button b = static_cast<Button>(i);
    if (!Active(b, autoFire)) continue;
    bool clicked = false;
    if (!Inside(b, mouseX, mouseY, sx, sy)) {
      frames_[i] = 0;
    } else if (frames_[i] == 1) {
      if (leftHeld) {
        frames_[i] = 2;
        clicked = true;
      }
    } else if (!leftHeld) {
      frames_[i] = 1;
    }
    if (!clicked) continue;
    if (b == kAllIn) clicks.allIn = true;
    if (b == kAutoFire) clicks.autoFireOn = true;
    if (b == kCancelAuto) clicks.autoFireOff = true;
  }
  return clicks;
}

void HudButtons::Render(bool autoFire, float sx, float sy) {
  for (int i = 0; i < 3; ++i) {
    if (!Active(static_cast<Button>(i), autoFire) || buttons_[i] == nullptr) continue;
    buttons_[i]->SetFrame(frames_[i]);
    RenderIfPlaying(buttons_[i], kX[i] * sx, kY * sy, 0, sx, sy);
  }
}
