// The engine window's handle in the window layer: a window whose procedure forwards to
// the engine's window procedure, so messages posted to it from any thread arrive in the
// engine's frame loop, and IsWindow / GetParent know it. Made and destroyed on the
// engine thread, which must pump its messages.
#pragma once

#include <functional>

#include "window.h"

class EngineWindowHandle {
 public:
  using Procedure = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

  EngineWindowHandle() = default;
  EngineWindowHandle(const EngineWindowHandle&) = delete;
  EngineWindowHandle& operator=(const EngineWindowHandle&) = delete;
  ~EngineWindowHandle() { Destroy(); }

  // A child of parent when one is given (it must be a live window). False on failure.
  bool Create(const char* title, HWND parent, Procedure procedure);
  void Destroy();
  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  Procedure procedure_;
};
