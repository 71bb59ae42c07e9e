// Timer engine passes driven by hand through a real attemper engine, and the kernel log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <thread>

#include "CAttemperEngine.h"
#include "CTimerEngine.h"
#include "KernelLog.h"
#include "RecordingAttemperSink.h"
#include "RecordingTraceService.h"
#include "clock.h"
#include "module.h"

namespace {

using Answer = RecordingAttemperSink::Answer;

struct TimerFixture : ::testing::Test {
  RecordingTraceService trace;
  RecordingAttemperSink sink;  // outlives the engines that call it
  CAttemperEngine attemper;
  CTimerEngine timer;

  void SetUp() override {
    ASSERT_TRUE(attemper.SetAttemperEngineSink(&sink));
    ASSERT_TRUE(timer.SetTimerEngineEvent(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&attemper))));
  }

  // Runs n passes; gives, for each timer id, the pass numbers (1-based) on which it fired.
  std::map<DWORD, std::vector<int>> Passes(int n) {
    std::map<DWORD, std::vector<int>> fired;
    for (int pass = 1; pass <= n; ++pass) {
      size_t before = sink.CallCount();
      timer.OnTimerThreadPass();
      auto calls = sink.Calls();
      for (size_t i = before; i < calls.size(); ++i)
        if (calls[i].op == "Timer") fired[calls[i].id].push_back(pass);
    }
    return fired;
  }
};

std::vector<int> Every(int from, int step, int upTo) {
  std::vector<int> v;
  for (int p = from; p <= upTo; p += step) v.push_back(p);
  return v;
}

TEST_F(TimerFixture, ElapseAndRepeatDecideThePassesThatFire) {
  struct Case {
    DWORD elapse, repeat;
    std::vector<int> passes;  // within 45 passes
  } cases[] = {
      {0, TIMES_INFINITY, Every(1, 1, 45)},
      {24, TIMES_INFINITY, Every(1, 1, 45)},
      {25, 3, {1, 2, 3}},
      {50, TIMES_INFINITY, Every(1, 2, 45)},
      {100, 2, {3, 7}},
      {110, 2, {3, 7}},  // rounded down to 100
      {1000, 1, {39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "elapse " << c.elapse << " repeat " << c.repeat);
    sink.Clear();
    ASSERT_TRUE(timer.SetTimer(7, c.elapse, c.repeat, 0x1234));
    auto fired = Passes(45);
    EXPECT_EQ(fired[7], c.passes);
    timer.KillAllTimer();
  }
  auto calls = sink.Calls("Timer");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].value, 0x1234u);
  EXPECT_FALSE(timer.SetTimer(8, 100, 0, 0));
}

TEST_F(TimerFixture, TheLastFiringSweepsTheItemInTheSamePass) {
  ASSERT_TRUE(timer.SetTimer(3, 1000, 1, 0));
  Passes(38);
  EXPECT_EQ(timer.GetActiveCount(), 1);
  auto fired = Passes(1);
  EXPECT_EQ(fired[3].size(), 1u);
  EXPECT_EQ(timer.GetActiveCount(), 0);
  EXPECT_EQ(timer.GetFreeCount(), 1);
  // The pooled item is reused.
  ASSERT_TRUE(timer.SetTimer(4, 25, 1, 0));
  EXPECT_EQ(timer.GetFreeCount(), 0);
  EXPECT_EQ(timer.GetActiveCount(), 1);
}

TEST_F(TimerFixture, ReArmingAndKillThenSetReuseOneItem) {
  ASSERT_TRUE(timer.SetTimer(5, 100, 1, 1));
  ASSERT_TRUE(timer.SetTimer(5, 25, 2, 2));  // re-armed in place
  EXPECT_EQ(timer.GetActiveCount(), 1);
  auto fired = Passes(3);
  EXPECT_EQ(fired[5], (std::vector<int>{1, 2}));
  EXPECT_EQ(sink.Calls("Timer")[0].value, 2u);

  ASSERT_TRUE(timer.SetTimer(6, 50, TIMES_INFINITY, 0));
  EXPECT_TRUE(timer.KillTimer(6));
  EXPECT_TRUE(timer.SetTimer(6, 25, 1, 0));  // before the next pass: the same item again
  EXPECT_EQ(timer.GetActiveCount(), 1);
  EXPECT_EQ(Passes(1)[6], std::vector<int>{1});
  EXPECT_FALSE(timer.KillTimer(12345));
}

