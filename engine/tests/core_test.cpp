// Engine core without a display: a fake machine, a hand-driven clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "FakePlatform.h"
#include "HeadlessEngine.h"
#include "HGE_Impl.h"
#include "clock.h"
#include "text.h"
#include "window.h"

namespace {

// Every read of the tick moves it on by one millisecond, so the loop's spin on the
// timer ends; Sleep and Advance move it further.
class SteppingClock : public win32::ClockSource {
 public:
  // The tick is handed out before it moves: the first read gives 1000, the next 1001. No two reads
  // agree, so exact times in the tests need a few milliseconds of slack.
  std::uint64_t TickMs() override { return tick_++; }
  std::int64_t UnixSeconds() override { return 0; }
  // The third field is the day of the week and the fourth the day, so this is 9 March, 07:05:04.
  // The one-digit values let the log test check zero padding.
  SYSTEMTIME LocalTime() override { return SYSTEMTIME{2024, 3, 0, 9, 7, 5, 4, 0}; }
  void Sleep(DWORD ms) override { tick_ += ms; }
  void Advance(std::uint64_t ms) { tick_ += ms; }
  // Looks at the tick without moving it, so a test can measure frames without lengthening them.
  std::uint64_t Now() const { return tick_; }

 private:
  std::uint64_t tick_ = 1000;
};

// Frame callbacks are plain functions; the running test sets what they do.
std::function<bool()> g_onFrame;
// The engine takes a plain function pointer, which a capturing lambda cannot become, hence the
// detour through g_onFrame. It must be set before a frame runs: calling an empty std::function
// throws.
bool FrameThunk() { return g_onFrame(); }
bool g_exitAnswer = true;
int g_exitAsked = 0;
bool ExitThunk() {
  ++g_exitAsked;
  return g_exitAnswer;
}

// The process id keeps test processes running side by side from writing each other's files.
std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "engcore_" + std::to_string(::getpid()) + "_" + name;
}

// Gives each test a fresh engine on a fake platform and clock. The engine is created but not
// initiated, so a test can still set states that freeze at start-up; a test that initiates it
// calls System_Close itself, and TearDown gives back the last reference.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the engine is created, so any time read during creation already comes from the
    // fake clock.
    previous_ = win32::SetClockSource(&clock_);
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    ASSERT_NE(hge_, nullptr);
    auto platform = std::make_unique<FakePlatform>();
    // Taken before the move, because the unique_ptr is empty afterwards. The engine owns the
    // platform from then on, so fake_ must not be used once the engine is released.
    fake_ = platform.get();
    hge_->SetPlatform(std::move(platform));
    hge_->State_SetFlag(HGE_USESOUND, false);
    hge_->State_SetFlag(HGE_WINDOWED, true);
    hge_->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
    g_exitAnswer = true;
    g_exitAsked = 0;
  }
  void TearDown() override {
    // Released while the fake clock is still installed. The check below also catches a test that
    // kept a reference of its own.
    hge_->System_Release();
    EXPECT_EQ(HGE_Impl::Instance(), nullptr);
    // clock_ dies with the fixture, so the global source must not go on pointing at it.
    win32::SetClockSource(previous_);
    // The stored lambda refers to locals of a test that has returned.
    g_onFrame = nullptr;
  }
  // Runs frames until `frames` have run or the callback asks to stop.
  void RunFrames(int frames, const std::function<void(int)>& each) {
    int n = 0;
    // Captures by reference, which holds because System_Start returns only after the loop has
    // ended. The lambda left behind is stale after that, so a later start needs a new g_onFrame.
    g_onFrame = [&] {
      each(n);
      // Returning true ends the loop. The callback sees n from 0 to frames - 1, as the count rises
      // after the call.
      return ++n >= frames;
    };
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(hge_->System_Start());
  }

  SteppingClock clock_;
  win32::ClockSource* previous_ = nullptr;
  HGE_Impl* hge_ = nullptr;
  FakePlatform* fake_ = nullptr;
};

TEST(EngineCreate, WrongVersionGivesNullAndReferencesAreShared) {
  EXPECT_EQ(hgeCreate(0x181), nullptr);
  EXPECT_EQ(hgeCreate(0), nullptr);
  EXPECT_EQ(HGE_Impl::Instance(), nullptr);
  HGE* a = hgeCreate(HGE_VERSION);
  HGE* b = hgeCreate(HGE_VERSION);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // Two creates need two releases: the first leaves the instance in place, the second removes it.
  b->System_Release();
  EXPECT_EQ(HGE_Impl::Instance(), a);
  a->System_Release();
  EXPECT_EQ(HGE_Impl::Instance(), nullptr);
}

