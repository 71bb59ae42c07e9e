// Fish game two's help window: the shared help window whose tab row ends 390 design
// pixels to the right of its origin. Main thread only.
#pragma once

#include "HelpWindow.h"

class CHelpWindow : public HelpWindow {
 public:
  explicit CHelpWindow(HGE* hge) : HelpWindow(hge, 390) {}
};