TEST_F(TimerFixture, CallbacksMaySetAndKillTimers) {
  // id 2 sits before id 1 in the list; the pass visits from the end, so id 1 runs first.
  ASSERT_TRUE(timer.SetTimer(2, 25, TIMES_INFINITY, 0));
  ASSERT_TRUE(timer.SetTimer(1, 25, TIMES_INFINITY, 0));
  sink.SetHook("Timer", [&](const RecordingAttemperSink::Call& call) {
    if (call.id == 1) {
      EXPECT_TRUE(timer.KillTimer(2));   // takes effect at once, later in this pass
      EXPECT_TRUE(timer.KillTimer(1));   // its own
      EXPECT_TRUE(timer.SetTimer(3, 50, 1, 0));
    }
  });
  auto fired = Passes(3);
  EXPECT_EQ(fired[1], std::vector<int>{1});
  EXPECT_TRUE(fired[2].empty());
  EXPECT_EQ(fired[3], std::vector<int>{2});
}

TEST_F(TimerFixture, KillAllTimerInsideACallbackEndsThePassSafely) {
  for (DWORD id = 10; id < 15; ++id) ASSERT_TRUE(timer.SetTimer(id, 25, TIMES_INFINITY, 0));
  int calls = 0;
  sink.SetHook("Timer", [&](const RecordingAttemperSink::Call&) {
    ++calls;
    EXPECT_TRUE(timer.KillAllTimer());
    if (calls == 1) {
      EXPECT_TRUE(timer.SetTimer(20, 50, 1, 0));  // lands at index 0, below the cursor
    }
  });
  auto fired = Passes(3);
  EXPECT_EQ(fired[14], std::vector<int>{1});  // the last one, visited first
  for (DWORD id = 10; id < 14; ++id) EXPECT_TRUE(fired[id].empty()) << id;
  EXPECT_EQ(fired[20], std::vector<int>{2});  // set during pass 1, counts from pass 2
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(timer.GetActiveCount(), 0);
  EXPECT_EQ(timer.GetFreeCount(), 5);
}

TEST_F(TimerFixture, AThrowingCallbackIsTracedAndThePassGoesOn) {
  ASSERT_TRUE(timer.SetTimer(31, 25, 1, 77));
  ASSERT_TRUE(timer.SetTimer(32, 25, 1, 78));
  sink.SetAnswer("Timer", Answer::Throw);
  auto fired = Passes(1);
  EXPECT_EQ(fired[31].size(), 1u);
  EXPECT_EQ(fired[32].size(), 1u);
  EXPECT_TRUE(trace.Has(u"定时器异常id=32,param=78", TraceLevel_Exception));
  EXPECT_TRUE(trace.Has(u"定时器异常id=31,param=77", TraceLevel_Exception));
}

TEST_F(TimerFixture, ConcludeCancelsEveryTimer) {
  ASSERT_TRUE(timer.SetTimer(40, 25, TIMES_INFINITY, 0));
  ASSERT_TRUE(timer.SetTimer(41, 25, TIMES_INFINITY, 0));
  EXPECT_TRUE(timer.ConcludeService());
  EXPECT_FALSE(timer.KillTimer(40));
  EXPECT_FALSE(timer.KillTimer(41));
  EXPECT_EQ(timer.GetFreeCount(), 2);
  EXPECT_TRUE(Passes(2).empty());
}

TEST_F(TimerFixture, BindParametersOfMoreThan32BitsAreRefused) {
  EXPECT_FALSE(timer.SetTimer(9, 25, 1, WPARAM(0x100000000ull)));
  ASSERT_TRUE(timer.SetTimer(9, 25, 1, WPARAM(0xFFFFFFFFu)));
  Passes(1);
  auto calls = sink.Calls("Timer");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value, 0xFFFFFFFFu);
}

