/*
 * Runs the caption strip by polling. Each Update reads the cursor and left button through the
 * desktop interface, works out the button states and moves the window during a drag; Render then
 * draws the sprites. Minimise and close go out as window messages, while help and settings set
 * flags that stay up until the game reads them. held_ and pressedHere_ carry the press from one
 * Update to the next, and a drag runs while both are true.
 */
#include "TitleBar.h"

#include <SDL.h>

#include "hgeResourceCache.h"
#include "hgeSprite.h"
#include "window.h"

namespace {

const char* const kSprites[4] = {"btn_min", "btn_help", "btn_setting", "btn_close"};
// Distance from the window's right edge to each button's left edge, before scaling, in the order
// of kSprites and the Button enum. At width 1601 and scale 1 the close button starts at 1545.
const float kOffsets[4] = {200, 150, 103, 56};

// Answers from SDL for the window and from the engine for mouse input. Without a current SDL
// window the queries give false or (0, 0) and a move is ignored.
class EngineDesktop final : public TitleBarDesktop {
 public:
  explicit EngineDesktop(HGE* hge) : hge_(hge) {}
  SDL_Window* Window() { return SDL_GL_GetCurrentWindow(); }
  bool IsForeground() override {
    SDL_Window* w = Window();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }
  // Dragging uses screen coordinates because client ones shift as the window itself moves.
  POINT CursorScreen() override {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
  }
  POINT CursorClient() override {
    float x = 0, y = 0;
    hge_->Input_MousePosition(&x, &y);
    return {static_cast<LONG>(x), static_cast<LONG>(y)};
  }
  POINT WindowCorner() override {
    int x = 0, y = 0;
    if (SDL_Window* w = Window()) SDL_GetWindowPosition(w, &x, &y);
    return {x, y};
  }
  void MoveWindow(int x, int y) override {
    if (SDL_Window* w = Window()) SDL_SetWindowPosition(w, x, y);
  }
  bool IsMinimised() override {
    SDL_Window* w = Window();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0;
  }
  bool LeftHeld() override { return hge_->Input_KeyHeld(HGEK_LBUTTON); }
  void Post(UINT message, WPARAM wParam) override {
    PostMessageW(hge_->State_GetWindow(HGE_HWND), message, wParam, 0);
  }

 private:
  HGE* hge_;
};

}  // namespace

std::unique_ptr<TitleBarDesktop> MakeEngineDesktop(HGE* hge) { return std::make_unique<EngineDesktop>(hge); }

TitleBar::TitleBar(HGE* hge, std::unique_ptr<TitleBarDesktop> desktop) : hge_(hge), desktop_(std::move(desktop)) {}

TitleBar::~TitleBar() {
  if (font_) font_->Release();
}

bool TitleBar::LoadResources(hgeResourceCache& cache) {
  // Created once; a later call keeps the font, and a failed one is tried again.
  if (!font_ && (font_ = CreateSystemFont({"simhei.ttf", "simsun.ttc"}, 30))) font_->SetColor(0xFFFF0000);
  for (int i = 0; i < 4; ++i) {
    if ((sprites_[i] = cache.GetSprite(kSprites[i]))) {
      sprites_[i]->SetDepth(0.099f);
      // One size serves all four hit tests, so the last sprite found decides it.
      buttonW_ = sprites_[i]->GetWidth();
      buttonH_ = sprites_[i]->GetHeight();
    }
  }
  state_ = {};
  return true;
}

float TitleBar::ButtonX(int i, float W, float sx) const { return W - kOffsets[i] * sx; }

// The order matters: sprites take the states left by the previous call, and a running drag moves
// the window before the new input is read.
bool TitleBar::Update(float sx, float sy) {
  if (!desktop_->IsForeground()) return false;
  for (int i = 0; i < 4; ++i) {
    if (hgeSprite* s = sprites_[i]) {
      float x = 0, y = 0, w = 0, h = 0;
      s->GetSourceRect(&x, &y, &w, &h);
      // The three states lie side by side in the image: at a width of 40, state 2 starts at x =
      // 80.
      s->SetSourceRect(static_cast<float>(state_[i]) * w, y, w, h);
    }
  }
  if (held_ && pressedHere_) {
    const POINT cursor = desktop_->CursorScreen();
    // Keeps the grabbed point under the cursor: with a grab of (100, 10), a cursor at (520, 310)
    // puts the corner at (420, 300).
    desktop_->MoveWindow(cursor.x - grab_.x, cursor.y - grab_.y);
  }
  if (desktop_->IsMinimised()) {
    state_ = {};
    held_ = false;
    return false;
  }
  const POINT c = desktop_->CursorClient();
  const float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y);
  const bool down = desktop_->LeftHeld();
  if (!(cy > 0 && cy < 43 * sy && cx > 0 && cx < 1601 * sx)) {
    // pressedHere_ falls only on release, so a drag goes on when a fast cursor leaves the strip.
    held_ = down;
    if (!down) pressedHere_ = false;
    overBar_ = false;
    state_ = {};
    return false;
  }
  overBar_ = true;
  const float W = hge_ ? static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH)) : 1601 * sx;
  int hit = -1;
  for (int i = 0; i < 4 && hit < 0; ++i) {
    const float x = ButtonX(i, W, sx), y = 6 * sy;
    if (cx >= x && cx < x + buttonW_ * sx && cy >= y && cy < y + buttonH_ * sy) hit = i;
  }
  if (hit >= 0) {
    if (down) {
      state_ = {};
      state_[hit] = 2;
      // A press on a button is no drag until it slides off the button.
      if (!(held_ && pressedHere_)) pressedHere_ = true;
    } else {
      // A click counts on release, and only if the button was shown pressed by the call before;
      // hovering gives state 1 and triggers nothing.
      if (state_[hit] == 2 && pressedHere_) {
        switch (hit) {
          case kMinimise: desktop_->Post(WM_SYSCOMMAND, SC_MINIMIZE); break;
          case kHelp: helpClicked_ = true; break;
          case kSetting: settingClicked_ = true; break;
          case kClose: desktop_->Post(WM_CLOSE, 0); break;
        }
      }
      state_ = {};
      state_[hit] = 1;
      held_ = pressedHere_ = false;
    }
    return false;
  }
  // Over the strip but no button: a press starts a drag.
  state_ = {};
  // The grab offset is taken once, when the drag starts; taking it again during the drag would
  // cancel the movement.
  if (down && !(held_ && pressedHere_)) {
    pressedHere_ = true;
    const POINT cursor = desktop_->CursorScreen(), corner = desktop_->WindowCorner();
    grab_ = {cursor.x - corner.x, cursor.y - corner.y};
  }
  held_ = down;
  return false;
}

bool TitleBar::Render(float sx, float sy) {
  const float W = hge_ ? static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH)) : 1601 * sx;
  for (int i = 0; i < 4; ++i)
    if (sprites_[i]) sprites_[i]->RenderTransformed(ButtonX(i, W, sx), 6 * sy, 0, sx, sy);
  return false;
}
