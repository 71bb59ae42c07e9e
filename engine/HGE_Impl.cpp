/*
 * Keeps the process's single engine behind a lock and a reference count and takes it through its
 * life. hgeCreate builds it, System_Initiate places and opens the window before starting graphics
 * and sound, and System_Close undoes that; the last System_Release closes what is still open and
 * deletes the object. The random generator runs on a seed outside the object, so it is shared by
 * the whole process.
 */
#include "HGE_Impl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "HGE_ImplText.h"
#include "SdlPlatform.h"
#include "clock.h"
#include "module.h"

using namespace hgeimpl;

namespace {

// The process's engine and its references; hgeCreate and System_Release may run on
// several threads (loading threads build sprites), so both go under one lock. It is
// re-entrant: closing the last reference may free objects that give back their own.
std::recursive_mutex g_engineLock;
HGE_Impl* g_engine = nullptr;
int g_references = 0;

// Process-wide seed of the random generator.
std::atomic<DWORD> g_seed{0};

}  // namespace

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

// Takes no reference, so the pointer is good only while some holder of a reference keeps the
// engine alive.
HGE_Impl* HGE_Impl::Instance() {
  std::lock_guard<std::recursive_mutex> lock(g_engineLock);
  return g_engine;
}

HGE_Impl::HGE_Impl()
    : platform_(std::make_unique<SdlPlatform>()),
      files_(std::make_unique<CEngineFiles>(static_cast<IEngineFilesSink&>(*this))),
      graphics_(std::make_unique<CEngineGraphics>(static_cast<IEngineGraphicsSink&>(*this))),
      sound_(std::make_unique<CEngineSound>(static_cast<IEngineSoundSink&>(*this))) {
  std::string folder = win32::ProgramFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  CopyCut(appPath_, sizeof(appPath_), win32::Utf16ToGbk(win32::Utf8ToUtf16(folder)).c_str());
}

HGE_Impl::~HGE_Impl() {
  ClearQueue();
  // The parts go while the rest of the object still stands, because they hold it as their sink and
  // may call back.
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
  // The window handle tells whether the engine is still open; an earlier System_Close has already
  // cleared it.
  if (hwnd_) System_Close();
  files_->PackDetachAll();
  g_engine = nullptr;
  delete this;
}


bool HGE_Impl::System_OpenUrl(const char* url) { return url && platform_->OpenUrl(GbkToUtf8(url).c_str()); }

// ---- start-up and shut-down ----

void HGE_Impl::PlaceWindow() {
  RECT work = platform_->WorkArea();
  RECT frame = platform_->FrameSize();
  const int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
  const int workW = work.right - work.left, workH = work.bottom - work.top;
  double scale = windowed_ ? windowPercent_ / 100.0 : 1.0;
  // The percentage is an upper limit that the work area can lower. For 800x600 at 100 percent with
  // 1024x450 left inside the frame, the ratios are 1.28 and 0.75, so the scale is 0.75 and the
  // window 600x450.
  if (logicalWidth_ > 0) scale = std::min(scale, static_cast<double>(workW - frameW) / logicalWidth_);
  if (logicalHeight_ > 0) scale = std::min(scale, static_cast<double>(workH - frameH) / logicalHeight_);
  screenWidth_ = std::max(1, static_cast<int>(logicalWidth_ * scale));
  screenHeight_ = std::max(1, static_cast<int>(logicalHeight_ * scale));
  // Client rectangle of the window, outer window centred in the work area.
  const int outerW = screenWidth_ + frameW, outerH = screenHeight_ + frameH;
  const int left = work.left + (workW - outerW) / 2, top = work.top + (workH - outerH) / 2;
  // The frame rectangle is measured from the client origin, so subtracting its left and top steps
  // from the outer corner to the client corner: an outer top of 0 with frame.top = -30 gives a
  // client top of 30.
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
  if (!platform_->CreateGameWindow(winTitle_, windowed_ ? rectWindowed_ : rectFullScreen_, !windowed_, hwndParent_,
                                   [this](UINT m, WPARAM w, LPARAM l) { return WindowProc(m, w, l); })) {
    PostError("创建窗口失败");
    return false;
  }
  hwnd_ = platform_->Handle();
  ApplyIcon();
  cursorHidden_ = false;

  Rand_SetSeed(0);
  ReadPowerStatus();
  POINT p = platform_->CursorClient();
  xpos_ = static_cast<float>(p.x);
  ypos_ = static_cast<float>(p.y);
  std::memset(keyz_, 0, sizeof(keyz_));

  if (!graphics_->Initiate()) {
    // hwnd_ is already set here, so System_Close also destroys the window and a later
    // System_Initiate can begin afresh.
    System_Close();
    return false;
  }
  if (useSound_ && !sound_->Start()) {
    System_Close();
    return false;
  }
  LoadInputScript();
  WriteLog("初始化完成.\n");
  time_ = 0.0f;
  deltaTime_ = 0.0f;
  fps_ = 0;
  cfps_ = 0;
  // Taken last, so the time spent starting up does not count towards the first frame.
  t0_ = t0fps_ = GetTickCount();
  return true;
}

void HGE_Impl::System_Close() {
  WriteLog("————————————完成中...————————————");
  files_->EndSearch();
  ClearFrameInput();
  sound_->Stop();
  graphics_->Shutdown();
  if (cursorHidden_) platform_->ShowCursor(true);
  cursorHidden_ = false;
  if (hwnd_) platform_->DestroyGameWindow();
  hwnd_ = nullptr;
  active_ = false;
  WriteLog("结束.");
}

// ---- random numbers ----

void HGE_Impl::Rand_SetSeed(int seed) {
  DWORD value = static_cast<DWORD>(seed);
  // Seed 0 asks for one from the clock; any other seed repeats its sequence.
  if (!value) value = GetTickCount();
  g_seed.store(value, std::memory_order_relaxed);
}

namespace {
DWORD NextSeed() {
  DWORD seed = g_seed.load(std::memory_order_relaxed);
  DWORD next;
  do {
    // A failed exchange reloads seed, so the step is redone from the newest value and concurrent
    // callers each advance the sequence.
    next = seed * 214013u + 2531011u;
  } while (!g_seed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
  return next;
}
}  // namespace

int HGE_Impl::Rand_IntRange(int min, int max) {
  const DWORD seed = NextSeed();
  // Unsigned arithmetic avoids signed overflow. For -2 to 3 the span is 6, and a mixed value of 10
  // gives offset 4 and result 2. The full int range wraps the span to 0.
  const DWORD span = static_cast<DWORD>(max) - static_cast<DWORD>(min) + 1u;
  // Folds high bits into the low ones, which repeat quickly in this kind of generator.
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
  // If graphics refuses the switch, the flag and the window stay as they were.
  if (!graphics_->SwitchWindowed(windowed)) return;
  windowed_ = windowed;
  platform_->SetFullScreen(!windowed, windowed ? rectWindowed_ : rectFullScreen_);
}