// A thread that holds no lock of the engines (a database worker, a plug-in's own thread)
// sets and kills timers while the passes walk the list.
TEST(TimerEngine, TimersSetFromAnyThreadWhilePassesRun) {
  RecordingTraceService trace;
  RecordingAttemperSink sink;  // outlives the engines that call it
  CAttemperEngine attemper;
  CTimerEngine timer;
  ASSERT_TRUE(attemper.SetAttemperEngineSink(&sink));
  ASSERT_TRUE(timer.SetTimerEngineEvent(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&attemper))));
  ASSERT_TRUE(attemper.StartService());
  ASSERT_TRUE(timer.StartService());
  ASSERT_TRUE(timer.SetTimer(1, 25, TIMES_INFINITY, 0));
  std::thread other([&] {
    for (int round = 0; round < 40; ++round) {
      for (DWORD id = 100; id < 164; ++id) EXPECT_TRUE(timer.SetTimer(id, 25, 2, id));
      for (DWORD id = 100; id < 164; id += 2) timer.KillTimer(id);
      std::this_thread::yield();
    }
  });
  other.join();
  ASSERT_TRUE(sink.WaitUntil([](const std::vector<RecordingAttemperSink::Call>& calls) {
    int n = 0;
    for (const auto& c : calls) n += c.op == "Timer" && c.id == 1;
    return n >= 3;
  }));
  timer.ConcludeService();
  attemper.ConcludeService();
}

TEST(TimerEngine, BindingAndStartRules) {
  RecordingTraceService trace;
  CTimerEngine timer;
  EXPECT_FALSE(timer.SetTimerEngineEvent(nullptr));
  struct NotASink : IUnknownEx {
    void Release() override {}
    void* QueryInterface(const GUID&, DWORD) override { return nullptr; }
  } notASink;
  EXPECT_FALSE(timer.SetTimerEngineEvent(&notASink));
  ASSERT_TRUE(timer.StartService());
  EXPECT_TRUE(timer.StartService());
  EXPECT_TRUE(trace.Has(u"Halvik游戏定时器引擎重复启动，启动操作忽略", TraceLevel_Warning));
  CAttemperEngine attemper;
  EXPECT_FALSE(timer.SetTimerEngineEvent(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&attemper))));  // running
  EXPECT_TRUE(timer.ConcludeService());
}

// The running engines: timers set from a host call fire on the timer thread, in order,
// under the attemper's lock.
TEST(TimerEngine, RunningTimersReachTheHostOnTheTimerThread) {
  RecordingTraceService trace;
  RecordingAttemperSink sink;  // outlives the engines that call it
  CAttemperEngine attemper;
  CTimerEngine timer;
  ASSERT_TRUE(attemper.SetAttemperEngineSink(&sink));
  ASSERT_TRUE(timer.SetTimerEngineEvent(static_cast<IUnknownEx*>(static_cast<IAttemperEngine*>(&attemper))));
  ASSERT_TRUE(attemper.StartService());
  ASSERT_TRUE(timer.StartService());
  sink.SetHook("Control", [&](const RecordingAttemperSink::Call&) { EXPECT_TRUE(timer.SetTimer(1, 25, 3, 9)); });
  ASSERT_TRUE(attemper.OnEventControl(1, nullptr, 0));
  ASSERT_TRUE(sink.WaitUntil([](const std::vector<RecordingAttemperSink::Call>& calls) {
    int n = 0;
    for (const auto& c : calls) n += c.op == "Timer";
    return n == 3;
  }));
  timer.ConcludeService();
  attemper.ConcludeService();
  auto timers = sink.Calls("Timer");
  ASSERT_EQ(timers.size(), 3u);
  EXPECT_NE(timers[0].threadId, GetCurrentThreadId());
  EXPECT_EQ(sink.MaxConcurrent(), 1);
}

// --- Kernel log ---------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

struct ManualTime : ::testing::Test {
  win32::ManualClock clock;
  win32::ClockSource* previous = nullptr;
  void SetUp() override {
    clock.SetLocalTime(SYSTEMTIME{2031, 7, 5, 4, 5, 6, 7, 0});
    previous = win32::SetClockSource(&clock);
  }
  void TearDown() override { win32::SetClockSource(previous); }
};

