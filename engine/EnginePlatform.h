// What the engine core asks of the machine: the game window, its events as window
// messages, cursor, keyboard state, work area, power status and the shell. The SDL
// version drives a real window; tests hand the engine a fake that needs no display.
// Engine thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "HGE.h"

struct SDL_Window;

// One window message as the engine's window procedure takes it. A key message may carry
// the character the keyboard layout or input method typed (-1: none known).
struct EngineMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  int character = -1;
};

// The engine's window procedure, for messages posted to the window's handle.
using EngineWindowProc = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

// Keyboard toggles and modifiers, as the event flags want them.
struct EngineKeyboardState {
  bool shift = false, ctrl = false, alt = false;
  bool capsLock = false, scrollLock = false, numLock = false;
};

class EnginePlatform {
 public:
  virtual ~EnginePlatform() = default;

  // Window: client rectangle in screen coordinates; full screen or windowed; title; the
  // parent it is a child of (null for none). Messages posted to Handle() reach proc.
  virtual bool CreateGameWindow(const char* title, const RECT& client, bool fullScreen, HWND parent,
                                EngineWindowProc proc) = 0;
  virtual void DestroyGameWindow() = 0;
  virtual SDL_Window* Window() = 0;  // null when there is no real window
  virtual HWND Handle() = 0;          // a window of the window layer while the window exists
  virtual void SetTitle(const char* title) = 0;
  virtual void SetFullScreen(bool fullScreen, const RECT& client) = 0;
  virtual void SetMinimized(bool minimized) = 0;
  // A w x h picture of A8R8G8B8 texels, rows top first; null restores the default icon.
  virtual void SetIcon(int w, int h, const std::uint32_t* argb) = 0;

  // Moves the window's waiting events into messages; false when none waits.
  virtual bool PeekMessage(EngineMessage& out) = 0;
  virtual void PostMessage(const EngineMessage& message) = 0;

  virtual RECT WorkArea() = 0;      // of the display under the cursor
  virtual RECT FrameSize() = 0;     // growth of the client rectangle in windowed style
  virtual POINT CursorClient() = 0; // cursor in client coordinates
  virtual bool CursorOverWindow() = 0;
  virtual void WarpMouse(int x, int y) = 0;  // client coordinates
  virtual void CaptureMouse(bool on) = 0;
  virtual void ShowCursor(bool show) = 0;
  virtual bool KeyHeld(int vk) = 0;
  virtual EngineKeyboardState KeyboardState() = 0;
  // The character of a key event that brought none of its own: control characters
  // (backspace, tab, enter, escape), 0 for others.
  virtual int TranslateKey(int vk, int scanCode, const EngineKeyboardState& state) = 0;

  // -1 mains, 0-100 battery percent, -2 unknown.
  virtual int PowerStatus() = 0;
  virtual bool OpenUrl(const char* url) = 0;
  virtual std::string SystemDescription() = 0;  // "major.minor.build"
  virtual void MemoryKb(DWORD& total, DWORD& available) = 0;
};
