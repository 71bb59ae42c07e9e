/*
 * Moves one fish a step along its path and lets a fish take over another's place. The age decides
 * when it starts, the path index where it is, and the pause fields how long it rests at one point.
 */
#include "TableFish.h"

#include <cmath>

#include "MovingPoint.h"

bool TableFish::Update(float dt, bool frozen, float sx, float sy) {
  TakeWorkerPath();
  // Read before the age moves on: a fish at -0.01 with a step of 0.02 reaches 0.01 but does not
  // move until the next call.
  const bool waiting = age_ < 0;
  age_ += dt;
  if (waiting || path_.empty()) return true;
  // Frozen steps don't use up the pause.
  const bool paused = !frozen && pathIndex_ == pausePoint_ && pauseCount_ < pauseSteps_;
  if (paused) ++pauseCount_;
  if (IsMovingPointPath(GetPathKind(), path_.size())) {
    pathIndex_ = 0;
    return !StepMovingPoint(path_, GetSpeed(), sx, sy, frozen || paused);
  }
  if (frozen || paused) return true;
  ++pathIndex_;
  // With three points, the step from index 2 to 3 returns false.
  return static_cast<std::size_t>(pathIndex_) < path_.size();
}

float TableFish::HitAhead() const {
  const int kind = GetKind();
  return kind == 15 || kind == 16 ? 30.0f : kind == 17 ? 25.0f : kind == 18 ? 50.0f : 0.0f;
}

void TableFish::TakePlaceOf(TableFish& other) {
  // Without this, a path still waiting in the other's hand-over would be missed by the copy.
  other.TakeWorkerPath();
  path_ = other.path_;
  age_ = other.age_;
  pathIndex_ = other.pathIndex_;
  pausePoint_ = other.pausePoint_;
  pauseSteps_ = other.pauseSteps_;
  pauseCount_ = other.pauseCount_;
  hittable_ = other.hittable_;
  leaving_ = other.leaving_;
  mirrored_ = other.mirrored_;
  offsetX_ = other.offsetX_;
  offsetY_ = other.offsetY_;
  SetPathKind(other.GetPathKind());
}
