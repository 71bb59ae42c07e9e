#include "HGE_Impl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "SdlPlatform.h"
#include "clock.h"
#include "module.h"
#include "profile.h"
#include "text.h"
#include "window.h"

namespace {

// The process's engine and its references; hgeCreate and System_Release may run on
// several threads (loading threads build sprites), so both go under one lock. It is
// re-entrant: closing the last reference may free objects that give back their own.
std::recursive_mutex g_engineLock;
HGE_Impl* g_engine = nullptr;
int g_references = 0;

// Process-wide seed of the random generator.
std::atomic<DWORD> g_seed{0};

// Engine texts are written in UTF-8 here and go out as GBK.
std::string Gbk(const char* utf8) { return win32::Utf16ToGbk(win32::Utf8ToUtf16(utf8)); }
std::u16string FromGbk(const char* text) { return win32::GbkToUtf16(text ? text : ""); }
std::string GbkToUtf8(const char* text) { return win32::Utf16ToUtf8(win32::GbkToUtf16(text ? text : "")); }

void CopyCut(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

const char* const kKeyNames[256] = {
    "?", "Left Mouse Button", "Right Mouse Button", "?", "Middle Mouse Button", "?", "?", "?",
    "Backspace", "Tab", "?", "?", "?", "Enter", "?", "?",
    "Shift", "Ctrl", "Alt", "Pause", "Caps Lock", "?", "?", "?",
    "?", "?", "?", "Escape", "?", "?", "?", "?",
    "Space", "Page Up", "Page Down", "End", "Home", "Left Arrow", "Up Arrow", "Right Arrow",
    "Down Arrow", "?", "?", "?", "?", "Insert", "Delete", "?",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "?", "?", "?", "?", "?", "?",
    "?", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Left Win", "Right Win", "Application", "?", "?",
    "NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4", "NumPad 5", "NumPad 6", "NumPad 7",
    "NumPad 8", "NumPad 9", "Multiply", "Add", "?", "Subtract", "Decimal", "Divide",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "Num Lock", "Scroll Lock", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "Semicolon", "Equals", "Comma", "Minus", "Period", "Slash",
    "Grave", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "Left bracket", "Backslash", "Right bracket", "Apostrophe", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 256);

}  // namespace

struct HGE_Impl::InputEvent {
  hgeInputRecord event{};
  InputEvent* next = nullptr;
};

extern "C" __attribute__((visibility("default"))) HGE* hgeCreate(int ver) {
  if (ver != HGE_VERSION) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(g_engineLock);
  if (!g_engine) {
    g_engine = new HGE_Impl();
    g_references = 0;
  }
  ++g_references;
  return g_engine;
}

HGE_Impl* HGE_Impl::Instance() {
  std::lock_guard<std::recursive_mutex> lock(g_engineLock);
  return g_engine;
}

HGE_Impl::HGE_Impl()
    : platform_(std::make_unique<SdlPlatform>()),
      files_(std::make_unique<CEngineFiles>(*this)),
      graphics_(std::make_unique<CEngineGraphics>(*this)),
      sound_(std::make_unique<CEngineSound>(*this)) {
  std::string folder = win32::ProgramFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  CopyCut(appPath_, sizeof(appPath_), win32::Utf16ToGbk(win32::Utf8ToUtf16(folder)).c_str());
}

HGE_Impl::~HGE_Impl() {
  ClearQueue();
  sound_.reset();
  graphics_.reset();
  files_.reset();
  platform_.reset();
}

void HGE_Impl::SetPlatform(std::unique_ptr<EnginePlatform> platform) {
  if (!hwnd_ && platform) platform_ = std::move(platform);
}

void HGE_Impl::System_Release() {
  std::lock_guard<std::recursive_mutex> lock(g_engineLock);
  if (g_engine != this || g_references <= 0) return;
  if (--g_references > 0) return;
  if (hwnd_) System_Close();
  files_->PackDetachAll();
  g_engine = nullptr;
  delete this;
}

// ---- log and errors ----

void HGE_Impl::WriteLogLine(const char* format, va_list args) {
  if (!logFile_[0]) return;
  FILE* f = std::fopen(GbkToUtf8(logFile_).c_str(), "a");
  if (!f) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  std::fprintf(f, "%d/%02d/%02d %02d:%02d:%02d  ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  std::vfprintf(f, format, args);
  std::fputc('\n', f);
  std::fclose(f);
}

void HGE_Impl::System_WriteLog(const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  WriteLogLine(format, args);
  va_end(args);
}

// The parts' own texts are UTF-8 literals: the format goes out as GBK, the arguments
// (engine texts) as given.
void HGE_Impl::WriteLog(const char* format, ...) {
  if (!format) return;
  std::string gbk = Gbk(format);
  va_list args;
  va_start(args, format);
  WriteLogLine(gbk.c_str(), args);
  va_end(args);
}

void HGE_Impl::PostErrorText(const char* text) {
  CopyCut(error_, sizeof(error_), text);
  System_WriteLog("%s", error_);
}

void HGE_Impl::PostError(const char* format, ...) {
  if (!format) return;
  std::string gbk = Gbk(format);
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), gbk.c_str(), args);
  va_end(args);
  PostErrorText(text);
}

