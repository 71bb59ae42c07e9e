/*
 * Turns window messages into input events and engine actions, and answers the game's input
 * queries. WindowProc sorts each message, BuildEvent records it in both the queue and the polled
 * state, and what WindowProc doesn't finish itself goes on to DefaultProc. Closing travels as
 * SysCommand, Close, Destroy and Quit, and Quit ends the loop in System_Start. Queue, key bits,
 * last key and wheel last until ClearFrameInput; the mouse position stays.
 */
#include "HGE_Impl.h"

#include <algorithm>
#include <cstring>

#include "KeyNames.h"

// Node of a singly linked list headed by queue_; whoever unlinks a node deletes it.
struct HGE_Impl::InputEvent {
  hgeInputRecord event{};
  InputEvent* next = nullptr;
};

// ---- window procedure ----

bool HGE_Impl::AskExit() { return !procExit_ || procExit_(); }

LRESULT HGE_Impl::DefaultProc(UINT message, WPARAM wParam, LPARAM) {
  using namespace hgemsg;
  switch (message) {
    case SysKeyDown:
      if (wParam == static_cast<WPARAM>(HGEK_F4)) platform_->PostMessage({SysCommand, ScClose, 0});
      break;
    case SysCommand:
      if ((wParam & 0xFFF0) == ScClose) platform_->PostMessage({Close, 0, 0});
      if ((wParam & 0xFFF0) == ScMinimize) platform_->SetMinimized(true);
      if ((wParam & 0xFFF0) == ScRestore) platform_->SetMinimized(false);
      break;
    case Close:
      // The window itself stays until System_Close; the loop ends.
      WindowProc(Destroy, 0, 0);
      break;
    default: break;
  }
  return 0;
}

