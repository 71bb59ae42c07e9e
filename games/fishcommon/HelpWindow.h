// The help window: a background with three tabs (fish, operation, game), each showing
// its page, a close button and a close tip. Drawn from sprites; handles the mouse while
// it draws. Main thread only.
#pragma once

#include <array>

#include "HGE.h"

class hgeResourceCache;
class hgeSprite;

class HelpWindow {
 public:
  // The tab row reaches tabRowWidth design pixels to the right of the window's origin.
  explicit HelpWindow(HGE* hge, float tabRowWidth = 505) : hge_(hge), tabRowWidth_(tabRowWidth) {}

  // False at the first sprite that is missing.
  bool LoadResources(hgeResourceCache& cache);
  void UpdateFrames();
  void Render(float sx, float sy);
  bool IsShown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }
  int TabState(int i) const { return tabs_[i]; }
  int CloseState() const { return close_; }
  // The page drawn: 0 fish, 1 operation, 2 game; -1 none.
  int Page() const;

 private:
  enum { kBg, kTabFish, kTabOperation, kTabGame, kClose, kPageFish, kPageOperation, kPageGame, kTip, kCount };
  HGE* hge_;
  float tabRowWidth_;
  bool shown_ = true;
  std::array<hgeSprite*, kCount> sprites_{};
  std::array<int, 3> tabs_{0, 3, 0};  // the operation page shows first
  int close_ = 0;
};
