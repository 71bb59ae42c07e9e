// The shark game's application: the frame's standard start-up with this game's engine.
#pragma once

#include "CDrovenApp.h"

class CGameClientApp : public CDrovenApp {
 public:
  BOOL InitInstance() override;
  // An engine only for frame versions 6.0.x.0 with x at least 1.
  CDrovenEngine* CreateEngineInstance(DWORD frameVersion) override;
  // The view's design screen, whole: its ring and buttons stand at fixed places on it.
  SIZE GetFrameSize() const override;
};
