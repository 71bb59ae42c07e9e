// Wendle's application: the frame's standard start-up with the gomoku engine. One global
// object. UI thread only.
#pragma once

#include "CDrovenApp.h"

class CGameClientApp : public CDrovenApp {
 public:
  // An engine for frame versions 6.0.x.0 with x at least 1.
  CDrovenEngine* CreateEngineInstance(DWORD frameVersion) override;
};
