// A top-level window of the dialog layer. Without WS_CAPTION it has no system
// frame. It gets WM_CREATE while Create runs, WM_SIZE, the left-button and
// mouse-move messages, WM_NCHITTEST before a press (HTCAPTION there, or a posted
// WM_NCLBUTTONDOWN with HTCAPTION, starts moving the window), WM_SETTEXT and
// WM_CLOSE. Closing the application's main window ends its loop. ShowWindow
// takes SW_MINIMIZE and SW_RESTORE too.
// Threads: the user-interface thread (see CWnd).
#pragma once

#include <string>

#include "CWnd.h"
#include "FrameMessages.h"

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // rect: position and size; an empty rectangle leaves Qt's default. FALSE when
  // WM_CREATE answers -1 (the window is destroyed again).
  BOOL Create(const WCHAR* className, const WCHAR* title, DWORD style, const RECT& rect, CWnd* parent = nullptr);

  // The application's main window: closing it quits the loop.
  static void SetMainWnd(CFrameWnd* wnd);
  static CFrameWnd* GetMainWnd();

  DWORD GetStyle() const { return m_dwStyle; }
  DWORD GetExStyle() const { return m_dwExStyle; }
  BOOL ModifyStyle(DWORD remove, DWORD add);
  BOOL ModifyStyleEx(DWORD remove, DWORD add);
  BOOL IsIconic() const;
  // Raises and activates the window.
  void BringToFront();

 protected:
  // WM_CLOSE hides the window (and ends the loop for the main window);
  // WM_NCHITTEST answers HTCLIENT; WM_NCLBUTTONDOWN with HTCAPTION starts a move.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class FrameWidget;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
};
