#include "Fish.h"

void Fish::TakeWorkerPath() {
  std::unique_ptr<FishPathHandoff> handoff = TakeHandoff();
  if (!handoff) return;
  if (handoff->appendPath)
    path_.insert(path_.end(), handoff->path.begin(), handoff->path.end());
  else
    path_ = std::move(handoff->path);
  if (handoff->pathKind >= 0) SetPathKind(handoff->pathKind);
  if (handoff->mirror) SetMirror(true, false, false);
  if (handoff->setPause) SetPathPause(handoff->pausePoint, handoff->pauseSteps);
  if (handoff->setAge) age_ = handoff->age;
  if (handoff->setIndex) pathIndex_ = handoff->pathIndex;
  if (handoff->hittable) hittable_ = true;
}

bool Fish::GetPathPosition(PathPoint& point) const {
  if (age_ < 0 || pathIndex_ < 0 || static_cast<std::size_t>(pathIndex_) >= path_.size()) return false;
  point = path_[static_cast<std::size_t>(pathIndex_)];
  return true;
}

bool Fish::Update(float dt, bool freeze) {
  TakeWorkerPath();
  if (age_ < 0) {
    age_ += dt;
    return true;
  }
  age_ += dt;
  if (freeze || path_.empty()) return true;
  if (pathIndex_ == pausePoint_ && pauseCount_ < pauseSteps_) {
    ++pauseCount_;
    return true;
  }
  ++pathIndex_;
  return static_cast<std::size_t>(pathIndex_) < path_.size() || path_.size() == 1;
}
