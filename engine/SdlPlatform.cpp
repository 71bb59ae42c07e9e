/*
 * Carries the engine's window, input and system queries over to SDL. Translate turns SDL events
 * into Win32-style messages in posted_, and PeekMessage hands them out one by one to the frame
 * loop. Next to the SDL window lives handle_, which gives the rest of the program an HWND; both
 * are created and destroyed together, and focus and minimised state are copied to it. Key codes
 * are Windows virtual keys throughout, and texts come in as GBK.
 */
#include "SdlPlatform.h"

#include <SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "EngineMessages.h"
#include "GfxGLDevice.h"
#include "text.h"

namespace {

std::string Utf8(const char* gbk) { return win32::Utf16ToUtf8(win32::GbkToUtf16(gbk ? gbk : "")); }

// Builds the lParam of a Win32 key message: repeat count 1, scan code from bit 16, bit 30 for a
// key that was down before, bit 31 for a release. Scan code 4 gives 0x00040001 on a press,
// 0x40040001 on a repeat and 0xC0040001 on a release.
LPARAM KeyParam(int scancode, bool repeat, bool up) {
  DWORD value = 1 | (static_cast<DWORD>(scancode & 0xFF) << 16);
  if (repeat || up) value |= 0x40000000;
  if (up) value |= 0x80000000u;
  return static_cast<LPARAM>(value);
}

}  // namespace

SdlPlatform::~SdlPlatform() {
  DestroyGameWindow();
  // Video stays initialised for the process: quitting it unloads the display driver.
  (void)videoStarted_;
}

bool SdlPlatform::EnsureVideo() {
  // A failed start leaves the flag false, so the next call tries again.
  if (!videoStarted_) videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return videoStarted_;
}

bool SdlPlatform::CreateGameWindow(const char* title, const RECT& client, bool fullScreen, HWND parent,
                                   EngineWindowProc proc) {
  if (parent && !IsWindow(parent)) return false;
  if (!EnsureVideo()) return false;
  // SDL reads its OpenGL attributes when it creates the window, so the preparation has to come
  // first.
  GfxGLDevice::PrepareWindow();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN;
  // A child window has no frame of its own.
  if (parent) flags |= SDL_WINDOW_BORDERLESS;
  window_ = SDL_CreateWindow(Utf8(title).c_str(), fullScreen ? 0 : client.left, fullScreen ? 0 : client.top,
                             client.right - client.left, client.bottom - client.top, flags);
  if (!window_) return false;
  if (!handle_.Create(title, parent, std::move(proc))) {
    // Without its handle the window is no use; it is taken down again so that window_ is null
    // after every failure.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  // SDL sends typed characters only while text input is on.
  SDL_StartTextInput();
  std::fill(std::begin(keyCharacter_), std::end(keyCharacter_), 0);
  win32::SetForegroundState(handle_.Handle(), true);
  // Tells the engine it is active without waiting for SDL's focus event; if that comes too,
  // WindowProc ignores it as no change.
  posted_.push_back({hgemsg::Activate, 1, 0});
  return true;
}

void SdlPlatform::DestroyGameWindow() {
  handle_.Destroy();
  if (window_) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  // Messages left over from this window must not reach the next one.
  posted_.clear();
}

HWND SdlPlatform::Handle() { return window_ ? handle_.Handle() : nullptr; }

void SdlPlatform::SetTitle(const char* title) {
  if (window_) SDL_SetWindowTitle(window_, Utf8(title).c_str());
}

void SdlPlatform::SetFullScreen(bool fullScreen, const RECT& client) {
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN : 0);
  // The windowed size and place are set only after leaving full screen, when they can take effect.
  if (!fullScreen) {
    SDL_SetWindowSize(window_, client.right - client.left, client.bottom - client.top);
    SDL_SetWindowPosition(window_, client.left, client.top);
  }
}

void SdlPlatform::SetMinimized(bool minimized) {
  if (!window_) return;
  if (minimized) SDL_MinimizeWindow(window_);
  else SDL_RestoreWindow(window_);
  win32::SetIconicState(handle_.Handle(), minimized);
}

