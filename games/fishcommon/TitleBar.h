// The game window's caption strip (it has no system caption): dragging it moves the
// window; four three-state image buttons minimise, open the help, open the settings
// and close. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "FontSprite.h"
#include "HGE.h"

class hgeResourceCache;
class hgeSprite;

// What the title bar needs of the desktop, replaceable by tests.
class TitleBarDesktop {
 public:
  virtual ~TitleBarDesktop() = default;
  virtual bool IsForeground() = 0;
  virtual POINT CursorScreen() = 0;
  virtual POINT CursorClient() = 0;
  virtual POINT WindowCorner() = 0;
  virtual void MoveWindow(int x, int y) = 0;
  virtual bool IsMinimised() = 0;
  virtual bool LeftHeld() = 0;
  virtual void Post(UINT message, WPARAM wParam) = 0;
};
// The engine's window on the SDL desktop.
std::unique_ptr<TitleBarDesktop> MakeEngineDesktop(HGE* hge);

class TitleBar {
 public:
  enum Button { kMinimise, kHelp, kSetting, kClose };
  TitleBar(HGE* hge, std::unique_ptr<TitleBarDesktop> desktop);
  ~TitleBar();
  TitleBar(const TitleBar&) = delete;
  TitleBar& operator=(const TitleBar&) = delete;

  bool LoadResources(hgeResourceCache& cache);
  bool Update(float sx, float sy);
  bool Render(float sx, float sy);
  bool IsSettingClicked() { return Take(settingClicked_); }
  bool IsHelpClicked() { return Take(helpClicked_); }
  bool IsMouseOverBar() const { return overBar_; }
  int State(int button) const { return state_[button]; }
  // Sprite size for hit tests when no sprite is loaded (tests).
  void SetButtonSize(float w, float h) {
    buttonW_ = w;
    buttonH_ = h;
  }

 private:
  static bool Take(bool& flag) {
    const bool was = flag;
    flag = false;
    return was;
  }
  float ButtonX(int i, float W, float sx) const;

  HGE* hge_;
  std::unique_ptr<TitleBarDesktop> desktop_;
  FontSprite* font_ = nullptr;
  std::array<hgeSprite*, 4> sprites_{};
  bool settingClicked_ = false, helpClicked_ = false, overBar_ = false;
  std::array<int, 4> state_{};
  bool held_ = false, pressedHere_ = false;
  POINT grab_{0, 0};
  float buttonW_ = 40, buttonH_ = 30;
};
