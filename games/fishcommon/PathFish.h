// A fish on its path, as both fish games hold it: the path the worker hands over, the
// index along it with an optional pause, its age (below 0 while it waits to swim), the
// draw offset, and the points where it is drawn and where bullets and locks aim. Each
// game's fish says how far ahead of its middle that aim lies for its kind, and what a
// mirrored hand-over does to its pictures. Main thread, but for the hand-over
// (FishPathTarget).
#pragma once

#include "FishPathTarget.h"

class PathFish : public FishPathTarget {
 public:
  // placedWhileWaiting: whether the fish has a position before its age reaches 0.
  PathFish(int kind, float speed, bool placedWhileWaiting)
      : FishPathTarget(kind, speed), placedWhileWaiting_(placedWhileWaiting) {}

  float GetAge() const { return age_; }
  void SetAge(float seconds) { age_ = seconds; }
  bool IsHittable() const { return hittable_; }
  void SetHittable(bool hittable) { hittable_ = hittable; }
  FishPath& GetPath() { return path_; }
  const FishPath& GetPath() const { return path_; }
  // Added to the path point where the fish is drawn and picked.
  void SetDrawOffset(float x, float y) {
    offsetX_ = x;
    offsetY_ = y;
  }
  // A pause of `steps` updates when the path index reaches `point`; 0 steps is none.
  void SetPathPause(int point, int steps) {
    pausePoint_ = point;
    pauseSteps_ = steps;
    pauseCount_ = 0;
  }
  bool IsOnPath() const { return pathIndex_ >= 0 && static_cast<std::size_t>(pathIndex_) < path_.size(); }

  // Takes what the path worker has built, if anything.
  void TakeWorkerPath();
  // The current point; false when the fish is off its path (or still waits, where that
  // leaves it without a place).
  bool GetPathPosition(PathPoint& point) const;
  // The current point plus the draw offset.
  bool GetDrawPoint(PathPoint& point) const;
  // The drawn point moved ahead along the direction by the kind's distance (design
  // units times the window's factors sx, sy); false when not on the path.
  bool GetHitPoint(PathPoint& point, float sx, float sy) const;

 protected:
  // How far ahead of the middle bullets and locks aim at this kind, in design units.
  virtual float HitAhead() const = 0;
  // The worker's hand-over mirrors the fish left to right.
  virtual void MirrorFromWorker() = 0;

  FishPath path_;
  float age_ = 0;
  int pathIndex_ = 0;
  int pausePoint_ = -1, pauseSteps_ = 0, pauseCount_ = 0;
  bool hittable_ = false;
  float offsetX_ = 0, offsetY_ = 0;

 private:
  const bool placedWhileWaiting_;
};
