// The HUD buttons' frames and clicks: hover first, then the press counts once; the auto
// fire place shows one of its two buttons.
#include <gtest/gtest.h>

#include "HudButtons.h"

namespace {

TEST(HudButtons, HoverThenPressClicksOnce) {
  HudButtons hud;
  hud.LoadResources(nullptr);  // 64 x 64 round (520, 863) and (625, 863)
  struct Step {
    float x, y;
    bool held, autoFire;
    int allInFrame, autoFrame, cancelFrame;
    bool allIn, on, off;
  } steps[] = {
      {520, 863, true, false, 0, 0, 0, false, false, false},   // pressed before hovering: nothing
      {520, 863, false, false, 1, 0, 0, false, false, false},  // hovered
      {520, 863, true, false, 2, 0, 0, true, false, false},    // the press clicks
      {520, 863, true, false, 2, 0, 0, false, false, false},   // held on: no second click
      {520, 863, false, false, 1, 0, 0, false, false, false},
      {552, 863, false, false, 0, 0, 0, false, false, false},  // on the right edge: outside
      {625, 863, false, false, 0, 1, 0, false, false, false},
      {625, 863, true, false, 0, 2, 0, false, true, false},    // auto fire on
      {625, 863, false, true, 0, 2, 1, false, false, false},   // now the cancel button is there
      {625, 863, true, true, 0, 2, 2, false, false, true},
      {625, 500, false, false, 0, 0, 0, false, false, false},
  };
  int n = 0;
  for (const Step& s : steps) {
    const HudClicks c = hud.Update(s.x * 2, s.y * 2, s.held, s.autoFire, 2, 2);
    EXPECT_EQ(hud.Frame(HudButtons::kAllIn), s.allInFrame) << n;
    if (s.x != 625 || s.y != 500) {
      EXPECT_EQ(hud.Frame(s.autoFire ? HudButtons::kCancelAuto : HudButtons::kAutoFire),
                s.autoFire ? s.cancelFrame : s.autoFrame)
          << n;
    }
    EXPECT_EQ(c.allIn, s.allIn) << n;
    EXPECT_EQ(c.autoFireOn, s.on) << n;
    EXPECT_EQ(c.autoFireOff, s.off) << n;
    ++n;
  }
  EXPECT_TRUE(HudButtons::Active(HudButtons::kAllIn, true));
  EXPECT_FALSE(HudButtons::Active(HudButtons::kAutoFire, true));
  EXPECT_FALSE(HudButtons::Active(HudButtons::kCancelAuto, false));
}

}  // namespace