// Loading threads make support objects, each taking and giving back a reference.
TEST(EngineCreate, ReferencesFromManyThreadsBalance) {
  // Held throughout, so the count cannot reach zero while the threads make their 8 * 2000 = 16000
  // pairs of create and release. A lost update would show as an instance gone too early or left
  // over at the end.
  HGE* owner = hgeCreate(HGE_VERSION);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        HGE* h = hgeCreate(HGE_VERSION);
        h->System_Release();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(HGE_Impl::Instance(), owner);
  owner->System_Release();
  EXPECT_EQ(HGE_Impl::Instance(), nullptr);
}

TEST_F(EngineTest, StatesDefaultsAndRanges) {
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENWIDTH), 800);
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENHEIGHT), 600);
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENBPP), 32);
  EXPECT_EQ(hge_->State_GetValue(HGE_SAMPLERATE), 44100);
  // The value before start-up; FocusMessagesCallTheCallbacks sees the platform's own figure after
  // it.
  EXPECT_EQ(hge_->State_GetValue(HGE_POWERSTATUS), -2);
  EXPECT_TRUE(hge_->State_GetFlag(HGE_TEXTUREFILTER));
  EXPECT_TRUE(hge_->State_GetFlag(HGE_HIDEMOUSE));
  EXPECT_STREQ(hge_->State_GetText(HGE_TITLE), "HGE");
  // A state outside the enum reads as 0.
  EXPECT_EQ(hge_->State_GetValue(static_cast<hgeValueState>(99)), 0);
  EXPECT_EQ(hge_->State_GetCallback(HGE_FRAMEFUNC), &FrameThunk);

  // 25 and 400 are the ends of the accepted range. A value outside is ignored, not clamped: 20
  // leaves the 100 set just before it, where clamping would give 25.
  struct Case { int percent; int expect; } cases[] = {{20, 100}, {500, 100}, {25, 25}, {400, 400}};
  for (auto c : cases) {
    hge_->State_SetValue(HGE_WINDOWPERCENT, 100);
    hge_->State_SetValue(HGE_WINDOWPERCENT, c.percent);
    EXPECT_EQ(hge_->State_GetValue(HGE_WINDOWPERCENT), c.expect) << c.percent;
  }

  hge_->State_SetText(HGE_INIFILE, "x.ini");
  EXPECT_NE(hge_->State_GetText(HGE_INIFILE), nullptr);
  hge_->State_SetText(HGE_INIFILE, nullptr);
  EXPECT_EQ(hge_->State_GetText(HGE_INIFILE), nullptr);

  // The icon name is copied, and a resource number is kept as the number.
  char name[] = "GameIcon";
  hge_->State_SetText(HGE_ICON, name);
  name[0] = 'X';
  EXPECT_STREQ(hge_->State_GetText(HGE_ICON), "GameIcon");
  // The pointer carries the number 101 and is no address, so it must be told apart from a name
  // before anything reads it as text.
  hge_->State_SetText(HGE_ICON, reinterpret_cast<const char*>(std::uintptr_t{101}));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(hge_->State_GetText(HGE_ICON)), 101u);
}

TEST_F(EngineTest, WindowPercentScalesAndSizeFreezesAfterStartUp) {
  hge_->State_SetValue(HGE_WINDOWPERCENT, 50);
  ASSERT_TRUE(hge_->System_Initiate());
  // After start-up the size states give the window's real size, 50% of 800 by 600, while
  // LogicalWidth keeps the size the game asked for.
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENWIDTH), 400);
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENHEIGHT), 300);
  EXPECT_EQ(hge_->LogicalWidth(), 800);
  // Centred in the work area.
  EXPECT_EQ(fake_->createdClient.left, (1920 - 400) / 2);
  EXPECT_EQ(fake_->createdClient.top, (1080 - 300) / 2);
  // Both settings are dropped without an error once the window exists.
  hge_->State_SetValue(HGE_SCREENWIDTH, 1024);
  hge_->State_SetValue(HGE_WINDOWPERCENT, 100);
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENWIDTH), 400);
  EXPECT_EQ(hge_->State_GetValue(HGE_WINDOWPERCENT), 50);
  hge_->System_Close();
}

