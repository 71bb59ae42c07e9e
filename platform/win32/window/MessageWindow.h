// Base of an object that owns one hidden window, as a framework window class would:
// the window's messages reach the object's WindowProc on the thread that created it.
#pragma once

#include <atomic>

#include "window.h"

namespace win32 {

// Threads: Create, DestroyWindow, SendMessage, SetTimer and KillTimer on the window's
// thread; PostMessage and GetSafeHwnd from any thread.
class MessageWindow {
 public:
  MessageWindow() = default;
  // Destroys a window that still exists. On another thread the window is only cut off
  // from the object (no WM_DESTROY reaches it) and dropped.
  virtual ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // A hidden window on the calling thread: a child of `parent` (the desktop when null)
  // with the control identifier. False when it exists already or creation fails.
  bool CreateMessageWindow(HWND parent = nullptr, UINT controlId = 0, LPCWSTR className = nullptr,
                           LPCWSTR windowName = nullptr);
  bool DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd.load(); }
  bool HasWindow() const { return IsWindow(m_hWnd.load()) != FALSE; }

  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
  BOOL KillTimer(UINT_PTR id);

 protected:
  // Every message of the window; the default hands it to DefWindowProcW.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The window is gone (after WM_NCDESTROY); the object may delete itself here.
  virtual void PostNcDestroy() {}

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  std::atomic<HWND> m_hWnd{nullptr};
};

}  // namespace win32
