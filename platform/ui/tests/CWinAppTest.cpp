/*
 * Tests how CWinApp's loop joins the thread message queue with Qt's event loop. CWinAppTest
 * installs a hook that records thread messages; DefaultHookTest leaves the hook alone and watches
 * a real window procedure receive posted messages and timers. Run returns the code of the quit
 * message, so each test has to arrange a quit before or during the loop. The recorders are globals
 * because the hook and the procedure are plain functions, and SetUp empties them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QTimer>

#include "CWinApp.h"
#include "UiTestEnvironment.h"
#include "clock.h"
#include "window.h"

namespace {

std::vector<MSG> g_seen;
void Record(const MSG& msg) { g_seen.push_back(msg); }

class CWinAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    // The earlier hook is kept and put back in TearDown, so the tests below that rely on it find
    // it in place.
    previous_ = CWinApp::SetMessageHook(&Record);
  }
  void TearDown() override { CWinApp::SetMessageHook(previous_); }
  CWinApp::MessageHook previous_ = nullptr;
};

TEST_F(CWinAppTest, RunHandsEachThreadMessageToTheHookInOrderAndEndsWithQuit) {
  // Taken on the main thread, since the lambda runs on the other one and must address this queue.
  DWORD self = GetCurrentThreadId();
  ASSERT_EQ(&uitest::App(), AfxGetApp());
  // Posted from another thread while the loop runs: the queue's descriptor wakes it.
  std::thread poster([self] {
    for (UINT i = 0; i < 50; ++i) PostThreadMessageW(self, WM_USER + i, i, -LPARAM(i));
    PostThreadMessageW(self, WM_QUIT, 7, 0);
    PostThreadMessageW(self, WM_USER + 999, 0, 0);  // after the quit: stays queued
  });
  int code = uitest::App().Run();
  // Joined before the queue is inspected, because the message after the quit may be posted only
  // once Run has already returned.
  poster.join();
  EXPECT_EQ(7, code);
  ASSERT_EQ(50u, g_seen.size());
  for (UINT i = 0; i < 50; ++i) {
    EXPECT_EQ(WM_USER + i, g_seen[i].message);
    EXPECT_EQ(WPARAM(i), g_seen[i].wParam);
    EXPECT_EQ(-LPARAM(i), g_seen[i].lParam);
  }
  EXPECT_EQ(1u, win32::CurrentThreadQueue().Size());
  MSG rest;
  // Takes the leftover out as well, as later tests use the same thread's queue.
  ASSERT_TRUE(win32::CurrentThreadQueue().Peek(rest, true));
  EXPECT_EQ(WM_USER + 999, rest.message);
}

TEST_F(CWinAppTest, QuitPostedBeforeRunEndsItAtOnce) {
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  EXPECT_EQ(3, uitest::App().Run());
  // The quit does not overtake the message posted before it: that one is delivered and then the
  // loop ends.
  ASSERT_EQ(1u, g_seen.size());
  EXPECT_EQ(WM_USER + 1, g_seen[0].message);
}

TEST_F(CWinAppTest, WithoutAHookMessagesAreTakenAndDropped) {
  CWinApp::SetMessageHook(nullptr);
  for (int i = 0; i < 3; ++i) PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  EXPECT_TRUE(uitest::App().PumpWaitingMessages());
  EXPECT_EQ(0u, win32::CurrentThreadQueue().Size());
  EXPECT_TRUE(g_seen.empty());
}

// A hidden window of the message layer that records what its procedure gets
// and ends the loop on the message it is told.
std::vector<MSG> g_windowSeen;
UINT g_quitOn = 0;
// Records only the two messages the tests send, so creation and destruction traffic does not
// disturb the counts. WM_NCCREATE must be answered with TRUE, or the window would not be created.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 5 || message == WM_TIMER) g_windowSeen.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
  if (message == g_quitOn) PostQuitMessage(0);
  return message == WM_NCCREATE ? TRUE : 0;
}

class DefaultHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    g_windowSeen.clear();
    // With a manual clock a timer falls due when the test advances it, not after a real wait.
    previous_ = win32::SetClockSource(&clock_);
    hwnd_ = win32::CreateProcedureWindow(&RecordingProc, 0, u"uitest", u"", 0, GetDesktopWindow(), 0);
    ASSERT_NE(nullptr, hwnd_);
  }
  void TearDown() override {
    // The window goes first, while the clock it was used with is still installed.
    DestroyWindow(hwnd_);
    win32::SetClockSource(previous_);
  }
  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(DefaultHookTest, PostedWindowMessagesReachTheirProcedure) {
  g_quitOn = WM_USER + 5;
  std::thread poster([this] { PostMessageW(hwnd_, WM_USER + 5, 1, 2); });
  // The post is complete before Run starts, so the loop finds the message waiting.
  poster.join();
  EXPECT_EQ(0, uitest::App().Run());
  ASSERT_EQ(1u, g_windowSeen.size());
  EXPECT_EQ(hwnd_, g_windowSeen[0].hwnd);
  EXPECT_EQ(WPARAM(1), g_windowSeen[0].wParam);
}

TEST_F(DefaultHookTest, WindowTimersFireUnderTheLoopWhereverTheyWereSet) {
  g_quitOn = WM_TIMER;
  ASSERT_NE(0u, SetTimer(hwnd_, 1, 10, nullptr));
  clock_.Advance(10);
  EXPECT_EQ(0, uitest::App().Run());
  ASSERT_EQ(1u, g_windowSeen.size());
  EXPECT_EQ(WPARAM(1), g_windowSeen[0].wParam);
  // Window timers repeat until killed, so this one must be stopped before the second part counts
  // its own.
  KillTimer(hwnd_, 1);

  // Set from a Qt callback while the loop runs, not from a message.
  g_windowSeen.clear();
  // The callback runs from within Run, so the loop must notice a timer that appears and falls due
  // with no message arriving to wake it.
  QTimer::singleShot(0, [this] {
    SetTimer(hwnd_, 2, 50, nullptr);
    clock_.Advance(50);
  });
  EXPECT_EQ(0, uitest::App().Run());
  ASSERT_EQ(1u, g_windowSeen.size());
  EXPECT_EQ(WPARAM(2), g_windowSeen[0].wParam);
  KillTimer(hwnd_, 2);
}

}  // namespace
