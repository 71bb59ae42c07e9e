/*
 * Runs a GameShell against a scripted game, so that time and loading follow the test and not the
 * machine. Loading happens on a second thread, which reports through LoadState: 0 while it runs, 1
 * when loaded, -1 when failed or stopped. FrameFunc then takes the elapsed time from the script,
 * adds it to the game's accumulator and spends it in steps of a thirtieth of a second.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <stdexcept>
#include <thread>

#include "GameShell.h"

namespace {

// A game whose clock and loading the test steps.
struct ScriptedGame : IShellGame {
  // One entry is used up per call; an empty queue means no time has passed.
  std::deque<float> elapsed;
  float accumulator = 0;
  int steps = 0;
  int leaveAtStep = -1;
  bool loadResult = true;
  bool loadThrows = false;
  bool waitForStop = false;
  std::atomic<bool> sawStop{false};
  std::atomic<int> callsAfterStop{0};

  void Attach(const ShellContext&) override {}
  bool Initialize(const std::u16string&) override { return true; }
  // Runs on the loading thread, hence the atomics. The progress is set to 130 before a failure, so
  // a test can tell how far loading came.
  bool LoadResources(std::atomic<int>& progress, const std::atomic<bool>& stop) override {
    progress = 20;
    if (waitForStop) {
      while (!stop.load()) std::this_thread::yield();
      sawStop = true;
      return false;
    }
    progress = 130;
    if (loadThrows) throw std::runtime_error("image missing");
    return loadResult;
  }
  float GetElapsedTime(bool) override {
    if (elapsed.empty()) return 0;
    float e = elapsed.front();
    elapsed.pop_front();
    return e;
  }
  float GetTimeAccumulator() override { return accumulator; }
  void SetTimeAccumulator(float s) override { accumulator = s; }
  void SetFocus(bool) override {}
  bool OnFrame(float step) override {
    EXPECT_FLOAT_EQ(step, 1.0f / 30.0f);
    // The default of -1 is never reached by the count, so the game goes on until a test sets a
    // step.
    return ++steps == leaveAtStep;
  }
  void Render(float, float) override {}
  void CloseLink() override {}
  void Destroy() override {}
};

void WaitLoaded(GameShell& shell) {
  while (shell.LoadState() == 0) std::this_thread::yield();
}

TEST(GameShell, WindowFitsTheWorkArea) {
  // The height decides here: 1040 - 2 x 3 - 23 = 1011, and 1011 x 1601 / 900 gives 1798. In the
  // second case the width is the limit.
  EXPECT_EQ(FishWindowSize(1920, 1040, 3, 23), (WindowSize{1798, 1011}));
  EXPECT_EQ(FishWindowSize(1601, 2000, 0, 0), (WindowSize{1601, 900}));
}

TEST(GameShell, FixedStepsOnAClockTheTestSteps) {
  ScriptedGame game;
  GameShell shell(game);
  shell.SetWindowSize(1798, 1011);
  EXPECT_FLOAT_EQ(shell.Context().sx, 1798 / 1601.0f);
  game.elapsed = {5.0f};  // while loading no step runs, and the time is not kept
  shell.StartLoading();
  WaitLoaded(shell);
  ASSERT_EQ(shell.LoadState(), 1);
  EXPECT_EQ(shell.LoadProgress(), GameShell::kLoadedProgress);

  struct Frame {
    float dt;
    int steps;       // run in this frame
    float carried;   // kept for the next
  } frames[] = {
      {1.0f / 30.0f, 0, 1.0f / 30.0f},  // exactly one step is not more than one step
      {0.0f, 0, 1.0f / 30.0f},
      {0.001f, 1, 0.001f},
      {2.0f, 30, 1.001f},               // a stall: 30 steps now, about a second carried
      {0.0f, 30, 0.001f},
  };
  game.elapsed.clear();
  // The frames build on each other through the accumulator: 0.001 + 2.0 leaves 1.001 after 30
  // steps, and the next frame spends another second of it without new time.
  for (const Frame& f : frames) {
    game.elapsed.push_back(f.dt);
    const int before = game.steps;
    EXPECT_FALSE(shell.FrameFunc());
    EXPECT_EQ(game.steps - before, f.steps) << f.dt;
    EXPECT_NEAR(game.accumulator, f.carried, 1e-4) << f.dt;
  }
  // A step that ends the game ends the frame at once, keeping nothing.
  game.leaveAtStep = game.steps + 2;
  // Enough time for many steps, so the count shows that the second one ended the frame.
  game.elapsed.push_back(1.0f);
  EXPECT_TRUE(shell.FrameFunc());
  EXPECT_EQ(game.steps, game.leaveAtStep);
  EXPECT_EQ(game.accumulator, 0);
}

TEST(GameShell, LoadingFailureEndsTheProgram) {
  // A false result and an exception must end alike: the exception may not leave the loading
  // thread.
  for (bool throws : {false, true}) {
    ScriptedGame game;
    game.loadResult = false;
    game.loadThrows = throws;
    GameShell shell(game);
    shell.StartLoading();
    WaitLoaded(shell);
    EXPECT_EQ(shell.LoadState(), -1) << throws;
    EXPECT_EQ(shell.LoadProgress(), 130);
    game.elapsed = {1.0f};
    EXPECT_TRUE(shell.FrameFunc());
    EXPECT_EQ(game.steps, 0);
  }
}

TEST(GameShell, EndingWhileLoadingStopsTheLoad) {
  ScriptedGame game;
  // Keeps the load running until it is told to stop, so state 0 below is certain.
  game.waitForStop = true;
  GameShell shell(game);
  shell.StartLoading();
  EXPECT_EQ(shell.LoadState(), 0);
  EXPECT_FALSE(shell.FrameFunc());
  shell.StopLoading();  // returns once the loading thread has left the game
  EXPECT_TRUE(game.sawStop);
  EXPECT_EQ(shell.LoadState(), -1);
}

}  // namespace