TEST_F(EngineTest, ScaleLoweredToFitTheWorkArea) {
  fake_->workArea = RECT{0, 0, 1000, 700};
  // The frame takes 2 + 2 = 4 pixels of width and 30 + 2 = 32 of height, leaving 996 by 668 of the
  // 1000 by 700 work area for the client.
  fake_->frame = RECT{-2, -30, 2, 2};
  hge_->State_SetValue(HGE_SCREENWIDTH, 1600);
  hge_->State_SetValue(HGE_SCREENHEIGHT, 900);
  ASSERT_TRUE(hge_->System_Initiate());
  // min(996 / 1600, 668 / 900) = 0.6225
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENWIDTH), 996);
  // One scale serves both sides, so the picture keeps its shape: 900 * 0.6225 = 560.25, cut to
  // 560.
  EXPECT_EQ(hge_->State_GetValue(HGE_SCREENHEIGHT), 560);
  hge_->System_Close();
}

TEST_F(EngineTest, StartNeedsInitiateAndAFrameFunction) {
  EXPECT_FALSE(hge_->System_Start());
  // Error texts are GBK bytes, so the expected text is converted before it is compared.
  EXPECT_EQ(std::string(hge_->System_LastError()), win32::Utf16ToGbk(u"System_Start: System_Initiate未调用"));
  ASSERT_TRUE(hge_->System_Initiate());
  // Takes away the callback from SetUp, so that the second check in System_Start is the one that
  // fails.
  hge_->State_SetCallback(HGE_FRAMEFUNC, nullptr);
  EXPECT_FALSE(hge_->System_Start());
  EXPECT_EQ(std::string(hge_->System_LastError()), win32::Utf16ToGbk(u"System_Start: 帧函数未定义"));
  hge_->System_Close();
}

TEST_F(EngineTest, FixedFrameTimeAndStallCap) {
  // 30 frames a second gives 1000 / 30 = 33 whole milliseconds a frame, the figure used in the
  // checks below.
  hge_->State_SetValue(HGE_FPS, 30);
  ASSERT_TRUE(hge_->System_Initiate());
  std::vector<float> deltas;
  std::vector<std::uint64_t> starts;
  RunFrames(6, [&](int n) {
    deltas.push_back(hge_->Clock_FrameDelta());
    starts.push_back(clock_.Now());
    // The clock jumps inside frame 3, after its delta was taken, so the stall shows in the delta
    // of frame 4.
    if (n == 3) clock_.Advance(500);
  });
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 33u) << i;
  EXPECT_GE(deltas[2], 0.033f);
  // The extra 3 ms allow for the clock reads that the loop itself makes.
  EXPECT_LE(deltas[2], 0.036f);
  EXPECT_FLOAT_EQ(deltas[4], 0.033f);  // after the 500 ms stall
  hge_->System_Close();
}

TEST_F(EngineTest, StallWithoutFixedFrameTimeGivesTenMilliseconds) {
  ASSERT_TRUE(hge_->System_Initiate());
  std::vector<float> deltas;
  RunFrames(4, [&](int n) {
    deltas.push_back(hge_->Clock_FrameDelta());
    if (n == 1) clock_.Advance(500);
  });
  // Without a frame rate set, a frame lasts only as many milliseconds as the loop reads the clock,
  // which stays below ten.
  EXPECT_LT(deltas[1], 0.01f);
  // The 500 ms spent in frame 1 would make this delta over 0.5; it is replaced by 0.01.
  EXPECT_FLOAT_EQ(deltas[2], 0.01f);
  hge_->System_Close();
}

TEST_F(EngineTest, FramesPerSecondIsZeroInTheFirstSecond) {
  hge_->State_SetValue(HGE_FPS, 50);
  ASSERT_TRUE(hge_->System_Initiate());
  // Starting at -1 proves that a frame did run in the first second: without one the maximum would
  // not reach 0.
  int firstSecondMax = -1, later = 0;
  const std::uint64_t started = clock_.Now();
  // 80 frames of at least 20 ms take 1600 ms or more, enough to pass the first second and get a
  // count.
  RunFrames(80, [&](int) {
    if (clock_.Now() - started < 1000) firstSecondMax = std::max(firstSecondMax, hge_->Clock_FramesPerSecond());
    else later = hge_->Clock_FramesPerSecond();
  });
  EXPECT_EQ(firstSecondMax, 0);
  // Frames of 20 or 21 ms give 50 or about 47 a second, so 45 to 51 leaves a little room at both
  // ends.
  EXPECT_GE(later, 45);
  EXPECT_LE(later, 51);
  EXPECT_NEAR(hge_->Clock_TotalTime(), 80 * 0.020f, 0.1f);  // 20 or 21 ms a frame
  hge_->System_Close();
}

