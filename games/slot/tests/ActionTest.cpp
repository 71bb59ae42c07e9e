/*
 * Checks timed actions by feeding them fixed time steps and reading their state, and checks that a
 * worker thread runs its delegate. The sequence tests cover steps that end inside an update as
 * well as updates that jump over several steps at once. Resetting comes before the first update in
 * each action test.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Action.h"
#include "Thread.h"

using namespace slot;

namespace {

TEST(Action, MoveDelayMoveSequence) {
  auto seq = MakeSequence(std::make_unique<ActionMoveTo>(0.5f, 0.0f, -40.0f, 0.0f, 0.0f),
                          std::make_unique<ActionDelay>(4.0f),
                          std::make_unique<ActionMoveTo>(0.5f, 0.0f, 0.0f, 0.0f, -40.0f));
  // The total is the sum of the steps: 0.5 + 4 + 0.5 seconds.
  EXPECT_FLOAT_EQ(seq->GetDuration(), 5.0f);
  seq->Reset();
  // Half of the first 0.5 s move, so y is midway between -40 and 0.
  seq->Update(0.25f);
  EXPECT_NEAR(seq->state.y, -20.0f, 1e-3);
  seq->Update(2.25f);  // t = 0.5: the delay runs
  EXPECT_NEAR(seq->state.y, 0.0f, 1e-3);
  EXPECT_FALSE(seq->IsDone());
  seq->Update(2.25f);  // 4.75 s: the second move is half done
  EXPECT_NEAR(seq->state.y, -20.0f, 1e-3);
  // Brings the total to 5.75 s, past the 5 s length: the state must stop at the last move's
  // target, not overshoot it.
  seq->Update(1.0f);
  EXPECT_TRUE(seq->IsDone());
  EXPECT_NEAR(seq->state.y, -40.0f, 1e-3);
}

TEST(Action, FunctionsFireOnceWhenReached) {
  struct Case {
    const char* what;
    // The function sits behind a 1 s delay, so it is due once the updates add up to more than 1 s.
    // In the second case 0.5 + 0.6 = 1.1 reaches it, and the third update must not call it again.
    std::vector<float> updates;
    int calls;
  } cases[] = {
      {"before the function", {0.5f}, 0},
      {"step by step past it", {0.5f, 0.6f, 0.5f}, 1},
      {"one update far past the end", {100.0f}, 1},
      {"first update in the second half", {1.5f, 0.1f}, 1},
  };
  for (const Case& c : cases) {
    int calls = 0;
    std::vector<int32_t> tags;
    auto seq = MakeSequence(std::make_unique<ActionDelay>(1.0f),
                            std::make_unique<ActionFunc>([&](int32_t tag) { ++calls, tags.push_back(tag); }, 7),
                            std::make_unique<ActionDelay>(1.0f));
    seq->Reset();
    for (float dt : c.updates) seq->Update(dt);
    EXPECT_EQ(calls, c.calls) << c.what;
    if (calls) {
      EXPECT_EQ(tags[0], 7);
    }
  }
}

TEST(Action, FarPastTheEndRunsEveryStep) {
  std::vector<int32_t> order;
  auto seq = MakeSequence(std::make_unique<ActionFunc>([&](int32_t t) { order.push_back(t); }, 1),
                          std::make_unique<ActionDelay>(0.5f),
                          std::make_unique<ActionFunc>([&](int32_t t) { order.push_back(t); }, 2),
                          std::make_unique<ActionMoveTo>(0.5f, 0.0f, 0.0f, 10.0f, 0.0f),
                          std::make_unique<ActionFunc>([&](int32_t t) { order.push_back(t); }, 3));
  seq->Reset();
  // One update covers the whole 1 s sequence, yet each function must still run, in order, and the
  // move must end at its target.
  seq->Update(50.0f);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(seq->IsDone());
  EXPECT_NEAR(seq->state.x, 10.0f, 1e-4);
}

TEST(Action, FlashFadeAndMove) {
  ActionFlash flash(1.0f, 0.2f);
  flash.Reset();
  std::vector<bool> seen;
  for (int i = 0; i < 6; ++i) {
    flash.Update(0.1f);
    seen.push_back(flash.IsVisible());
  }
  // 0.1 steps in floats: the flip comes on every second update.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true, true, false}));

  ActionFadeIn in(1.0f);
  in.Reset();
  in.Update(0.5f);
  // Alpha is the top byte: half of 255 is 127.5, cut to 127. The fade out below has 0.75 * 255 =
  // 191.25 left, cut to 191.
  EXPECT_EQ(in.state.colour >> 24, 127u);
  EXPECT_EQ(in.state.colour & 0xFFFFFF, 0xFFFFFFu);
  ActionFadeOut out(1.0f);
  out.Reset();
  out.Update(0.25f);
  EXPECT_EQ(out.state.colour >> 24, 191u);

  ActionMoveTo down(1.0f, 0.0f, 0.0f, 0.0f, 10.0f);
  down.Reset();
  EXPECT_NEAR(down.state.angle, 0.0f, 1e-6);  // heading pi/2 less a quarter turn
  down.Update(0.5f);
  EXPECT_NEAR(down.state.y, 5.0f, 1e-5);
  // Stop ends the action early, halfway through the move; Reset must then make it run again from
  // its start point.
  down.Stop();
  EXPECT_TRUE(down.IsDone());
  down.Reset();
  EXPECT_FALSE(down.IsDone());
  EXPECT_NEAR(down.state.y, 0.0f, 1e-6);
}

struct Worker : DelegateThread::Delegate {
  std::atomic<int> runs{0};
  void Run() override { ++runs; }
};

TEST(Thread, StartRunsTheDelegateAndJoinWaits) {
  Worker worker;
  {
    DelegateThread thread(&worker);
    ASSERT_TRUE(thread.Start());
    thread.Join();
    EXPECT_TRUE(thread.IsJoined());
    EXPECT_EQ(worker.runs.load(), 1);
  }
  {
    DelegateThread thread(&worker);
    ASSERT_TRUE(thread.Start());
  }  // the destructor joins before the delegate goes
  EXPECT_EQ(worker.runs.load(), 2);
}

}  // namespace