LRESULT HGE_Impl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace hgemsg;
  // Until the graphics device exists, the size, focus and paint cases change nothing and run no
  // callback.
  const bool exists = graphics_->Exists();
  switch (message) {
    case Create: return 0;
    case Destroy:
      platform_->PostMessage({Quit, 0, 0});
      return 0;
    case Size:
      if (exists && hwndParent_ && wParam == SizeRestored) {
        screenWidth_ = std::max(1, LowWordSigned(lParam) & 0xFFFF);
        screenHeight_ = std::max(1, HighWordSigned(lParam) & 0xFFFF);
        graphics_->Resize(screenWidth_, screenHeight_);
      }
      return DefaultProc(message, wParam, lParam);
    case Activate: {
      // The low word is the activation state; a nonzero high word means a minimised window, which
      // doesn't count as active.
      const bool activating = (wParam & 0xFFFF) != WaInactive && ((wParam >> 16) & 0xFFFF) == 0;
      if (exists && active_ != activating) {
        active_ = activating;
        if (activating) {
          if (procFocusGain_) procFocusGain_();
        } else if (procFocusLost_) {
          procFocusLost_();
        }
      }
      return 0;
    }
    case Paint:
      if (exists && procRender_ && windowed_) procRender_();
      return DefaultProc(message, wParam, lParam);
    case SetCursor:
      ShowCursorFor((lParam & 0xFFFF) == HtClient);
      return 0;
    case SysKeyDown:
      if (wParam == static_cast<WPARAM>(HGEK_F4)) {
        // The exit callback can refuse here. If it agrees, DefaultProc posts a SysCommand, and
        // that case asks again.
        if (!AskExit()) return 0;
        return DefaultProc(message, wParam, lParam);
      }
      if (wParam == static_cast<WPARAM>(HGEK_ENTER)) {
        State_SetFlag(HGE_WINDOWED, !windowed_);
        return 0;
      }
      [[fallthrough]];
    case KeyDown:
      // Bits 16 to 23 of lParam are the scan code; bit 30 tells that the key was already down.
      BuildEvent(INPUT_KEYDOWN, static_cast<int>(wParam), (lParam >> 16) & 0xFF,
                 (lParam & 0x40000000) ? HGEINP_REPEAT : 0, -1, -1);
      return 0;
    case SysKeyUp:
    case KeyUp:
      BuildEvent(INPUT_KEYUP, static_cast<int>(wParam), (lParam >> 16) & 0xFF, 0, -1, -1);
      return 0;
    case SysCommand:
      if ((wParam & 0xFFF0) == ScClose) {
        if (!AskExit()) return 0;
        active_ = false;
      }
      return DefaultProc(message, wParam, lParam);
    case MouseMove:
      BuildEvent(INPUT_MOUSEMOVE, 0, 0, 0, LowWordSigned(lParam), HighWordSigned(lParam));
      return 0;
    case LButtonDown:
    case RButtonDown:
    case MButtonDown: {
      const int key = message == LButtonDown ? HGEK_LBUTTON : message == RButtonDown ? HGEK_RBUTTON : HGEK_MBUTTON;
      BuildEvent(INPUT_MBUTTONDOWN, key, 0, 0, LowWordSigned(lParam), HighWordSigned(lParam));
      return 0;
    }
    case LButtonUp:
    case RButtonUp:
    case MButtonUp: {
      const int key = message == LButtonUp ? HGEK_LBUTTON : message == RButtonUp ? HGEK_RBUTTON : HGEK_MBUTTON;
      BuildEvent(INPUT_MBUTTONUP, key, 0, 0, LowWordSigned(lParam), HighWordSigned(lParam));
      return 0;
    }
    case LButtonDblClk:
    case RButtonDblClk:
    case MButtonDblClk: {
      const int key =
          message == LButtonDblClk ? HGEK_LBUTTON : message == RButtonDblClk ? HGEK_RBUTTON : HGEK_MBUTTON;
      BuildEvent(INPUT_MBUTTONDOWN, key, 0, HGEINP_REPEAT, LowWordSigned(lParam), HighWordSigned(lParam));
      return 0;
    }
    case MouseWheel:
      // The signed high word of wParam is the wheel travel, so one WheelDelta towards the user
      // gives -1.
      BuildEvent(INPUT_MOUSEWHEEL, HighWordSigned(static_cast<LPARAM>(wParam)) / WheelDelta, 0, 0,
                 LowWordSigned(lParam), HighWordSigned(lParam));
      return 0;
    default: return DefaultProc(message, wParam, lParam);
  }
}

// ---- input ----