bool HGE_Impl::System_OpenUrl(const char* url) { return url && platform_->OpenUrl(GbkToUtf8(url).c_str()); }

// ---- states ----

void HGE_Impl::State_SetFlag(hgeFlagState state, bool value) {
  switch (state) {
    case HGE_WINDOWED:
      if (hwndParent_ || windowed_ == value || graphics_->InScene()) break;
      if (graphics_->Exists()) ApplyWindowed(value);
      else windowed_ = value;
      break;
    case HGE_ZBUFFER:
      if (!graphics_->Exists()) zBuffer_ = value;
      break;
    case HGE_TEXTUREFILTER:
      textureFilter_ = value;
      if (graphics_->Exists()) graphics_->SetTextureFilter(value);
      break;
    case HGE_USESOUND:
      if (useSound_ == value) break;
      useSound_ = value;
      if (hwnd_) {
        if (value) sound_->Start();
        else sound_->Stop();
      }
      break;
    case HGE_DONTSUSPEND: dontSuspend_ = value; break;
    case HGE_HIDEMOUSE: hideMouse_ = value; break;
    case HGE_DESCRAMBLE: descramble_ = value; break;
    case HGE_TRANSLATEKEYS: translateKeys_ = value; break;
  }
}

void HGE_Impl::State_SetCallback(hgeCallbackState state, hgeCallback value) {
  switch (state) {
    case HGE_FRAMEFUNC: procFrame_ = value; break;
    case HGE_RENDERFUNC: procRender_ = value; break;
    case HGE_FOCUSLOSTFUNC: procFocusLost_ = value; break;
    case HGE_FOCUSGAINFUNC: procFocusGain_ = value; break;
    case HGE_GFXRESTOREFUNC: procGfxRestore_ = value; break;
    case HGE_EXITFUNC: procExit_ = value; break;
  }
}

void HGE_Impl::State_SetWindow(hgeWindowState state, HWND value) {
  if (state == HGE_HWNDPARENT && !hwnd_) hwndParent_ = value;
}

void HGE_Impl::State_SetValue(hgeValueState state, int value) {
  switch (state) {
    case HGE_SCREENWIDTH:
      if (!graphics_->Exists()) screenWidth_ = logicalWidth_ = value;
      break;
    case HGE_SCREENHEIGHT:
      if (!graphics_->Exists()) screenHeight_ = logicalHeight_ = value;
      break;
    case HGE_SCREENBPP:
      if (!graphics_->Exists()) screenBpp_ = value;
      break;
    case HGE_SAMPLERATE:
      if (!sound_->Loaded()) sampleRate_ = value;
      break;
    case HGE_FXVOLUME:
      fxVolume_ = value;
      if (sound_->Loaded()) sound_->VolumesChanged();
      break;
    case HGE_MUSVOLUME:
      musVolume_ = value;
      if (sound_->Loaded()) sound_->VolumesChanged();
      break;
    case HGE_STREAMVOLUME:
      streamVolume_ = value;
      if (sound_->Loaded()) sound_->VolumesChanged();
      break;
    case HGE_FPS: {
      if (graphics_->InScene()) break;
      int old = hgeFps_;
      hgeFps_ = value;
      fixedDelta_ = value > 0 ? static_cast<int>(1000.0f / static_cast<float>(value)) : 0;
      if (graphics_->Exists() && ((old < 0) != (value < 0))) graphics_->FrameRateChanged(old, value);
      break;
    }
    case HGE_WINDOWPERCENT:
      if (!hwnd_ && value >= 25 && value <= 400) windowPercent_ = value;
      break;
    case HGE_POWERSTATUS: break;
  }
}