void SdlPlatform::SetIcon(int w, int h, const std::uint32_t* argb) {
  // A null picture leaves the present icon alone, and ApplyIcon relies on that when it has no file
  // name.
  if (!window_ || !argb || w <= 0 || h <= 0) return;
  // The surface only borrows the caller's pixels, four bytes each. SDL makes its own copy in
  // SDL_SetWindowIcon, so both may go afterwards.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), w, h, 32, w * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlPlatform::KeyMessage(const SDL_KeyboardEvent& key, int character) {
  const int vk = VirtualKey(key.keysym.scancode);
  // Keys without a virtual key are dropped, so index 0 of the tables below is never used.
  if (!vk) return;
  const bool up = key.type == SDL_KEYUP;
  heldVk_[vk] = !up;
  // SDL gives no text with a release, so the character is remembered here and sent again with the
  // key-up: a key that typed 97 also reports 97 when it goes up.
  if (!up && character >= 0) keyCharacter_[vk] = character;
  if (up) {
    character = keyCharacter_[vk] ? keyCharacter_[vk] : -1;
    keyCharacter_[vk] = 0;
  }
  // The Alt key itself counts as a system key even when its release has already cleared the
  // modifier.
  const bool alt = (key.keysym.mod & KMOD_ALT) || vk == 0x12;
  const UINT msg = up ? (alt ? hgemsg::SysKeyUp : hgemsg::KeyUp) : (alt ? hgemsg::SysKeyDown : hgemsg::KeyDown);
  posted_.push_back({msg, static_cast<WPARAM>(vk), KeyParam(key.keysym.scancode, key.repeat != 0, up), character});
}

// Characters an input method typed without a key of their own: each a key-down of the
// input method's key with the character.
void SdlPlatform::TextMessages(const char* utf8, size_t from) {
  const std::u16string text = win32::Utf8ToUtf16(utf8);
  size_t index = 0;
  // Here i counts UTF-16 units and index whole characters, so skipping by from never splits a
  // pair.
  for (size_t i = 0; i < text.size(); ++index) {
    unsigned c = text[i++];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    if (index < from) continue;
    posted_.push_back({hgemsg::KeyDown, static_cast<WPARAM>(hgemsg::VkProcessKey), 1, static_cast<int>(c)});
  }
}

