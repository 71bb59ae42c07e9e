// The administrator control window a plug-in library may give the shark game:
// the library exports CreateClientControl (view's window) -> IClientControl. The
// window sends its 12-byte requests to the engine window as IDM_ADMIN_REQUEST with
// wParam pointing at them. Threads: the user-interface thread.
#pragma once

#include "types.h"

class CWnd;

class IClientControl {
 public:
  virtual void Release() = 0;                      // closes the window and frees it
  virtual void OnAdminResult(const BYTE data[12]) = 0;
  virtual void OnShown() = 0;                      // the window was just shown
  virtual void OnBetStart() = 0;
  virtual void OnPlaceBet(BYTE area, SCORE amount) = 0;
  virtual void OnBankerChange(BYTE value) = 0;
  virtual bool IsShown() const = 0;
  virtual void Show(bool show) = 0;

 protected:
  ~IClientControl() = default;
};

using CreateClientControlFn = IClientControl* (*)(CWnd* view);
inline constexpr const char* kClientControlLibrary = "Ternholm";
inline constexpr const char* kClientControlFactory = "CreateClientControl";
