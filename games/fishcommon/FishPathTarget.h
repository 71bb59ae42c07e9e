// What a fish shares with the path worker. The worker never writes the fish itself: it
// builds a whole hand-over (path, age, start point, pause, mirror, hittable) and
// publishes it in one atomic step; the main thread takes it when it next updates the
// fish. Kind, speed and path kind are set before the fish is queued and not changed
// while a request for it is in work. Fish are held by shared pointers, so a fish that
// the game drops while its request is queued lives until the worker lets it go.
#pragma once

#include <atomic>
#include <memory>

#include "PathPoint.h"

struct FishPathHandoff {
  FishPath path;
  bool appendPath = false;  // append to the fish's path instead of replacing it
  int pathKind = -1;        // -1: keep
  bool setAge = false;
  float age = 0;
  bool setIndex = false;
  int pathIndex = 0;
  bool setPause = false;
  int pausePoint = 0;
  int pauseSteps = 0;
  bool mirror = false;  // horizontal mirroring
  bool hittable = false;
};

class FishPathTarget {
 public:
  FishPathTarget(int kind, float speed) : kind_(kind), speed_(speed) {}
  virtual ~FishPathTarget() { delete pending_.exchange(nullptr, std::memory_order_acquire); }
  FishPathTarget(const FishPathTarget&) = delete;
  FishPathTarget& operator=(const FishPathTarget&) = delete;

  int GetKind() const { return kind_; }
  float GetSpeed() const { return speed_; }
  // Main thread, before the fish is queued.
  void SetPathKind(int kind) { pathKind_ = kind; }
  int GetPathKind() const { return pathKind_; }

  // Worker: replaces an earlier hand-over that was not taken yet.
  void Publish(std::unique_ptr<FishPathHandoff> handoff) {
    delete pending_.exchange(handoff.release(), std::memory_order_acq_rel);
  }
  // Main thread: the hand-over, once.
  std::unique_ptr<FishPathHandoff> TakeHandoff() {
    return std::unique_ptr<FishPathHandoff>(pending_.exchange(nullptr, std::memory_order_acquire));
  }
  bool HasHandoff() const { return pending_.load(std::memory_order_acquire) != nullptr; }

 private:
  const int kind_;
  const float speed_;
  int pathKind_ = 0;
  std::atomic<FishPathHandoff*> pending_{nullptr};
};
