/*
 * Checks how FishPathWorker turns requests into finished paths, delays and pauses, and how
 * DeriveSeatTable places its boxes. The rule tests call Apply directly on the test's thread and
 * take the result from the fish at once. The threading tests go through Start, Queue and Stop
 * instead, with the fish shared between both threads. A fake source and a settable clock make the
 * expected numbers independent of real path tables and real time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "FishPathWorker.h"
#include "SeatTable.h"

namespace {

// Each kind of path has its own length: 120 points from the table, 50 in a formation, 90 for a
// line and 200 for a curve. Out-of-range indices give null, as the worker must cope with that.
struct FakeSource : IFishPathSource {
  std::vector<FishPath> table = std::vector<FishPath>(208, FishPath(120));
  FishPath formation = FishPath(50);
  const FishPath* TablePath(unsigned index) override { return index < table.size() ? &table[index] : nullptr; }
  const FishPath* FormationPath(int, int index) override { return index < 300 ? &formation : nullptr; }
  bool FormationPause(int index, int& point, int& steps) override {
    point = index < 200 ? index : 7;
    steps = index < 200 ? 40 : 60;
    return true;
  }
  // Two control points yield a single-point line, which is how a test gets a path too short to
  // use.
  void BuildLine(const float*, const float*, int count, FishPath& out, float) override {
    out.resize(count == 2 ? 1 : 90);
  }
  void BuildBezier(const float*, const float*, int, FishPath& out, float) override { out.resize(200); }
};

struct Harness {
  // Atomic because the worker's thread may read the clock while the stress test advances it.
  std::atomic<std::uint32_t> now{100000};
  FishClock clock{[this] { return now.load(); }};
  FakeSource source;
  FishPathWorker worker{source, clock};
  // With the mark at the current time, no time has passed since the frame, so ages start out as
  // plain differences.
  Harness() { clock.SetFrameMark(now); }
  // Holds its own reference to the fish so the handoff can be taken after Apply. A null result
  // means that nothing was built.
  std::unique_ptr<FishPathHandoff> Run(FishPathRequest request) {
    auto fish = request.fish;
    worker.Apply(request);
    return fish->TakeHandoff();
  }
  FishPathRequest Request(int type, int index, std::uint32_t tick, int kind = 1, int pathKind = 2) {
    FishPathRequest r;
    r.type = type;
    r.formationIndex = index;
    r.pathIndex = index;
    r.creationTick = tick;
    r.count = 3;
    r.fish = std::make_shared<FishPathTarget>(kind, 2.0f);
    r.fish->SetPathKind(pathKind);
    return r;
  }
};

TEST(FishPathWorker, AgeAndStartPoint) {
  Harness h;
  // Created 1000 ms ago gives age 1.0 and start point 30, so a path advances 30 points a second. A
  // fish due in 2 seconds has a negative age and gets no start index.
  auto past = h.Run(h.Request(0, 5, h.now - 1000));
  ASSERT_TRUE(past);
  EXPECT_FLOAT_EQ(past->age, 1.0f);
  EXPECT_TRUE(past->setIndex);
  EXPECT_EQ(past->pathIndex, 30);
  EXPECT_TRUE(past->hittable);
  auto future = h.Run(h.Request(0, 5, h.now + 2000));
  ASSERT_TRUE(future);
  EXPECT_LT(future->age, 0.0f);
  EXPECT_FALSE(future->setIndex);
  // The simulated clock lags by the accumulator and the time since the frame.
  h.clock.SetAccumulator(0.5f);
  h.clock.SetFrameMark(h.now - 250);
  // An offset of -1000 adds one second: 1.0 + 1.0 - 0.5 - 0.25 = 1.25.
  h.clock.SetClockOffset(-1000);
  EXPECT_FLOAT_EQ(h.Run(h.Request(0, 5, h.now - 1000))->age, 1.25f);
}

// The last argument picks the path: 0 a line, 1 a curve, 2 and 3 the table. Index 208 is the first
// one past the fake table.
TEST(FishPathWorker, RequestsThatBuildNothing) {
  Harness h;
  struct Case {
    const char* what;
    FishPathRequest request;
  } cases[] = {
      {"table index 208", h.Request(0, 208, h.now, 1, 3)},
      {"table index 65536: no wrap to 0", h.Request(0, 65536, h.now, 1, 2)},
      {"six control points",
       [&] {
         auto r = h.Request(0, 0, h.now, 1, 0);
         r.count = 6;
         return r;
       }()},
      {"one control point",
       [&] {
         auto r = h.Request(0, 0, h.now, 1, 1);
         r.count = 1;
         return r;
       }()},
      {"a line of one point",
       [&] {
         auto r = h.Request(0, 0, h.now, 1, 0);
         r.count = 2;
         return r;
       }()},
      {"type 9", h.Request(9, 0, h.now)},
      {"table formation fish 183", h.Request(8, 183, h.now)},
  };
  std::vector<bool> built;
  // The flags are compared as one list, so a mismatch shows which rows built something.
  for (auto& c : cases) built.push_back(h.Run(c.request) != nullptr);
  EXPECT_EQ(built, (std::vector<bool>{false, false, false, false, false, false, false}));
}

TEST(FishPathWorker, FormationRules) {
  Harness h;
  struct Case {
    int type, index;
    float delay;
    bool pause;
    int pausePoint, pauseSteps;
  } cases[] = {
      {6, 130, 12, false, 0, 0},    {6, 250, 15, false, 0, 0},  {6, 254, 22.4f, false, 0, 0},
      {7, 200, 14, false, 0, 0},    {7, 276, 16, true, 0, 120}, {7, 272, 12, false, 0, 0},
      {2, 10, 0, true, 10, 40},     {2, 201, 0, true, 7, 60},   {8, 25, 12.5f, false, 0, 0},
      {8, 181, 10, true, 100, 200},
  };
  for (const Case& c : cases) {
    auto r = h.Request(c.type, c.index, 12345);
    float age = h.clock.AgeOf(12345);
    auto got = h.Run(r);
    ASSERT_TRUE(got) << c.type << "/" << c.index;
    // A delay is subtracted from the age. With the clock at 100000, tick 12345 is 87.655 seconds
    // old, so a delay of 12 leaves 75.655. Types below 6 have no delay to compare.
    if (c.type >= 6) {
      EXPECT_FLOAT_EQ(got->age, age - c.delay) << c.type << "/" << c.index;
    }
    EXPECT_EQ(got->setPause, c.pause) << c.type << "/" << c.index;
    if (c.pause) {
      EXPECT_EQ(got->pausePoint, c.pausePoint);
      EXPECT_EQ(got->pauseSteps, c.pauseSteps);
    }
    EXPECT_FALSE(got->hittable);
  }
  unsigned entry;
  float delay;
  // The same tick and index give the same entry and delay, so the tick serves as the shared seed.
  TableFormationEntry(12345, 25, entry, delay);
  EXPECT_EQ(entry, 88u);
  TableFormationEntry(12345, 181, entry, delay);
  EXPECT_EQ(entry, 4u);
  // Kind 19 in formation 1 swims mirrored.
  EXPECT_TRUE(h.Run(h.Request(1, 0, 0, 19))->mirror);
  EXPECT_FALSE(h.Run(h.Request(1, 0, 0, 18))->mirror);
}

// Fish made, queued, dropped and updated on this thread while the worker builds: the
// hand-over is the only shared state (run under ThreadSanitizer too).
TEST(FishPathWorker, StressOfFishCreatedAndDropped) {
  Harness h;
  ASSERT_TRUE(h.worker.Start());
  std::vector<std::shared_ptr<FishPathTarget>> live;
  std::mt19937 random(7);
  std::size_t taken = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<FishPathRequest> batch;
    for (int i = 0; i < 20; ++i) {
      auto r = h.Request(static_cast<int>(random() % 9), static_cast<int>(random() % 200), h.now - random() % 5000,
                         static_cast<int>(random() % 55), static_cast<int>(random() % 4));
      // One reference stays here and one travels with the request. Once the list lets a fish go,
      // the request alone keeps it alive while the worker builds.
      live.push_back(r.fish);
      batch.push_back(std::move(r));
    }
    h.worker.Queue(std::move(batch));
    h.clock.SetAccumulator(static_cast<float>(round % 3) / 100.0f);
    h.clock.SetFrameMark(h.now);
    h.now += 33;
    for (auto& fish : live)
      if (auto handoff = fish->TakeHandoff()) taken += handoff->path.size() > 0;
    // The scene ends for half of them: the game lets them go at once.
    if (round % 5 == 4) {
      live.erase(live.begin(), live.begin() + live.size() / 2);
      if (round % 10 == 9) h.worker.DropPending();
    }
  }
  h.worker.Stop();
  EXPECT_FALSE(h.worker.IsRunning());
  // How many paths get finished and collected depends on thread timing, so no exact number can be
  // expected.
  EXPECT_GT(taken, 0u);
}

TEST(FishPathWorker, StopsDuringABatch) {
  Harness h;
  ASSERT_TRUE(h.worker.Start());
  std::vector<FishPathRequest> batch;
  for (int i = 0; i < 5000; ++i) batch.push_back(h.Request(0, i % 208, h.now));
  h.worker.Queue(std::move(batch));
  // Stop does not wait for the 5000 requests to be worked off. Calling it again on a stopped
  // worker has no effect.
  h.worker.Stop();  // returns after the request in hand
  EXPECT_FALSE(h.worker.IsRunning());
  h.worker.Stop();
}

TEST(SeatTable, TurnRule) {
  std::array<SeatPoint, 4> seats{{{533, 80}, {1561, 450}, {1067, 821}, {40, 450}}};
  std::array<float, 4> angles{3.14159265f, -3.14159265f / 2, 0, 3.14159265f / 2};
  // The offset (183, 11) is turned by the seat's angle and added to its point. At half a turn it
  // becomes (-183, -11), so (533, 80) gives (350, 69); at a quarter turn it is (-11, 183), so (40,
  // 450) gives (29, 633).
  auto box = DeriveSeatTable(seats, angles, 183, 11);
  EXPECT_EQ(box, (std::array<SeatPoint, 4>{{{350, 69}, {1572, 267}, {1250, 832}, {29, 633}}}));
}

}  // namespace