void SdlPlatform::Translate() {
  // All waiting events are taken first, because a key-down has to look at the event after it for
  // its text.
  std::vector<SDL_Event> events;
  SDL_Event polled;
  while (SDL_PollEvent(&polled)) events.push_back(polled);
  for (size_t n = 0; n < events.size(); ++n) {
    const SDL_Event& e = events[n];
    switch (e.type) {
      // Sent as a close command and not as Quit, so the game's exit callback is asked first.
      case SDL_QUIT: posted_.push_back({hgemsg::SysCommand, hgemsg::ScClose, 0}); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: posted_.push_back({hgemsg::SysCommand, hgemsg::ScClose, 0}); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            win32::SetForegroundState(handle_.Handle(), true);
            posted_.push_back({hgemsg::Activate, 1, 0});
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            win32::SetForegroundState(handle_.Handle(), false);
            posted_.push_back({hgemsg::Activate, 0, 0});
            break;
          case SDL_WINDOWEVENT_MINIMIZED: win32::SetIconicState(handle_.Handle(), true); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: win32::SetIconicState(handle_.Handle(), false); break;
          case SDL_WINDOWEVENT_EXPOSED: posted_.push_back({hgemsg::Paint, 0, 0}); break;
          case SDL_WINDOWEVENT_ENTER: posted_.push_back({hgemsg::SetCursor, 0, hgemsg::HtClient}); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            posted_.push_back({hgemsg::Size, hgemsg::SizeRestored, hgemsg::MakeLParam(e.window.data1, e.window.data2)});
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN: {
        // The text a key types follows its key-down: the first character goes with the
        // key, any further ones as characters of their own.
        if (n + 1 < events.size() && events[n + 1].type == SDL_TEXTINPUT) {
          const std::u16string text = win32::Utf8ToUtf16(events[n + 1].text.text);
          KeyMessage(e.key, text.empty() ? -1 : static_cast<int>(text[0]));
          TextMessages(events[n + 1].text.text, 1);
          // The text event is used up with its key; left in place, it would type the same
          // characters twice.
          ++n;
        } else {
          KeyMessage(e.key, -1);
        }
        break;
      }
      case SDL_KEYUP: KeyMessage(e.key, -1); break;
      case SDL_TEXTINPUT: TextMessages(e.text.text, 0); break;
      case SDL_MOUSEMOTION:
        posted_.push_back({hgemsg::MouseMove, 0, hgemsg::MakeLParam(e.motion.x, e.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // SDL goes on counting clicks, while Windows alternates: clicks 1 and 3 are plain presses,
        // 2 and 4 double clicks.
        const bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        UINT base;
        if (e.button.button == SDL_BUTTON_LEFT) base = hgemsg::LButtonDown;
        else if (e.button.button == SDL_BUTTON_RIGHT) base = hgemsg::RButtonDown;
        else if (e.button.button == SDL_BUTTON_MIDDLE) base = hgemsg::MButtonDown;
        else break;
        // Relies on the message numbers of a button following each other as down, up, double
        // click.
        const UINT msg = down ? (dbl ? base + 2 : base) : base + 1;
        posted_.push_back({msg, 0, hgemsg::MakeLParam(e.button.x, e.button.y)});
        break;
      }
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // The wheel message needs a position, so the current one in the window is asked for.
        SDL_GetMouseState(&x, &y);
        const int delta = e.wheel.y * hgemsg::WheelDelta;
        // The delta goes into the high word; the detour over DWORD keeps a negative one intact for
        // HighWordSigned.
        posted_.push_back({hgemsg::MouseWheel, static_cast<WPARAM>(static_cast<DWORD>(delta) << 16),
                           hgemsg::MakeLParam(x, y)});
        break;
      }
      default: break;
    }
  }
}

bool SdlPlatform::PeekMessage(EngineMessage& out) {
  // SDL is asked only when the queue is empty, so messages posted earlier are handled before new
  // events.
  if (posted_.empty() && window_) Translate();
  if (posted_.empty()) return false;
  out = posted_.front();
  posted_.pop_front();
  return true;
}

RECT SdlPlatform::WorkArea() {
  // This size is the answer when video can't start or the display tells no usable area.
  RECT r{0, 0, 1024, 768};
  if (!EnsureVideo()) return r;
  int display = 0;
  int mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  SDL_Point p{mx, my};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    // Picks the display under the mouse; if none contains it, display 0 stays.
    if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&p, &b)) display = i;
  }
  SDL_Rect usable;
  // SDL gives width and height, RECT wants edges: x 1920 with width 1280 gives left 1920 and right
  // 3200.
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
    r = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  return r;
}

// A decorated window's border sizes are known only after it exists; the window
// manager adds them outside the client area, so the engine counts none.
RECT SdlPlatform::FrameSize() { return RECT{0, 0, 0, 0}; }

POINT SdlPlatform::CursorClient() {
  int x = 0, y = 0;
  if (window_) {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    // Desktop position minus window origin, so the result is negative to the left of or above the
    // window and may lie beyond its size.
    x = gx - wx;
    y = gy - wy;
  }
  return POINT{x, y};
}

bool SdlPlatform::CursorOverWindow() { return window_ && SDL_GetMouseFocus() == window_; }

