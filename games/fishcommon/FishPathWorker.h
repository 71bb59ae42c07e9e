// The fish path worker: message handlers queue one request per new fish; a thread of
// its own builds each path (newest request first) and hands it to the fish with the
// age the fish already has on the game's simulated clock.
// Threads: Queue and the clock from the main thread; Start and Stop from the thread
// that owns the worker; the rest runs on the worker thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "FishPathTarget.h"

struct FishPathRequest {
  float x[5] = {};
  float y[5] = {};
  int count = 0;
  std::uint32_t creationTick = 0;
  int parameter = 0;
  int pathIndex = 0;
  int secondParameter = 0;
  int formationIndex = 0;
  int type = 0;  // 0 the fish's own path kind; 1..7 scene formations; 8 the path-table formation
  std::shared_ptr<FishPathTarget> fish;
};

// Where the paths come from. Called on the worker thread; the data behind them must not
// change while the worker runs.
class IFishPathSource {
 public:
  virtual ~IFishPathSource() = default;
  virtual const FishPath* TablePath(unsigned index) = 0;
  virtual const FishPath* FormationPath(int formation, int index) = 0;
  // Formation 2's pause for a path; false when it has none.
  virtual bool FormationPause(int index, int& point, int& steps) = 0;
  virtual void BuildLine(const float* x, const float* y, int count, FishPath& out, float spacing) = 0;
  virtual void BuildBezier(const float* x, const float* y, int count, FishPath& out, float spacing) = 0;
};

// The clock values the main thread keeps and the worker reads.
class FishClock {
 public:
  explicit FishClock(std::function<std::uint32_t()> tick) : tick_(std::move(tick)) {}
  std::uint32_t Now() const { return tick_(); }
  std::int64_t ClockOffset() const { return offset_.load(std::memory_order_relaxed); }
  void SetClockOffset(std::int64_t offset) { offset_.store(offset, std::memory_order_relaxed); }
  float Accumulator() const { return accumulator_.load(std::memory_order_relaxed); }
  void SetAccumulator(float seconds) { accumulator_.store(seconds, std::memory_order_relaxed); }
  std::uint32_t FrameMark() const { return frameMark_.load(std::memory_order_relaxed); }
  void SetFrameMark(std::uint32_t tick) { frameMark_.store(tick, std::memory_order_relaxed); }
  // Seconds since the frame mark; with reset the mark moves to now.
  float FrameTime(bool reset);
  // Age of a fish created at a server tick, in seconds on the simulated clock.
  float AgeOf(std::uint32_t creationTick) const;

 private:
  std::function<std::uint32_t()> tick_;
  std::atomic<std::int64_t> offset_{0};
  std::atomic<float> accumulator_{0.0f};
  std::atomic<std::uint32_t> frameMark_{0};
};

class FishPathWorker {
 public:
  FishPathWorker(IFishPathSource& source, const FishClock& clock);
  ~FishPathWorker();
  FishPathWorker(const FishPathWorker&) = delete;
  FishPathWorker& operator=(const FishPathWorker&) = delete;

  bool Start();
  // Ends the thread after the request in hand and waits for it.
  void Stop();
  bool IsRunning() const { return thread_.joinable(); }

  // Appends a batch under the lock (held for the move only) and wakes the worker.
  void Queue(std::vector<FishPathRequest>&& requests);
  // Drops the queued requests (the fish of a finished scene); the one in work finishes.
  void DropPending();
  std::size_t PendingCount();

  // One request, as the worker applies it (tests call it directly).
  void Apply(const FishPathRequest& request);

 private:
  void Run();

  IFishPathSource& source_;
  const FishClock& clock_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool signalled_ = false;
  std::vector<FishPathRequest> pending_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Formation delays, seconds.
float FormationSixDelay(int index);
float FormationSevenDelay(int index);
// The path-table formation: entry and delay of fish i for a creation tick.
void TableFormationEntry(std::uint32_t creationTick, int index, unsigned& entry, float& delay);