TEST_F(EngineTest, HeldKeyRepeatsAndIsPressedInTheFirstFrameOnly) {
  ASSERT_TRUE(hge_->System_Initiate());
  // Laid out as in a Windows key message: a repeat count of 1 in the low word and the scan code
  // from bit 16 up.
  const LPARAM first = 1 | (0x1E << 16);
  // Bit 30 says the key was already down, which marks the message as an auto-repeat.
  const LPARAM repeat = first | 0x40000000;
  fake_->Push(hgemsg::KeyDown, 'A', first);
  fake_->Push(hgemsg::KeyDown, 'A', repeat);
  std::vector<hgeInputRecord> frame0, frame1;
  bool pressed[2] = {}, released = false;
  RunFrames(2, [&](int n) {
    pressed[n] = hge_->Input_KeyPressed('A');
    hgeInputRecord e;
    while (hge_->Input_NextEvent(&e)) (n == 0 ? frame0 : frame1).push_back(e);
    if (n == 0) {
      EXPECT_EQ(hge_->Input_LastKey(), 'A');
      EXPECT_EQ(hge_->Input_LastChar(), 'a');
      // Pushed while frame 0 runs, so the loop hands these two to the engine before frame 1.
      fake_->Push(hgemsg::KeyDown, 'A', repeat);
      // Bits 30 and 31 together: the key was down and is now going up.
      fake_->Push(hgemsg::KeyUp, 'A', first | 0xC0000000);
    } else {
      released = hge_->Input_KeyReleased('A');
    }
  });
  ASSERT_EQ(frame0.size(), 2u);
  EXPECT_EQ(frame0[0].type, INPUT_KEYDOWN);
  EXPECT_EQ(frame0[0].flags, 0);
  EXPECT_EQ(frame0[0].chr, 'a');
  EXPECT_EQ(frame0[1].flags, HGEINP_REPEAT);
  EXPECT_TRUE(pressed[0]);
  // Frame 1 did get a key-down event, but a repeat does not count as a new press.
  EXPECT_FALSE(pressed[1]);
  ASSERT_EQ(frame1.size(), 2u);
  EXPECT_EQ(frame1[0].flags, HGEINP_REPEAT);
  EXPECT_EQ(frame1[1].type, INPUT_KEYUP);
  EXPECT_TRUE(released);
  EXPECT_EQ(hge_->Input_LastKey(), 0);
  hge_->System_Close();
}

TEST_F(EngineTest, MouseEventsClampWheelAndButtons) {
  ASSERT_TRUE(hge_->System_Initiate());
  fake_->keyboard.shift = true;
  fake_->keyboard.numLock = true;
  // The client is 800 by 600, so -5 becomes 0 and 5000 becomes 599; the 900 in the next move
  // becomes 799.
  fake_->Push(hgemsg::MouseMove, 0, hgemsg::MakeLParam(-5, 5000));
  fake_->Push(hgemsg::MouseMove, 0, hgemsg::MakeLParam(900, 10));
  fake_->Push(hgemsg::LButtonDown, 0, hgemsg::MakeLParam(30, 40));
  // Windows sends this in place of the second button-down of a double click. It is reported as a
  // button-down with the repeat flag.
  fake_->Push(hgemsg::LButtonDblClk, 0, hgemsg::MakeLParam(30, 40));
  // The wheel distance sits in the high word, and 120 is one notch, so -120 gives -1. The cast to
  // DWORD comes first so that the shift works on an unsigned value.
  fake_->Push(hgemsg::MouseWheel, static_cast<WPARAM>(static_cast<DWORD>(-120) << 16), hgemsg::MakeLParam(1, 2));
  // Half a notch: 60 / 120 cuts to 0, yet the event is still queued.
  fake_->Push(hgemsg::MouseWheel, static_cast<WPARAM>(60u << 16), hgemsg::MakeLParam(1, 2));
  std::vector<hgeInputRecord> events;
  int wheel = 0;
  RunFrames(1, [&](int) {
    wheel = hge_->Input_WheelDelta();
    hgeInputRecord e;
    while (hge_->Input_NextEvent(&e)) events.push_back(e);
  });
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].x, 0.0f);
  EXPECT_EQ(events[0].y, 599.0f);
  EXPECT_EQ(events[1].x, 799.0f);
  EXPECT_EQ(events[2].type, INPUT_MBUTTONDOWN);
  EXPECT_EQ(events[2].key, HGEK_LBUTTON);
  EXPECT_EQ(events[2].flags, HGEINP_SHIFT | HGEINP_NUMLOCK);
  EXPECT_EQ(events[3].flags, HGEINP_SHIFT | HGEINP_NUMLOCK | HGEINP_REPEAT);
  EXPECT_EQ(events[4].type, INPUT_MOUSEWHEEL);
  EXPECT_EQ(events[4].wheel, -1);
  EXPECT_EQ(events[4].key, 0);
  EXPECT_EQ(events[5].wheel, 0);
  EXPECT_EQ(wheel, -1);
  // No button-up was pushed, so the mouse is still held by the window.
  EXPECT_TRUE(fake_->captured);
  hge_->System_Close();
}