void HGE_Impl::BuildEvent(int type, int key, int scan, int flags, int x, int y) {
  // The node belongs to the queue once linked at the tail below; Input_NextEvent or ClearQueue
  // frees it.
  auto* item = new InputEvent();
  hgeInputRecord& e = item->event;
  e.type = type;
  e.chr = 0;
  const EngineKeyboardState kb = platform_->KeyboardState();
  if (type == INPUT_KEYDOWN) {
    // Bit 1 means pressed and bit 2 released during this frame. An auto-repeat doesn't set bit 1,
    // so Input_KeyPressed reports a held key once; a double click does set it, further down.
    if (!(flags & HGEINP_REPEAT)) keyz_[key & 0xFF] |= 1;
    // A character that came with the message wins; -1 means there was none and the platform is
    // asked.
    e.chr = messageChar_ >= 0 ? messageChar_ : platform_->TranslateKey(key, scan, kb);
  }
  if (type == INPUT_KEYUP) {
    keyz_[key & 0xFF] |= 2;
    e.chr = messageChar_ >= 0 ? messageChar_ : platform_->TranslateKey(key, scan, kb);
  }
  if (type == INPUT_MOUSEWHEEL) {
    e.key = 0;
    e.wheel = key;
    // The wheel position arrives in client coordinates from our adapter already.
  } else {
    e.key = key;
    e.wheel = 0;
  }
  if (type == INPUT_MBUTTONDOWN) {
    keyz_[key & 0xFF] |= 1;
    platform_->CaptureMouse(true);
    captured_ = true;
  }
  if (type == INPUT_MBUTTONUP) {
    keyz_[key & 0xFF] |= 2;
    platform_->CaptureMouse(false);
    // The cursor is put back on the last recorded position, which was clamped to the screen, and
    // the release is reported there instead of at the message's coordinates. A drag that ended
    // outside the window thus ends at its edge.
    Input_MoveMouse(xpos_, ypos_);
    captured_ = false;
    x = static_cast<int>(xpos_);
    y = static_cast<int>(ypos_);
  }
  if (kb.shift) flags |= HGEINP_SHIFT;
  if (kb.ctrl) flags |= HGEINP_CTRL;
  if (kb.alt) flags |= HGEINP_ALT;
  if (kb.capsLock) flags |= HGEINP_CAPSLOCK;
  if (kb.scrollLock) flags |= HGEINP_SCROLLLOCK;
  if (kb.numLock) flags |= HGEINP_NUMLOCK;
  e.flags = flags;
  // Key events pass -1 and take the last mouse position. The others are clamped: on a screen 800
  // wide, x 812 becomes 799 and -5 becomes 0.
  if (x == -1 && type != INPUT_MOUSEMOVE && type <= INPUT_KEYUP) {
    e.x = xpos_;
    e.y = ypos_;
  } else {
    x = std::clamp(x, 0, std::max(0, screenWidth_ - 1));
    y = std::clamp(y, 0, std::max(0, screenHeight_ - 1));
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
  }
  // Walking the links instead of the nodes lets an empty queue need no case of its own; events
  // stay in order of arrival.
  InputEvent** tail = &queue_;
  while (*tail) tail = &(*tail)->next;
  *tail = item;
  if (type == INPUT_KEYDOWN || type == INPUT_MBUTTONDOWN) {
    lastKey_ = key;
    lastChar_ = e.chr;
  } else if (type == INPUT_MOUSEMOVE) {
    xpos_ = e.x;
    ypos_ = e.y;
  } else if (type == INPUT_MOUSEWHEEL) {
    // Notches add up, so several wheel messages in one frame aren't lost to a polling caller.
    wheel_ += key;
  }
}

void HGE_Impl::ClearQueue() {
  while (queue_) {
    InputEvent* next = queue_->next;
    delete queue_;
    queue_ = next;
  }
}

// Runs after the frame and render callbacks, since they read this state; run earlier, it would
// wipe input they haven't seen.
void HGE_Impl::ClearFrameInput() {
  std::memset(keyz_, 0, sizeof(keyz_));
  ClearQueue();
  lastKey_ = 0;
  lastChar_ = 0;
  wheel_ = 0;
}

bool HGE_Impl::Input_NextEvent(hgeInputRecord* event) {
  if (!queue_) return false;
  InputEvent* item = queue_;
  queue_ = item->next;
  // A null event still removes the oldest record.
  if (event) *event = item->event;
  delete item;
  return true;
}

void HGE_Impl::Input_MousePosition(float* x, float* y) {
  if (x) *x = xpos_;
  if (y) *y = ypos_;
}

void HGE_Impl::Input_MoveMouse(float x, float y) {
  // Only the cursor moves here; xpos_ and ypos_ change when a mouse move message is handled.
  if (hwnd_) platform_->WarpMouse(static_cast<int>(x), static_cast<int>(y));
}

bool HGE_Impl::Input_KeyPressed(int key) { return key >= 0 && key < 256 && (keyz_[key] & 1); }
bool HGE_Impl::Input_KeyReleased(int key) { return key >= 0 && key < 256 && (keyz_[key] & 2); }
bool HGE_Impl::Input_KeyHeld(int key) {
  // Unlike the pressed and released bits this is the present state, from the script or the device,
  // and ClearFrameInput doesn't touch it.
  return key >= 0 && key < 256 && (scriptHeld_[key] || platform_->KeyHeld(key));
}
const char* HGE_Impl::Input_KeyLabel(int key) { return KeyName(key); }
