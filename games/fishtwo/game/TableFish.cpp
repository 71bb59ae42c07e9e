#include "TableFish.h"

#include <cmath>

#include "MovingPoint.h"

void TableFish::TakeWorkerPath() {
  std::unique_ptr<FishPathHandoff> handoff = TakeHandoff();
  if (!handoff) return;
  if (handoff->appendPath)
    path_.insert(path_.end(), handoff->path.begin(), handoff->path.end());
  else
    path_ = std::move(handoff->path);
  if (handoff->pathKind >= 0) SetPathKind(handoff->pathKind);
  if (handoff->setPause) {
    pausePoint_ = handoff->pausePoint;
    pauseSteps_ = handoff->pauseSteps;
    pauseCount_ = 0;
  }
  if (handoff->setAge) age_ = handoff->age;
  if (handoff->setIndex) pathIndex_ = handoff->pathIndex;
  if (handoff->mirror) mirrored_ = true;
  if (handoff->hittable) hittable_ = true;
}

bool TableFish::Update(float dt, bool frozen, float sx, float sy) {
  TakeWorkerPath();
  const bool waiting = age_ < 0;
  age_ += dt;
  if (waiting || path_.empty()) return true;
  const bool paused = !frozen && pathIndex_ == pausePoint_ && pauseCount_ < pauseSteps_;
  if (paused) ++pauseCount_;
  if (IsMovingPointPath(GetPathKind(), path_.size())) {
    pathIndex_ = 0;
    return !StepMovingPoint(path_, GetSpeed(), sx, sy, frozen || paused);
  }
  if (frozen || paused) return true;
  ++pathIndex_;
  return static_cast<std::size_t>(pathIndex_) < path_.size();
}

bool TableFish::GetPathPosition(PathPoint& point) const {
  if (age_ < 0 || pathIndex_ < 0 || static_cast<std::size_t>(pathIndex_) >= path_.size()) return false;
  point = path_[static_cast<std::size_t>(pathIndex_)];
  return true;
}

bool TableFish::GetDrawPoint(PathPoint& point) const {
  if (!GetPathPosition(point)) return false;
  point.x += offsetX_;
  point.y += offsetY_;
  return true;
}

bool TableFish::GetHitPoint(PathPoint& point, float sx, float sy) const {
  if (!GetDrawPoint(point)) return false;
  const int kind = GetKind();
  const float ahead = kind == 15 || kind == 16 ? 30.0f : kind == 17 ? 25.0f : kind == 18 ? 50.0f : 0.0f;
  point.x += std::cos(point.direction) * ahead * sx;
  point.y += std::sin(point.direction) * ahead * sy;
  return true;
}

void TableFish::TakePlaceOf(TableFish& other) {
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