TEST_F(EngineTest, ButtonUpReleasesCaptureAtTheEnginePosition) {
  ASSERT_TRUE(hge_->System_Initiate());
  fake_->Push(hgemsg::MouseMove, 0, hgemsg::MakeLParam(100, 50));
  fake_->Push(hgemsg::RButtonDown, 0, hgemsg::MakeLParam(100, 50));
  // The release comes from far outside the window. Clamping would give 0, 0, but the event must
  // keep the last position inside, 100, 50.
  fake_->Push(hgemsg::RButtonUp, 0, hgemsg::MakeLParam(-300, -300));
  std::vector<hgeInputRecord> events;
  bool released = false;
  RunFrames(1, [&](int) {
    released = hge_->Input_KeyReleased(HGEK_RBUTTON);
    hgeInputRecord e;
    while (hge_->Input_NextEvent(&e)) events.push_back(e);
  });
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].type, INPUT_MBUTTONUP);
  EXPECT_EQ(events[2].x, 100.0f);
  EXPECT_EQ(events[2].y, 50.0f);
  EXPECT_TRUE(released);
  EXPECT_FALSE(fake_->captured);
  ASSERT_FALSE(fake_->warps.empty());
  // The system cursor is put back to the engine's position as well.
  EXPECT_EQ(fake_->warps.back().x, 100);
  hge_->System_Close();
}

TEST_F(EngineTest, ExitCallbackCanCancelTheClose) {
  hge_->State_SetCallback(HGE_EXITFUNC, ExitThunk);
  ASSERT_TRUE(hge_->System_Initiate());
  g_exitAnswer = false;
  fake_->Push(hgemsg::SysCommand, hgemsg::ScClose, 0);
  // Alt+F4: bit 29 tells that Alt is held, and 0x3E is the scan code of F4.
  fake_->Push(hgemsg::SysKeyDown, HGEK_F4, 1 | (0x3E << 16) | 0x20000000);
  int frames = 0;
  RunFrames(5, [&](int) { ++frames; });
  EXPECT_EQ(frames, 5);  // the loop went on: the callback ended it
  // One question for each request. A refused Alt+F4 stops there and sends no close command, which
  // would have asked a third time.
  EXPECT_EQ(g_exitAsked, 2);

  // Allowed now: Alt+F4 asks, the close command asks again, the loop ends by itself.
  g_exitAnswer = true;
  g_exitAsked = 0;
  fake_->Push(hgemsg::SysKeyDown, HGEK_F4, 1 | (0x3E << 16) | 0x20000000);
  frames = 0;
  // The limit of 100 keeps a close that fails to end the loop from hanging the test; the frame
  // count below then reports it.
  g_onFrame = [&] { return ++frames > 100; };
  EXPECT_TRUE(hge_->System_Start());
  EXPECT_LE(frames, 3);
  EXPECT_EQ(g_exitAsked, 2);
  hge_->System_Close();
}

TEST_F(EngineTest, CloseWithoutExitCallbackEndsTheLoop) {
  ASSERT_TRUE(hge_->System_Initiate());
  fake_->Push(hgemsg::SysKeyDown, HGEK_F4, 1 | 0x20000000);
  int frames = 0;
  g_onFrame = [&] { return ++frames > 100; };
  EXPECT_TRUE(hge_->System_Start());
  // The close is served before the first frame, so the callback never runs.
  EXPECT_EQ(frames, 0);
  hge_->System_Close();
}

int g_windowCalls = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 100) ++g_windowCalls;
  // WM_NCCREATE has to be answered with a nonzero value, or the window is not created.
  return message == WM_NCCREATE ? 1 : 0;
}

