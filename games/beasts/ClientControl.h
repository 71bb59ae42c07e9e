// What crosses between the game and the administrator control library
// "SkellanClientControl": the C factory and the window's operations. The
// library sends its 12-byte requests to the engine window as message 2024
// (WPARAM = pointer to the record). Threads: the user-interface thread.
#pragma once

#include "types.h"
#include "window.h"

inline constexpr UINT IDM_ADMIN_COMMDN = 2024;

class IClientControl {
 public:
  virtual void Release() = 0;
  // The window's own: shown or hidden.
  virtual void ShowControl(bool show) = 0;
  virtual bool IsControlVisible() = 0;
  // The five operations the game calls.
  virtual bool OnAnswer(const void* record) = 0;  // 12 bytes
  virtual bool MayShow() = 0;
  virtual void OnGameStart() = 0;
  virtual void OnBankerChange(INT value) = 0;
  virtual void OnPlaceBet(BYTE area, LONGLONG score) = 0;

 protected:
  ~IClientControl() = default;
};

// Exported by the library as "CreateClientControl"; the engine window receives
// the requests. Null when no window could be made.
extern "C" {
typedef IClientControl* (*CreateClientControlFn)(HWND engineWindow);
}