TEST_F(ManualTime, KernelLogLineBytesAndFile) {
  SYSTEMTIME t{2026, 12, 6, 19, 1, 2, 3, 0};
  EXPECT_EQ(KernelLogLine(t, u"msg"), std::string("\xFF\xFE", 2) + Utf16Le("[2026-12-19 01:02:03]msg\r\n"));
  EXPECT_EQ(KernelLogPath("/opt/x", u"TimerKernel", t), "/opt/x/Kernel/TimerKernel_12_19_01.log");

  std::string folder = testing::TempDir() + "kbase_log_" + std::to_string(getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  WriteKernelLogIn(folder, u"unit", u"no folder");  // the writer creates no folder
  EXPECT_FALSE(std::filesystem::exists(folder + "/Kernel"));
  std::filesystem::create_directories(folder + "/Kernel");
  WriteKernelLogIn(folder, u"unit", u"one");
  WriteKernelLogIn(folder, u"unit", u"二");
  std::string expected = std::string("\xFF\xFE", 2) + Utf16Le("[2031-07-04 05:06:07]one\r\n") + std::string("\xFF\xFE", 2) +
                         Utf16Le("[2031-07-04 05:06:07]") + std::string("\x8C\x4E", 2) + Utf16Le("\r\n");
  EXPECT_EQ(ReadFile(folder + "/Kernel/unit_07_04_05.log"), expected);
  std::filesystem::remove_all(folder);
}

TEST_F(ManualTime, LowTimerIdsAndTheDumpIdAreLogged) {
  FlushKernelLog();  // lines of earlier tests must not land in the folder made here
  std::string kernel = win32::ProgramFolder() + "/Kernel";
  bool made = std::filesystem::create_directories(kernel);
  std::string file = kernel + "/TimerKernel_07_04_05.log";
  std::filesystem::remove(file);
  {
    CTimerEngine timer;
    ASSERT_TRUE(timer.SetTimer(98, 100, 2, 0));
    ASSERT_TRUE(timer.SetTimer(99, 100, 2, 0));
    EXPECT_TRUE(timer.KillTimer(98));
    EXPECT_TRUE(timer.KillTimer(99));
    timer.OnTimerThreadPass();  // sweeps both; only 98 is logged
    ASSERT_TRUE(timer.SetTimer(5, 50, TIMES_INFINITY, 0));
    ASSERT_TRUE(timer.SetTimer(10049, 200, 3, 0));
  }
  FlushKernelLog();  // the lines go through the log writer's thread
  auto line = [](const std::string& text) {
    return std::string("\xFF\xFE", 2) + Utf16Le("[2031-07-04 05:06:07]" + text + "\r\n");
  };
  EXPECT_EQ(ReadFile(file), line("KillTimer:98,100") + line("remove Timer:98,2,100") + line("timer:5,50,25,4294967295") +
                                line("timer:10049,200,175,3"));
  std::filesystem::remove(file);
  // Other test programs running at the same time may have logged into it meanwhile.
  if (made) std::filesystem::remove_all(kernel);
}

// The log file is a pipe nobody reads: a line written to it waits. The timer engine's
// lines (written while it holds its lock, often inside the dispatch lock) go through
// the log writer's thread, so killing and sweeping timers does not wait for the file.
TEST_F(ManualTime, TimerLinesDoNotWaitForTheFile) {
  FlushKernelLog();
  std::string kernel = win32::ProgramFolder() + "/Kernel";
  bool made = std::filesystem::create_directories(kernel);
  std::string file = kernel + "/TimerKernel_07_04_05.log";
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  int pipe = ::open(file.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  std::vector<char> fill(4096, 'x');
  while (::write(pipe, fill.data(), fill.size()) > 0) {
  }
  CTimerEngine timer;
  ASSERT_TRUE(timer.SetTimer(98, 100, 2, 0));
  auto done = std::async(std::launch::async, [&] {
    timer.KillTimer(98);
    timer.OnTimerThreadPass();  // sweeps it: a second line
  });
  bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // Drained until every line is written, however the calls went.
  auto drain = std::async(std::launch::async, [&] { FlushKernelLog(); });
  while (drain.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready ||
         done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    while (::read(pipe, fill.data(), fill.size()) > 0) {
    }
  EXPECT_TRUE(returned) << "the timer engine waited for its log file";
  ::close(pipe);
  std::filesystem::remove(file);
  if (made) std::filesystem::remove_all(kernel);
}

}  // namespace