TEST_F(EngineTest, LoopServesTheThreadsOtherWindowsAndItsQuit) {
  ASSERT_TRUE(hge_->System_Initiate());
  // Belongs to the same thread as the engine, so its posted messages wait for the engine's loop to
  // fetch them.
  HWND other = win32::CreateProcedureWindow(CountingProc, 0, u"EngineTestWindow", u"", 0, nullptr, 0);
  ASSERT_NE(other, nullptr);
  g_windowCalls = 0;
  PostMessageW(other, WM_USER + 100, 0, 0);
  RunFrames(1, [](int) {});
  EXPECT_EQ(g_windowCalls, 1);
  // Left in the thread's queue for the next start, which must end on it without running a frame.
  PostQuitMessage(0);
  int frames = 0;
  g_onFrame = [&] { return ++frames > 100; };
  EXPECT_TRUE(hge_->System_Start());
  EXPECT_EQ(frames, 0);
  DestroyWindow(other);
  hge_->System_Close();
}

TEST_F(EngineTest, ParentWindowRunsOneFramePerStartAndPumpsNothing) {
  // A parent that is no window refuses the start.
  hge_->State_SetWindow(HGE_HWNDPARENT, reinterpret_cast<HWND>(std::uintptr_t{42}));
  EXPECT_FALSE(hge_->System_Initiate());
  EXPECT_EQ(std::string(hge_->System_LastError()), win32::Utf16ToGbk(u"创建窗口失败"));
  HWND parent = win32::CreateProcedureWindow(CountingProc, 0, u"EngineParent", u"", 0, nullptr, 0);
  ASSERT_NE(parent, nullptr);
  // A failed System_Initiate leaves the engine usable: with a real parent the next try succeeds.
  hge_->State_SetWindow(HGE_HWNDPARENT, parent);
  hge_->State_SetFlag(HGE_WINDOWED, false);
  ASSERT_TRUE(hge_->System_Initiate());
  EXPECT_EQ(GetParent(hge_->State_GetWindow(HGE_HWND)), parent);
  // Full screen was asked for, but having a parent forces the windowed state.
  EXPECT_TRUE(hge_->State_GetFlag(HGE_WINDOWED));
  // The window sits at the parent's corner and is not centred in the work area.
  EXPECT_EQ(fake_->createdClient.left, 0);
  hge_->State_SetWindow(HGE_HWNDPARENT, nullptr);  // fixed once the window exists
  EXPECT_NE(hge_->State_GetWindow(HGE_HWNDPARENT), nullptr);
  fake_->Push(hgemsg::KeyDown, 'B', 1);
  int frames = 0;
  // False asks for more frames, so only the parent case can explain why each start returns after
  // one.
  g_onFrame = [&] { return ++frames, false; };
  EXPECT_TRUE(hge_->System_Start());
  EXPECT_TRUE(hge_->System_Start());
  EXPECT_EQ(frames, 2);
  // The key message is still waiting after two starts: with a parent, the engine leaves the queue
  // alone.
  EXPECT_EQ(fake_->messages.size(), 1u);
  hge_->System_Close();
  // The parent goes last, as destroying it first would take the engine's child window with it.
  DestroyWindow(parent);
}

// The window's handle is a window of the window layer: posted messages arrive in the
// frame loop at the engine's window procedure, from any thread.
TEST_F(EngineTest, MessagesPostedToTheWindowReachTheEngine) {
  ASSERT_TRUE(hge_->System_Initiate());
  HWND hwnd = hge_->State_GetWindow(HGE_HWND);
  ASSERT_TRUE(IsWindow(hwnd));
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  RunFrames(1, [](int) {});
  EXPECT_TRUE(fake_->minimized);
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  RunFrames(1, [](int) {});
  EXPECT_FALSE(fake_->minimized);

  // A close asked for from another thread ends the loop once the exit callback agrees.
  hge_->State_SetCallback(HGE_EXITFUNC, ExitThunk);
  g_exitAnswer = false;
  // Joined at once, so the message is in the queue before the loop starts.
  std::thread([hwnd] { PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }).join();
  RunFrames(3, [](int) {});
  EXPECT_EQ(g_exitAsked, 1);
  g_exitAnswer = true;
  std::thread([hwnd] { PostMessageW(hwnd, WM_CLOSE, 0, 0); }).join();
  int frames = 0;
  g_onFrame = [&] { return ++frames > 100; };
  EXPECT_TRUE(hge_->System_Start());
  // The callback's own limit would leave 101 here, so a smaller count means the close ended the
  // loop.
  EXPECT_LT(frames, 100);
  hge_->System_Close();
  // The handle is dead after the close, and posting to it fails instead of reaching a later
  // window.
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessageW(hwnd, WM_CLOSE, 0, 0));
}

