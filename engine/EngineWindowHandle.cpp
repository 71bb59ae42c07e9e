/*
 * Opens and closes a window whose messages go to a callback kept in the object: Route finds the
 * object through the window's user data and uses the default procedure until Create has stored the
 * callback.
 */
#include "EngineWindowHandle.h"

#include "text.h"

bool EngineWindowHandle::Create(const char* title, HWND parent, Procedure procedure) {
  Destroy();
  if (parent && !IsWindow(parent)) return false;
  const std::u16string name = win32::GbkToUtf16(title ? title : "");
  hwnd_ = win32::CreateProcedureWindow(&Route, reinterpret_cast<LONG_PTR>(this), u"HGE__WNDCLASS", name.c_str(),
                                       parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE, parent, 0);
  if (!hwnd_) return false;
  // Messages reach the engine only once the window is whole.
  procedure_ = std::move(procedure);
  return true;
}

void EngineWindowHandle::Destroy() {
  // Cleared before DestroyWindow, so messages sent during the teardown go to the default
  // procedure.
  procedure_ = nullptr;
  if (hwnd_) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

LRESULT EngineWindowHandle::Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<EngineWindowHandle*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->procedure_) return self->procedure_(message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
