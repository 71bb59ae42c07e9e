// The three buttons along the bottom edge: all in, auto fire and its cancel (one place,
// shown by the auto fire state). Frames 0 normal, 1 hovered, 2 pressed; a press counts
// only on a button that was hovered with the button up. Main thread.
#pragma once

#include <array>

class hgeAnimation;
class hgeResourceCache;

struct HudClicks {
  bool allIn = false, autoFireOn = false, autoFireOff = false;
};

class HudButtons {
 public:
  enum Button { kAllIn, kAutoFire, kCancelAuto };
  // Without a cache (tests) the buttons are 64 x 64.
  void LoadResources(hgeResourceCache* cache);
  // Mouse in window pixels; sx, sy the window's factors to the design screen.
  HudClicks Update(float mouseX, float mouseY, bool leftHeld, bool autoFire, float sx, float sy);
  void Render(bool autoFire, float sx, float sy);
  int Frame(Button b) const { return frames_[b]; }
  static bool Active(Button b, bool autoFire) { return b == kAllIn || (b == kAutoFire) != autoFire; }

 private:
  bool Inside(Button b, float x, float y, float sx, float sy) const;
  std::array<hgeAnimation*, 3> buttons_{};
  std::array<int, 3> frames_{};
};
