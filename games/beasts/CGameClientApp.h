// The beasts game's application: the frame's start-up with the game's own
// borderless frame window.
#pragma once

#include "CDrovenApp.h"

class CDrovenWindow;

class CGameClientApp : public CDrovenApp {
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;
  CFrameWnd* CreateFrameWindow() override;
  // Null unless the word reads 6.0.x.0 with x at least 1.
  CDrovenEngine* CreateEngineInstance(DWORD frameVersion) override;
  CDrovenWindow* GetFrameWindow() const { return m_pDrovenWindow; }
  CDrovenEngine* GetEngine() const { return m_pDrovenEngine; }

 private:
  void ReleaseAll();

  CDrovenWindow* m_pDrovenWindow = nullptr;
  CDrovenEngine* m_pDrovenEngine = nullptr;
};
