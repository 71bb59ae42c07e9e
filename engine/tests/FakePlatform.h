// A machine without a display for engine tests: tests push window messages, set the work
// area, cursor, keyboard and power status, and read what the engine asked for.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "EngineMessages.h"
#include "EnginePlatform.h"
#include "EngineWindowHandle.h"

// Stands in for the window system with plain fields: tests set what the engine will be told and
// read back what it asked for. Messages pushed by tests and posted by the engine share one queue
// and come out in the order they went in. Creating a window goes through a real EngineWindowHandle
// with the engine's window procedure, and Handle() gives that handle out only between a successful
// create and the destroy.
class FakePlatform final : public EnginePlatform {
 public:
  bool CreateGameWindow(const char* title, const RECT& client, bool fullScreen, HWND parent,
                        EngineWindowProc proc) override {
    // failCreate is tested first, so a forced failure never touches the handle. On failure the
    // created fields keep their earlier values.
    if (failCreate || !handle.Create(title, parent, std::move(proc))) return false;
    created = true;
    createdTitle = title ? title : "";
    createdClient = client;
    createdFullScreen = fullScreen;
    return true;
  }
  void DestroyGameWindow() override {
    handle.Destroy();
    created = false;
  }
  SDL_Window* Window() override { return nullptr; }
  HWND Handle() override { return created ? handle.Handle() : nullptr; }
  void SetTitle(const char* title) override { createdTitle = title ? title : ""; }
  // The created fields follow later changes too, so this holds the latest mode; the rectangle is
  // ignored and createdClient stays as it was at creation.
  void SetFullScreen(bool fullScreen, const RECT&) override { createdFullScreen = fullScreen; }
  void SetMinimized(bool on) override { minimized = on; }
  void SetIcon(int w, int h, const std::uint32_t* argb) override {
    // A null image records a 0 x 0 icon but still counts as a call in iconsSet.
    iconWidth = argb ? w : 0;
    iconHeight = argb ? h : 0;
    ++iconsSet;
  }

  bool PeekMessage(EngineMessage& out) override {
    // With nothing queued, out is left untouched.
    if (messages.empty()) return false;
    out = messages.front();
    messages.pop_front();
    return true;
  }
  void PostMessage(const EngineMessage& message) override { messages.push_back(message); }
  void Push(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { messages.push_back({message, wParam, lParam}); }

  RECT WorkArea() override { return workArea; }
  RECT FrameSize() override { return frame; }
  POINT CursorClient() override { return cursor; }
  bool CursorOverWindow() override { return cursorOver; }
  void WarpMouse(int x, int y) override { warps.push_back({x, y}); }
  void CaptureMouse(bool on) override { captured = on; }
  void ShowCursor(bool show) override { cursorShown = show; }
  // One key at a time can be held: the one in heldKey.
  bool KeyHeld(int vk) override { return vk == heldKey; }
  EngineKeyboardState KeyboardState() override { return keyboard; }
  int TranslateKey(int vk, int, const EngineKeyboardState& s) override {
    // Letter key codes equal the capitals, so 'A' (65) without shift gives 97, 'a'. Of the
    // keyboard state only shift is looked at; keys other than letters and space give 0, no
    // character.
    if (vk >= 'A' && vk <= 'Z') return s.shift ? vk : vk + 32;
    return vk == 0x20 ? ' ' : 0;
  }
  int PowerStatus() override { return power; }
  bool OpenUrl(const char* url) override {
    // url is copied into a std::string, so it must not be null.
    urls.push_back(url);
    return true;
  }
  std::string SystemDescription() override { return "6.1.0"; }
  void MemoryKb(DWORD& total, DWORD& available) override {
    total = 1024;
    available = 512;
  }

  std::deque<EngineMessage> messages;
  RECT workArea{0, 0, 1920, 1080};
  RECT frame{0, 0, 0, 0};
  POINT cursor{10, 20};
  bool cursorOver = true;
  bool failCreate = false;
  bool created = false;
  bool createdFullScreen = false;
  bool captured = false;
  bool cursorShown = true;
  int heldKey = 0;
  int power = -2;
  EngineKeyboardState keyboard;
  std::string createdTitle;
  int iconWidth = 0, iconHeight = 0, iconsSet = 0;
  bool minimized = false;
  EngineWindowHandle handle;
  RECT createdClient{};
  std::vector<POINT> warps;
  std::vector<std::string> urls;
};