// State 6 hides the cursor over the active window, also when it is there from the start.
TEST_F(EngineTest, CursorIsHiddenOverTheWindowWithoutEnteringIt) {
  ASSERT_TRUE(hge_->System_Initiate());
  // Only the cursor's place is set and no mouse message is pushed, so the loop has to find out for
  // itself.
  fake_->cursorOver = true;
  RunFrames(1, [](int) {});
  EXPECT_FALSE(fake_->cursorShown);
  hge_->State_SetFlag(HGE_HIDEMOUSE, false);
  // Changing the flag acts at once, without another frame.
  EXPECT_TRUE(fake_->cursorShown);
  hge_->State_SetFlag(HGE_HIDEMOUSE, true);
  fake_->cursorOver = false;
  RunFrames(1, [](int) {});
  EXPECT_TRUE(fake_->cursorShown);
  fake_->cursorOver = true;
  RunFrames(1, [](int) {});
  EXPECT_FALSE(fake_->cursorShown);
  hge_->System_Close();
  // Closing gives the cursor back even though it was hidden over the window.
  EXPECT_TRUE(fake_->cursorShown);
}

// The icon state names a picture file; the window gets its pixels.
TEST_F(EngineTest, IconIsAPictureFileGivenToTheWindow) {
  const std::string path = TempPath("icon.dds");
  {
    auto dds = Dxt1Image(16, 8);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // engine opens it.
    std::ofstream(path, std::ios::binary).write(dds.data(), static_cast<std::streamsize>(dds.size()));
  }
  hge_->State_SetText(HGE_ICON, path.c_str());
  ASSERT_TRUE(hge_->System_Initiate());
  EXPECT_EQ(fake_->iconWidth, 16);
  EXPECT_EQ(fake_->iconHeight, 8);
  // A resource number has no picture: the default icon.
  hge_->State_SetText(HGE_ICON, reinterpret_cast<const char*>(std::uintptr_t{101}));
  EXPECT_EQ(fake_->iconWidth, 0);
  const int before = fake_->iconsSet;
  hge_->State_SetText(HGE_ICON, "no-such-icon.png");
  // A file that cannot be loaded leaves the present icon alone and does not fall back to the
  // default one.
  EXPECT_EQ(fake_->iconsSet, before);
  hge_->System_Close();
  std::remove(path.c_str());
}

TEST_F(EngineTest, RandomSequenceIsTheProcessLcg) {
  hge_->Rand_SetSeed(1);
  const int expected[] = {79, 32, 87, 53, 11};
  // The same seed must go on giving these very numbers, so a change to the formula fails here even
  // if its results look random.
  for (int e : expected) EXPECT_EQ(hge_->Rand_IntRange(0, 99), e);
  hge_->Rand_SetSeed(12345);
  const DWORD high[] = {40352, 19164, 58563};
  // The table holds 16-bit values scaled by 1 / 65535: 40352 gives about 0.6157, and 65535 would
  // give 1, so the upper end belongs to the range.
  for (DWORD h : high) EXPECT_FLOAT_EQ(hge_->Rand_FloatRange(0.0f, 1.0f), static_cast<float>(h) * (1.0f / 65535.0f));
  for (int i = 0; i < 1000; ++i) {
    // Equal ends leave a single possible value.
    EXPECT_EQ(hge_->Rand_IntRange(5, 5), 5);
    const float f = hge_->Rand_FloatRange(0.0f, 1.0f);
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
    const int n = hge_->Rand_IntRange(-3, 3);
    EXPECT_GE(n, -3);
    EXPECT_LE(n, 3);
  }
  // The whole 32-bit range is answered, not divided by zero.
  hge_->Rand_SetSeed(7);
  (void)hge_->Rand_IntRange(INT32_MIN, INT32_MAX);
  // Seed 0 takes the tick.
  hge_->Rand_SetSeed(0);
  const int a = hge_->Rand_IntRange(0, 1000000);
  hge_->Rand_SetSeed(0);
  // Reading the fake clock moves it, so the second seed differs from the first.
  EXPECT_NE(hge_->Rand_IntRange(0, 1000000), a);
}

