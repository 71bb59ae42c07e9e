// The engine's window on SDL2: creates an OpenGL-capable window with its handle in the
// window layer, turns SDL events into the window messages of the engine's window
// procedure (typed characters from SDL's text input), and answers the cursor, keyboard,
// work-area, power and shell questions. Engine thread only.
#pragma once

#include <deque>
#include <vector>

#include "EnginePlatform.h"
#include "EngineWindowHandle.h"

struct SDL_KeyboardEvent;

class SdlPlatform final : public EnginePlatform {
 public:
  SdlPlatform() = default;
  ~SdlPlatform() override;

  bool CreateGameWindow(const char* title, const RECT& client, bool fullScreen, HWND parent,
                        EngineWindowProc proc) override;
  void DestroyGameWindow() override;
  SDL_Window* Window() override { return window_; }
  HWND Handle() override;
  void SetTitle(const char* title) override;
  void SetFullScreen(bool fullScreen, const RECT& client) override;
  void SetMinimized(bool minimized) override;
  void SetIcon(int w, int h, const std::uint32_t* argb) override;

  bool PeekMessage(EngineMessage& out) override;
  void PostMessage(const EngineMessage& message) override { posted_.push_back(message); }

  RECT WorkArea() override;
  RECT FrameSize() override;
  POINT CursorClient() override;
  bool CursorOverWindow() override;
  void WarpMouse(int x, int y) override;
  void CaptureMouse(bool on) override;
  void ShowCursor(bool show) override;
  bool KeyHeld(int vk) override;
  EngineKeyboardState KeyboardState() override;
  int TranslateKey(int vk, int scanCode, const EngineKeyboardState& state) override;

  int PowerStatus() override;
  bool OpenUrl(const char* url) override;
  std::string SystemDescription() override;
  void MemoryKb(DWORD& total, DWORD& available) override;

  // Virtual-key code of an SDL scancode, 0 for none.
  static int VirtualKey(int scancode);

 private:
  void Translate();
  bool EnsureVideo();
  void KeyMessage(const SDL_KeyboardEvent& key, int character);
  void TextMessages(const char* utf8, size_t from);

  SDL_Window* window_ = nullptr;
  EngineWindowHandle handle_;
  int keyCharacter_[256] = {};  // what each held key typed, for its key-up
  bool videoStarted_ = false;
  std::deque<EngineMessage> posted_;
  bool heldVk_[256] = {};
};