void HGE_Impl::State_SetText(hgeTextState state, const char* value) {
  switch (state) {
    case HGE_ICON:
      // A resource number arrives as a small pointer value and is no text.
      iconId_ = value;
      if (value && reinterpret_cast<std::uintptr_t>(value) >= 65536) iconName_ = value;
      else iconName_.clear();
      if (hwnd_) platform_->SetIcon(iconName_.empty() ? nullptr : iconName_.c_str());
      break;
    case HGE_TITLE:
      CopyCut(winTitle_, sizeof(winTitle_), value);
      if (hwnd_) platform_->SetTitle(winTitle_);
      break;
    case HGE_INIFILE:
      if (value) CopyCut(iniFile_, sizeof(iniFile_), File_FullPath(value));
      else iniFile_[0] = 0;
      break;
    case HGE_LOGFILE:
      if (value) {
        CopyCut(logFile_, sizeof(logFile_), File_FullPath(value));
        FILE* f = std::fopen(GbkToUtf8(logFile_).c_str(), "w");
        if (f) std::fclose(f);
        else logFile_[0] = 0;
      } else {
        logFile_[0] = 0;
      }
      break;
  }
}

bool HGE_Impl::State_GetFlag(hgeFlagState state) {
  switch (state) {
    case HGE_WINDOWED: return windowed_;
    case HGE_ZBUFFER: return zBuffer_;
    case HGE_TEXTUREFILTER: return textureFilter_;
    case HGE_USESOUND: return useSound_;
    case HGE_DONTSUSPEND: return dontSuspend_;
    case HGE_HIDEMOUSE: return hideMouse_;
    case HGE_DESCRAMBLE: return descramble_;
    case HGE_TRANSLATEKEYS: return translateKeys_;
  }
  return false;
}

hgeCallback HGE_Impl::State_GetCallback(hgeCallbackState state) {
  switch (state) {
    case HGE_FRAMEFUNC: return procFrame_;
    case HGE_RENDERFUNC: return procRender_;
    case HGE_FOCUSLOSTFUNC: return procFocusLost_;
    case HGE_FOCUSGAINFUNC: return procFocusGain_;
    case HGE_GFXRESTOREFUNC: return procGfxRestore_;
    case HGE_EXITFUNC: return procExit_;
  }
  return nullptr;
}

HWND HGE_Impl::State_GetWindow(hgeWindowState state) {
  switch (state) {
    case HGE_HWND: return hwnd_;
    case HGE_HWNDPARENT: return hwndParent_;
  }
  return nullptr;
}

int HGE_Impl::State_GetValue(hgeValueState state) {
  switch (state) {
    case HGE_SCREENWIDTH: return screenWidth_;
    case HGE_SCREENHEIGHT: return screenHeight_;
    case HGE_SCREENBPP: return screenBpp_;
    case HGE_SAMPLERATE: return sampleRate_;
    case HGE_FXVOLUME: return fxVolume_;
    case HGE_MUSVOLUME: return musVolume_;
    case HGE_STREAMVOLUME: return streamVolume_;
    case HGE_FPS: return hgeFps_;
    case HGE_POWERSTATUS: return powerStatus_;
    case HGE_WINDOWPERCENT: return windowPercent_;
  }
  return 0;
}

const char* HGE_Impl::State_GetText(hgeTextState state) {
  switch (state) {
    case HGE_ICON: return iconName_.empty() ? iconId_ : iconName_.c_str();
    case HGE_TITLE: return winTitle_;
    case HGE_INIFILE: return iniFile_[0] ? iniFile_ : nullptr;
    case HGE_LOGFILE: return logFile_[0] ? logFile_ : nullptr;
  }
  return nullptr;
}

// ---- start-up and shut-down ----

void HGE_Impl::PlaceWindow() {
  RECT work = platform_->WorkArea();
  RECT frame = platform_->FrameSize();
  const int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
  const int workW = work.right - work.left, workH = work.bottom - work.top;
  double scale = windowed_ ? windowPercent_ / 100.0 : 1.0;
  if (logicalWidth_ > 0) scale = std::min(scale, static_cast<double>(workW - frameW) / logicalWidth_);
  if (logicalHeight_ > 0) scale = std::min(scale, static_cast<double>(workH - frameH) / logicalHeight_);
  screenWidth_ = std::max(1, static_cast<int>(logicalWidth_ * scale));
  screenHeight_ = std::max(1, static_cast<int>(logicalHeight_ * scale));
  // Client rectangle of the window, outer window centred in the work area.
  const int outerW = screenWidth_ + frameW, outerH = screenHeight_ + frameH;
  const int left = work.left + (workW - outerW) / 2, top = work.top + (workH - outerH) / 2;
  rectWindowed_ = RECT{left - frame.left, top - frame.top, left - frame.left + screenWidth_,
                       top - frame.top + screenHeight_};
  rectFullScreen_ = RECT{0, 0, screenWidth_, screenHeight_};
  if (hwndParent_) {
    rectWindowed_ = RECT{0, 0, screenWidth_, screenHeight_};
    windowed_ = true;
  }
}

