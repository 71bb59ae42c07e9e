/*
 * Exercises the worker thread's life cycle: the start hook, the repeated run hook and the conclude
 * hook, along with time-outs, restarts and posted messages. CountingThread counts the hook calls
 * on the worker while the test thread reads the counters. Its settings are assigned before
 * StartThread, so the worker sees them from its first pass.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "CVoskThread.h"
#include "clock.h"
#include "sync.h"
#include "thread.h"

namespace {

class CountingThread : public CVoskThread {
 public:
  // The worker must end while this class's members still exist. Waiting in the base destructor
  // would be too late, since the counters and hook overrides are gone by then.
  ~CountingThread() override { ConcludeThread(INFINITE); }
  bool startResult = true;
  bool throwOnStart = false;
  bool throwOnRun = false;
  // Atomic because the worker writes these while the test thread reads them.
  std::atomic<int> starts{0}, runs{0}, concludes{0};
  std::atomic<DWORD> startThreadId{0};
  win32::Event* gate = nullptr;  // when set, each pass waits on it
  int stopAfter = -1;

 protected:
  bool OnEventThreadStrat() override {
    ++starts;
    startThreadId = GetCurrentThreadId();
    if (throwOnStart) throw 5;
    return startResult;
  }
  bool OnEventThreadRun() override {
    int n = ++runs;
    if (gate != nullptr) gate->Wait(INFINITE);
    if (throwOnRun && n == 1) throw 1;
    if (stopAfter >= 0 && n >= stopAfter) return false;
    return true;
  }
  bool OnEventThreadConclude() override {
    ++concludes;
    return true;
  }
};

}  // namespace

TEST(VoskThread, StartsRunsAndConcludes) {
  CountingThread t;
  EXPECT_FALSE(t.IsRuning());
  EXPECT_EQ(t.GetThreadHandle(), nullptr);
  ASSERT_TRUE(t.StartThread());
  EXPECT_EQ(t.starts, 1);  // the start hook has run when StartThread returns
  EXPECT_EQ(t.GetThreadID(), t.startThreadId);
  EXPECT_TRUE(t.IsRuning());
  EXPECT_FALSE(t.StartThread());  // already running, undisturbed
  EXPECT_TRUE(t.IsRuning());
  EXPECT_TRUE(t.ConcludeThread(INFINITE));
  EXPECT_FALSE(t.IsRuning());
  EXPECT_EQ(t.concludes, 1);
  EXPECT_EQ(t.GetThreadID(), 0u);
  EXPECT_GT(t.runs, 0);
  // It can be started again.
  ASSERT_TRUE(t.StartThread());
  EXPECT_TRUE(t.ConcludeThread(INFINITE));
  EXPECT_EQ(t.starts, 2);
}

struct StartFailure {
  bool result;
  bool throws;
};

class FailedStart : public ::testing::TestWithParam<StartFailure> {};

TEST_P(FailedStart, CallsNeitherRunNorConclude) {
  CountingThread t;
  t.startResult = GetParam().result;
  t.throwOnStart = GetParam().throws;
  EXPECT_FALSE(t.StartThread());
  EXPECT_FALSE(t.IsRuning());
  EXPECT_EQ(t.GetThreadHandle(), nullptr);
  EXPECT_EQ(t.runs, 0);
  EXPECT_EQ(t.concludes, 0);
}

// The second case returns true as its result, so only the exception can make that start fail.
INSTANTIATE_TEST_SUITE_P(Cases, FailedStart, ::testing::Values(StartFailure{false, false}, StartFailure{true, true}));

TEST(VoskThread, RunHookEndingTheLoopStillConcludes) {
  CountingThread t;
  t.stopAfter = 3;
  t.throwOnRun = true;  // the first pass throws and the loop goes on
  ASSERT_TRUE(t.StartThread());
  // The wait is bounded at 500 sleeps of 2 ms, so a loop that never ends fails the test instead of
  // hanging here.
  for (int i = 0; i < 500 && t.IsRuning(); ++i) win32::SystemClock().Sleep(2);
  EXPECT_FALSE(t.IsRuning());
  // Pass 1 throws before the stop check, pass 2 goes on and pass 3 returns false.
  EXPECT_EQ(t.runs, 3);
  EXPECT_EQ(t.concludes, 1);
  EXPECT_TRUE(t.ConcludeThread(0));
}

TEST(VoskThread, ConcludeTimesOutDuringALongPass) {
  // Declared before the thread object so that it is destroyed after it; the worker may still be
  // waiting on the gate.
  win32::Event gate(true, false);
  CountingThread t;
  t.gate = &gate;
  ASSERT_TRUE(t.StartThread());
  EXPECT_FALSE(t.ConcludeThread(0));
  EXPECT_TRUE(t.IsRuning());
  EXPECT_NE(t.GetThreadHandle(), nullptr);
  gate.Set();
  EXPECT_TRUE(t.ConcludeThread(INFINITE));
  EXPECT_FALSE(t.IsRuning());
}

TEST(VoskThread, PostsReachTheWorkersQueue) {
  class Receiver : public CVoskThread {
   public:
    ~Receiver() override { ConcludeThread(INFINITE); }
    std::atomic<UINT> got{0};

   protected:
    bool OnEventThreadRun() override {
      MSG msg;
      // The wait has a limit, so a pass ends even when no message comes.
      if (win32::CurrentThreadQueue().Get(msg, 1000)) {
        if (msg.message == WM_QUIT) return false;
        got = msg.message;
      }
      return true;
    }
  } r;
  EXPECT_EQ(r.PostThreadMessageW(WM_USER, 0, 0), 0);  // no thread: 0
  ASSERT_TRUE(r.StartThread());
  // The result is 0 with or without a thread, so delivery is proved by the value in got.
  EXPECT_EQ(r.PostThreadMessageW(WM_USER + 7, 0, 0), 0);
  EXPECT_EQ(r.PostThreadMessageW(WM_QUIT, 0, 0), 0);
  EXPECT_TRUE(r.ConcludeThread(5000));
  EXPECT_EQ(r.got, WM_USER + 7);
}
