// The frame's standard window: a captioned top-level window (global module 10)
// with the game view filling it; before it closes the engine may have the
// user confirm (GetQuitConfirmText). Its options command (IDM_DROVEN_OPTION) asks
// the engine to show the game's options; Ctrl+O, pressed anywhere in the window,
// posts that command before the focused control sees the key.
#pragma once

#include "CFrameWnd.h"
#include "DrovenInterfaces.h"

inline constexpr UINT IDM_DROVEN_OPTION = 102;

class CDrovenFrameWnd : public CFrameWnd {
 public:
  CDrovenFrameWnd();
  ~CDrovenFrameWnd() override;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  class Module;
  Module* m_pModule;
  IDrovenView* m_pView = nullptr;
};