bool HGE_Impl::System_Initiate() {
  if (hwnd_) return true;
  SYSTEMTIME t;
  GetLocalTime(&t);
  WriteLog("图形引擎启动中...\n");
  WriteLog("引擎版本: %X.%X", HGE_VERSION >> 8, HGE_VERSION & 0xFF);
  WriteLog("日期: %02d.%02d.%d, %02d:%02d:%02d\n", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute, t.wSecond);
  WriteLog("应用程序: %s", winTitle_);
  WriteLog("操作系统: Linux %s", platform_->SystemDescription().c_str());
  DWORD total = 0, avail = 0;
  platform_->MemoryKb(total, avail);
  WriteLog("总内存: %uK, 空闲内存: %uK\n", static_cast<unsigned>(total), static_cast<unsigned>(avail));

  PlaceWindow();
  if (!platform_->CreateGameWindow(winTitle_, windowed_ ? rectWindowed_ : rectFullScreen_, !windowed_, hwndParent_)) {
    PostError("创建窗口失败");
    return false;
  }
  hwnd_ = platform_->Handle();
  if (!iconName_.empty()) platform_->SetIcon(iconName_.c_str());

  Rand_SetSeed(0);
  ReadPowerStatus();
  POINT p = platform_->CursorClient();
  xpos_ = static_cast<float>(p.x);
  ypos_ = static_cast<float>(p.y);
  std::memset(keyz_, 0, sizeof(keyz_));

  if (!graphics_->Initiate()) {
    System_Close();
    return false;
  }
  if (useSound_ && !sound_->Start()) {
    System_Close();
    return false;
  }
  WriteLog("初始化完成.\n");
  time_ = 0.0f;
  deltaTime_ = 0.0f;
  fps_ = 0;
  cfps_ = 0;
  t0_ = t0fps_ = GetTickCount();
  return true;
}

void HGE_Impl::System_Close() {
  WriteLog("————————————完成中...————————————");
  files_->EndSearch();
  ClearFrameInput();
  sound_->Stop();
  graphics_->Shutdown();
  if (hwnd_) platform_->DestroyGameWindow();
  hwnd_ = nullptr;
  active_ = false;
  WriteLog("结束.");
}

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
        WindowProc(msg.message, msg.wParam, msg.lParam);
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
    while ((now = GetTickCount()) == t0_) {
    }
    dt_ = std::max<DWORD>(1, now - t0_);
    if (dt_ >= static_cast<DWORD>(fixedDelta_)) {
      deltaTime_ = static_cast<float>(dt_) / 1000.0f;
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

void HGE_Impl::RefreshMouseOver() { mouseOver_ = captured_ || platform_->CursorOverWindow(); }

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
      platform_->ShowCursor(!(active_ && (lParam & 0xFFFF) == HtClient && hideMouse_));
      return 0;
    case SysKeyDown:
      if (wParam == static_cast<WPARAM>(HGEK_F4)) {
        if (!AskExit()) return 0;
        return DefaultProc(message, wParam, lParam);
      }
      if (wParam == static_cast<WPARAM>(HGEK_ENTER)) {
        State_SetFlag(HGE_WINDOWED, !windowed_);
        return 0;
      }
      [[fallthrough]];
    case KeyDown:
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
      BuildEvent(INPUT_MOUSEWHEEL, HighWordSigned(static_cast<LPARAM>(wParam)) / WheelDelta, 0, 0,
                 LowWordSigned(lParam), HighWordSigned(lParam));
      return 0;
    default: return DefaultProc(message, wParam, lParam);
  }
}

// ---- input ----

