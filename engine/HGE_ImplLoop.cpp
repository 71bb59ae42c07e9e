/*
 * Runs the game: System_Start pumps messages, paces frames by the tick counter and calls the frame
 * and render callbacks until Quit or a nonzero frame result. Under a parent window it pumps
 * nothing and returns after one frame.
 */
#include "HGE_Impl.h"

#include <algorithm>

#include "clock.h"
#include "window.h"

// ---- the frame loop ----

bool HGE_Impl::System_Start() {
  if (!hwnd_) {
    PostError("System_Start: System_Initiate未调用");
    return false;
  }
  if (!procFrame_) {
    PostError("System_Start: 帧函数未定义");
    return false;
  }
  active_ = true;
  for (;;) {
    if (!hwndParent_) {
      bool quit = false;
      EngineMessage msg;
      while (platform_->PeekMessage(msg)) {
        if (msg.message == hgemsg::Quit) {
          quit = true;
          break;
        }
        // BuildEvent picks the character up from here during the call; -1 afterwards keeps it from
        // sticking to a later message.
        messageChar_ = msg.character;
        WindowProc(msg.message, msg.wParam, msg.lParam);
        messageChar_ = -1;
      }
      // The thread's other windows (the game's link window) live in this loop too.
      MSG posted;
      while (!quit && PeekMessageW(&posted, nullptr, 0, 0, PM_REMOVE)) {
        if (posted.message == WM_QUIT) {
          quit = true;
          break;
        }
        if (translateKeys_) TranslateMessage(&posted);
        DispatchMessageW(&posted);
      }
      if (quit) break;
    }
    RefreshMouseOver();
    if (!active_ && !dontSuspend_) {
      Sleep(1);
      continue;
    }
    DWORD now;
    // Waits for the tick to change, so at least 1 ms has passed.
    while ((now = GetTickCount()) == t0_) {
    }
    dt_ = std::max<DWORD>(1, now - t0_);
    // With fixedDelta_ 16 a frame runs once 16 ms have passed; with 0 it runs on each new tick.
    if (dt_ >= static_cast<DWORD>(fixedDelta_)) {
      deltaTime_ = static_cast<float>(dt_) / 1000.0f;
      // After a long stall or suspension the game sees one ordinary step instead of a jump: 0.016
      // s for a fixedDelta_ of 16.
      if (deltaTime_ > 0.2f) deltaTime_ = fixedDelta_ ? static_cast<float>(fixedDelta_) / 1000.0f : 0.01f;
      time_ += deltaTime_;
      t0_ = GetTickCount();
      if (t0_ - t0fps_ > 1000) {
        fps_ = cfps_;
        cfps_ = 0;
        t0fps_ = t0_;
        ReadPowerStatus();
      } else {
        ++cfps_;
      }
      // Fed before the frame callback, so scripted input counts in this very frame.
      FeedInputScript();
      if (procFrame_()) break;
      if (procRender_) procRender_();
      if (hwndParent_) break;
      ClearFrameInput();
    } else if (fixedDelta_ && dt_ + 3 < static_cast<DWORD>(fixedDelta_)) {
      Sleep(1);
    }
  }
  ClearFrameInput();
  active_ = false;
  return true;
}

void HGE_Impl::ReadPowerStatus() { powerStatus_ = platform_ ? platform_->PowerStatus() : HGEPWR_UNSUPPORTED; }

// The cursor is hidden over an active window with state 6 on, also when it was there
// before the window came up.
void HGE_Impl::RefreshMouseOver() {
  mouseOver_ = captured_ || scriptMouse_ || platform_->CursorOverWindow();
  ShowCursorFor(mouseOver_);
}

void HGE_Impl::ShowCursorFor(bool overClient) {
  const bool hide = active_ && overClient && hideMouse_;
  if (hide == cursorHidden_) return;
  platform_->ShowCursor(!hide);
  cursorHidden_ = hide;
}
