/*
 * Ties a C++ object to a window whose messages arrive at a static procedure. CreateMessageWindow
 * passes the object's address along, Procedure reads it back from GWLP_USERDATA and calls the
 * virtual WindowProc, and clearing that slot is what cuts the two apart. Procedure sets m_hWnd on
 * WM_NCCREATE and clears it on WM_NCDESTROY; the message and timer wrappers treat null as no
 * window.
 */
#include "MessageWindow.h"

namespace win32 {

MessageWindow::~MessageWindow() {
  HWND hwnd = m_hWnd.exchange(nullptr);
  if (hwnd == nullptr || !IsWindow(hwnd)) return;
  // Clearing the slot first keeps messages sent during destruction away from WindowProc, whose
  // derived part is already gone. PostNcDestroy does not run on this path either.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
    ::DestroyWindow(hwnd);
  } else {
    // Not this thread's window: leave it without an object; its thread drops it on exit.
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  }
}

bool MessageWindow::CreateMessageWindow(HWND parent, UINT controlId, LPCWSTR className, LPCWSTR windowName) {
  if (HasWindow()) return false;
  HWND hwnd = CreateProcedureWindow(&MessageWindow::Procedure, reinterpret_cast<LONG_PTR>(this),
                                    className ? className : u"HalvikMessageWindow", windowName, WS_CHILD,
                                    parent ? parent : GetDesktopWindow(), controlId);
  return hwnd != nullptr;
}

bool MessageWindow::DestroyWindow() {
  HWND hwnd = m_hWnd.load();
  return hwnd != nullptr && ::DestroyWindow(hwnd) != FALSE;
}

BOOL MessageWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = m_hWnd.load();
  if (hwnd == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostMessageW(hwnd, message, wParam, lParam);
}

LRESULT MessageWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = m_hWnd.load();
  return hwnd ? SendMessageW(hwnd, message, wParam, lParam) : 0;
}

UINT_PTR MessageWindow::SetTimer(UINT_PTR id, UINT elapse) {
  HWND hwnd = m_hWnd.load();
  return hwnd ? ::SetTimer(hwnd, id, elapse, nullptr) : 0;
}

BOOL MessageWindow::KillTimer(UINT_PTR id) {
  HWND hwnd = m_hWnd.load();
  return hwnd ? ::KillTimer(hwnd, id) : FALSE;
}

LRESULT MessageWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hWnd.load(), message, wParam, lParam);
}

LRESULT MessageWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCCREATE) self->m_hWnd = hwnd;
  if (message == WM_NCDESTROY) {
    // WindowProc runs while m_hWnd is still set, because the default version passes it on. The
    // result is kept in a local, since the object may no longer exist after PostNcDestroy.
    LRESULT result = self->WindowProc(message, wParam, lParam);
    self->m_hWnd = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->PostNcDestroy();  // last use of the object
    return result;
  }
  return self->WindowProc(message, wParam, lParam);
}

}  // namespace win32