TEST_F(EngineTest, LogLinesCarryTheTimeAndGbkText) {
  const std::string path = TempPath("engine.log");
  hge_->State_SetText(HGE_LOGFILE, path.c_str());
  ASSERT_NE(hge_->State_GetText(HGE_LOGFILE), nullptr);
  hge_->System_WriteLog("score %d", 42);
  // A refused start writes its error to the log too, which gives the second line expected below.
  EXPECT_FALSE(hge_->System_Start());
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "2024/03/09 07:05:04  score 42\n2024/03/09 07:05:04  " +
                            win32::Utf16ToGbk(u"System_Start: System_Initiate未调用") + "\n");
  std::remove(path.c_str());

  // A log that cannot be opened clears the state, so reading it back tells the caller whether
  // logging works.
  hge_->State_SetText(HGE_LOGFILE, "/nonexistent-folder/x.log");
  EXPECT_EQ(hge_->State_GetText(HGE_LOGFILE), nullptr);
}

TEST_F(EngineTest, SettingsFileReadsAndWrites) {
  // With no settings file named yet, a read gives the default passed in.
  EXPECT_EQ(hge_->Config_ReadInt("Game", "Level", 3), 3);
  EXPECT_STREQ(hge_->Config_ReadText("Game", "Name", "none"), "none");
  const std::string path = TempPath("config.ini");
  hge_->State_SetText(HGE_INIFILE, path.c_str());
  hge_->Config_WriteInt("Game", "Level", -7);
  hge_->Config_WriteFloat("Game", "Speed", 1.5f);
  const std::string gbkName = win32::Utf16ToGbk(u"捕鱼");
  hge_->Config_WriteText("Game", "Name", gbkName.c_str());
  // Sections and keys are found whatever their case, here written as Game and Level.
  EXPECT_EQ(hge_->Config_ReadInt("game", "level", 3), -7);
  EXPECT_FLOAT_EQ(hge_->Config_ReadFloat("Game", "Speed", 0.0f), 1.5f);
  EXPECT_EQ(std::string(hge_->Config_ReadText("Game", "Name", "")), gbkName);
  EXPECT_EQ(hge_->Config_ReadInt("Game", "Missing", 9), 9);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Floats are stored with six decimals, as the %f format prints them.
  EXPECT_NE(text.str().find("Speed=1.500000"), std::string::npos);
  std::remove(path.c_str());
}

TEST_F(EngineTest, KeyLabels) {
  int named = 0;
  for (int k = 0; k < 256; ++k)
    if (std::string(hge_->Input_KeyLabel(k)) != "?") ++named;
  // The other 154 of the 256 codes give "?". Adding or dropping a label changes this count.
  EXPECT_EQ(named, 102);
  EXPECT_STREQ(hge_->Input_KeyLabel(HGEK_LBUTTON), "Left Mouse Button");
  EXPECT_STREQ(hge_->Input_KeyLabel('Q'), "Q");
  EXPECT_STREQ(hge_->Input_KeyLabel(0x69), "NumPad 9");
  EXPECT_STREQ(hge_->Input_KeyLabel(0x7B), "F12");
  EXPECT_STREQ(hge_->Input_KeyLabel(0xDE), "Apostrophe");
  EXPECT_STREQ(hge_->Input_KeyLabel(0x6C), "?");
  // A code past the end of the table gets the same answer as one without a label.
  EXPECT_STREQ(hge_->Input_KeyLabel(300), "?");
}

TEST_F(EngineTest, FocusMessagesCallTheCallbacks) {
  // Static, because lambdas passed as plain function pointers cannot capture locals. They keep
  // their values between runs in one process, hence the reset below.
  static int gained = 0, lost = 0;
  gained = lost = 0;
  hge_->State_SetCallback(HGE_FOCUSGAINFUNC, [] { return ++gained, true; });
  hge_->State_SetCallback(HGE_FOCUSLOSTFUNC, [] { return ++lost, true; });
  fake_->power = 57;
  ASSERT_TRUE(hge_->System_Initiate());
  EXPECT_EQ(hge_->State_GetValue(HGE_POWERSTATUS), 57);
  hge_->State_SetFlag(HGE_DONTSUSPEND, true);
  fake_->Push(hgemsg::Activate, 0, 0);
  fake_->Push(hgemsg::Activate, 1, 0);
  // The window is active already, so this one calls nothing: three messages give one loss and one
  // gain.
  fake_->Push(hgemsg::Activate, 1, 0);
  RunFrames(1, [](int) {});
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(gained, 1);
  hge_->System_Close();
}

TEST_F(EngineTest, WindowFailurePostsItsText) {
  // The test needs no System_Close, as no window came up; TearDown releases the engine.
  fake_->failCreate = true;
  EXPECT_FALSE(hge_->System_Initiate());
  EXPECT_EQ(std::string(hge_->System_LastError()), win32::Utf16ToGbk(u"创建窗口失败"));
}

}  // namespace