void HGE_Impl::BuildEvent(int type, int key, int scan, int flags, int x, int y) {
  auto* item = new InputEvent();
  hgeInputRecord& e = item->event;
  e.type = type;
  e.chr = 0;
  const EngineKeyboardState kb = platform_->KeyboardState();
  if (type == INPUT_KEYDOWN) {
    if (!(flags & HGEINP_REPEAT)) keyz_[key & 0xFF] |= 1;
    e.chr = platform_->TranslateKey(key, scan, kb);
  }
  if (type == INPUT_KEYUP) {
    keyz_[key & 0xFF] |= 2;
    e.chr = platform_->TranslateKey(key, scan, kb);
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
  if (x == -1 && type != INPUT_MOUSEMOVE && type <= INPUT_KEYUP) {
    e.x = xpos_;
    e.y = ypos_;
  } else {
    x = std::clamp(x, 0, std::max(0, screenWidth_ - 1));
    y = std::clamp(y, 0, std::max(0, screenHeight_ - 1));
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
  }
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
  if (event) *event = item->event;
  delete item;
  return true;
}

void HGE_Impl::Input_MousePosition(float* x, float* y) {
  if (x) *x = xpos_;
  if (y) *y = ypos_;
}

void HGE_Impl::Input_MoveMouse(float x, float y) {
  if (hwnd_) platform_->WarpMouse(static_cast<int>(x), static_cast<int>(y));
}

bool HGE_Impl::Input_KeyPressed(int key) { return key >= 0 && key < 256 && (keyz_[key] & 1); }
bool HGE_Impl::Input_KeyReleased(int key) { return key >= 0 && key < 256 && (keyz_[key] & 2); }
bool HGE_Impl::Input_KeyHeld(int key) { return key >= 0 && key < 256 && platform_->KeyHeld(key); }
const char* HGE_Impl::Input_KeyLabel(int key) { return key >= 0 && key < 256 ? kKeyNames[key] : "?"; }

// ---- settings file ----

std::u16string HGE_Impl::IniPath() const { return FromGbk(iniFile_); }

void HGE_Impl::Config_WriteText(const char* section, const char* name, const char* value) {
  if (!iniFile_[0]) return;
  std::u16string v = FromGbk(value);
  WritePrivateProfileStringW(FromGbk(section).c_str(), FromGbk(name).c_str(), value ? v.c_str() : nullptr,
                             IniPath().c_str());
}

void HGE_Impl::Config_WriteInt(const char* section, const char* name, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d", value);
  Config_WriteText(section, name, text);
}

void HGE_Impl::Config_WriteFloat(const char* section, const char* name, float value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
  Config_WriteText(section, name, text);
}

char* HGE_Impl::Config_ReadText(const char* section, const char* name, const char* def_val) {
  if (!iniFile_[0]) {
    CopyCut(iniString_, sizeof(iniString_), def_val);
    return iniString_;
  }
  char16_t buffer[256] = {};
  GetPrivateProfileStringW(FromGbk(section).c_str(), FromGbk(name).c_str(), FromGbk(def_val).c_str(), buffer, 256,
                           IniPath().c_str());
  std::string gbk = win32::Utf16ToGbk(buffer);
  // Cut on a whole character: a GBK lead byte is never left alone at the end.
  size_t keep = 0;
  for (size_t i = 0; i < gbk.size();) {
    size_t len = static_cast<unsigned char>(gbk[i]) >= 0x81 ? 2 : 1;
    if (i + len > sizeof(iniString_) - 1) break;
    i += len;
    keep = i;
  }
  std::memcpy(iniString_, gbk.data(), keep);
  iniString_[keep] = 0;
  return iniString_;
}

int HGE_Impl::Config_ReadInt(const char* section, const char* name, int def_val) {
  if (!iniFile_[0]) return def_val;
  const char* text = Config_ReadText(section, name, "");
  return text[0] ? std::atoi(text) : def_val;
}

float HGE_Impl::Config_ReadFloat(const char* section, const char* name, float def_val) {
  if (!iniFile_[0]) return def_val;
  const char* text = Config_ReadText(section, name, "");
  return text[0] ? static_cast<float>(std::atof(text)) : def_val;
}

// ---- random numbers ----

void HGE_Impl::Rand_SetSeed(int seed) {
  DWORD value = static_cast<DWORD>(seed);
  if (!value) value = GetTickCount();
  g_seed.store(value, std::memory_order_relaxed);
}

namespace {
DWORD NextSeed() {
  DWORD seed = g_seed.load(std::memory_order_relaxed);
  DWORD next;
  do {
    next = seed * 214013u + 2531011u;
  } while (!g_seed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
  return next;
}
}  // namespace

int HGE_Impl::Rand_IntRange(int min, int max) {
  const DWORD seed = NextSeed();
  const DWORD span = static_cast<DWORD>(max) - static_cast<DWORD>(min) + 1u;
  const DWORD mixed = seed ^ (seed >> 15);
  // The whole 32-bit range: any value is in it.
  const DWORD offset = span ? mixed % span : mixed;
  return static_cast<int>(static_cast<DWORD>(min) + offset);
}

float HGE_Impl::Rand_FloatRange(float min, float max) {
  const DWORD seed = NextSeed();
  return static_cast<float>(seed >> 16) * (1.0f / 65535.0f) * (max - min) + min;
}

void HGE_Impl::ApplyWindowed(bool windowed) {
  if (!graphics_->SwitchWindowed(windowed)) return;
  windowed_ = windowed;
  platform_->SetFullScreen(!windowed, windowed ? rectWindowed_ : rectFullScreen_);
}