void SdlPlatform::WarpMouse(int x, int y) {
  if (window_) SDL_WarpMouseInWindow(window_, x, y);
}
void SdlPlatform::CaptureMouse(bool on) {
  // While captured, mouse events go on arriving from outside the window, which a drag needs.
  if (window_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}
void SdlPlatform::ShowCursor(bool show) {
  if (videoStarted_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlPlatform::KeyHeld(int vk) {
  // Virtual keys 1, 2 and 4 are the mouse buttons, which never pass through KeyMessage.
  if (vk == 1 || vk == 2 || vk == 4) {
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const int button = vk == 1 ? SDL_BUTTON_LEFT : vk == 2 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    return (buttons & SDL_BUTTON(button)) != 0;
  }
  // Left and right Shift, Ctrl and Alt share one code each, so heldVk_ would clear when one of the
  // two is let go; the modifier state covers both sides.
  if (vk == 0x10 || vk == 0x11 || vk == 0x12) {
    const SDL_Keymod mod = SDL_GetModState();
    return vk == 0x10 ? (mod & KMOD_SHIFT) != 0 : vk == 0x11 ? (mod & KMOD_CTRL) != 0 : (mod & KMOD_ALT) != 0;
  }
  return vk > 0 && vk < 256 && heldVk_[vk];
}

EngineKeyboardState SdlPlatform::KeyboardState() {
  EngineKeyboardState s;
  if (!videoStarted_) return s;
  const SDL_Keymod mod = SDL_GetModState();
  s.shift = (mod & KMOD_SHIFT) != 0;
  s.ctrl = (mod & KMOD_CTRL) != 0;
  s.alt = (mod & KMOD_ALT) != 0;
  s.capsLock = (mod & KMOD_CAPS) != 0;
  s.numLock = (mod & KMOD_NUM) != 0;
  s.scrollLock = (mod & KMOD_SCROLL) != 0;
  return s;
}

// Printable characters come from SDL's text input, in the user's layout.
int SdlPlatform::TranslateKey(int vk, int, const EngineKeyboardState& s) {
  // Only Backspace, Tab, Enter and Escape are given here, since SDL sends no text for them. With
  // Alt down no key gives a character.
  if (s.alt) return 0;
  switch (vk) {
    case 0x08: return 8;
    case 0x09: return 9;
    case 0x0D: return 13;
    case 0x1B: return 27;
    default: return 0;
  }
}

// Maps by the key's place on the keyboard, not by its letter in the user's layout. The ranges work
// because both numberings run on without gaps, so F12 becomes 0x70 + 11 = 0x7B.
int SdlPlatform::VirtualKey(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    // SDL puts 0 after 9, Windows before 1, so zero stands outside the range above; the keypad's
    // zero likewise.
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 0x0D;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_SPACE: return 0x20;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 0x10;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 0x11;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 0x12;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_LEFT: return 0x25;
    case SDL_SCANCODE_UP: return 0x26;
    case SDL_SCANCODE_RIGHT: return 0x27;
    case SDL_SCANCODE_DOWN: return 0x28;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    // Zero means no such key, and KeyMessage then sends nothing.
    default: return 0;
  }
}

int SdlPlatform::PowerStatus() {
  int percent = -1;
  switch (SDL_GetPowerInfo(nullptr, &percent)) {
    // SDL leaves -1 when it can't tell the charge, and that must not go out as a percentage.
    case SDL_POWERSTATE_ON_BATTERY: return percent >= 0 ? percent : HGEPWR_UNSUPPORTED;
    case SDL_POWERSTATE_CHARGING:
    case SDL_POWERSTATE_CHARGED: return HGEPWR_AC;
    default: return HGEPWR_UNSUPPORTED;
  }
}

bool SdlPlatform::OpenUrl(const char* url) { return url && SDL_OpenURL(url) == 0; }

std::string SdlPlatform::SystemDescription() {
  // The description is the kernel's release text, or a question mark if it can't be read.
  struct utsname u;
  if (uname(&u) != 0) return "?";
  return std::string(u.release);
}

void SdlPlatform::MemoryKb(DWORD& total, DWORD& available) {
  struct sysinfo info;
  // Set first, so a failed query reports 0 for both.
  total = available = 0;
  if (sysinfo(&info) != 0) return;
  // The counts are in units of mem_unit bytes and are multiplied in 64 bits before the division:
  // 2097152 units of 4096 bytes give 8388608 KB.
  total = static_cast<DWORD>(static_cast<unsigned long long>(info.totalram) * info.mem_unit / 1024);
  available = static_cast<DWORD>(static_cast<unsigned long long>(info.freeram) * info.mem_unit / 1024);
}
