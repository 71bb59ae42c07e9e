/*
 * Tests window timers against a clock moved by hand, so no test has to sleep. Advance makes timers
 * due, Drain takes and dispatches what is ready, and TimerWindow records the ids that reach its
 * procedure. NextTimerDelay is checked in between to show when the next timer is expected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MessageWindow.h"
#include "clock.h"
#include "window.h"

namespace {

class TimerWindow : public win32::MessageWindow {
 public:
  std::vector<UINT_PTR> fired;
  // Runs inside the WM_TIMER handler, which lets a test change timers in the middle of a drain.
  std::function<void(UINT_PTR)> onTimer;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) {
      fired.push_back(wParam);
      if (onTimer) onTimer(wParam);
      return 0;
    }
    return MessageWindow::WindowProc(message, wParam, lParam);
  }
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock source is shared, so the previous one is kept and put back in TearDown.
    previous_ = win32::SetClockSource(&clock_);
    clock_.SetTick(1000);
    ASSERT_TRUE(window_.CreateMessageWindow());
  }
  void TearDown() override {
    window_.DestroyWindow();
    win32::SetClockSource(previous_);
  }
  // Dispatches whatever is ready now, without waiting.
  void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
  TimerWindow window_;
};

TEST_F(TimerTest, FiresWhenDueAndCoalescesMissedPeriods) {
  EXPECT_EQ(win32::NextTimerDelay(), INFINITE);
  ASSERT_EQ(window_.SetTimer(1, 100), 1u);
  EXPECT_EQ(win32::NextTimerDelay(), 100u);
  clock_.Advance(99);
  Drain();
  EXPECT_TRUE(window_.fired.empty());
  EXPECT_EQ(win32::NextTimerDelay(), 1u);
  clock_.Advance(1);
  Drain();
  EXPECT_EQ(window_.fired, (std::vector<UINT_PTR>{1}));
  EXPECT_EQ(win32::NextTimerDelay(), 100u);  // from the moment it was taken

  // Taken at 1100, the timer was next due at 1200. At 1450 the periods ending at 1200, 1300 and
  // 1400 have passed, yet one message comes and the next is due at 1550.
  clock_.Advance(350);  // three periods missed: one message
  Drain();
  EXPECT_EQ(window_.fired.size(), 2u);
  EXPECT_EQ(win32::NextTimerDelay(), 100u);
}

TEST_F(TimerTest, PostedMessagesComeFirstAndPeekWithoutRemoveKeepsTheTimer) {
  window_.SetTimer(1, 50);
  clock_.Advance(50);
  window_.PostMessage(WM_USER + 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  // Looking without removing left the due time alone, so the timer is still due now.
  EXPECT_EQ(win32::NextTimerDelay(), 0u);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, window_.GetSafeHwnd());
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, MostOverdueFirstAndRestartKillInsideHandler) {
  window_.SetTimer(1, 30);
  window_.SetTimer(2, 10);  // minimum elapse
  window_.SetTimer(3, 5);   // raised to the minimum
  clock_.Advance(30);
  window_.onTimer = [&](UINT_PTR id) {
    if (id == 2) window_.KillTimer(3);
  };
  Drain();
  // 2 and 3 were due at +10 (2 set first), 1 at +30; 3 was killed by 2's handler.
  EXPECT_EQ(window_.fired, (std::vector<UINT_PTR>{2, 1}));

  window_.fired.clear();
  // Set at tick 1030, timer 2 is now due at 1130. After the next 30 ms, at 1060, that leaves the
  // 70 checked at the end.
  window_.SetTimer(2, 100);  // restart with a new elapse
  clock_.Advance(30);
  Drain();
  EXPECT_EQ(window_.fired, (std::vector<UINT_PTR>{1}));
  EXPECT_TRUE(window_.KillTimer(1));
  EXPECT_FALSE(window_.KillTimer(1));
  EXPECT_EQ(win32::NextTimerDelay(), 70u);
}

TEST_F(TimerTest, TakenButKilledBeforeDispatchIsDroppedAndDestroyEndsTimers) {
  window_.SetTimer(4, 20);
  clock_.Advance(20);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // The message is already out of the queue, so it is DispatchMessageW that has to notice the
  // timer is gone.
  window_.KillTimer(4);
  DispatchMessageW(&msg);
  EXPECT_TRUE(window_.fired.empty());

  window_.SetTimer(5, 20);
  window_.DestroyWindow();
  EXPECT_EQ(win32::NextTimerDelay(), INFINITE);
  clock_.Advance(100);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Timer, OnlyTheWindowsThreadSetsTimers) {
  win32::MessageWindow window;
  ASSERT_TRUE(window.CreateMessageWindow());
  HWND hwnd = window.GetSafeHwnd();
  UINT_PTR result = 1;
  // The result starts at 1, so the 0 checked below must come from the refused call.
  std::thread([&] { result = SetTimer(hwnd, 1, 100, nullptr); }).join();
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(win32::NextTimerDelay(), INFINITE);
}

}  // namespace
