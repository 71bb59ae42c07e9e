#include "Fish.h"

#include <cmath>

#include "CBullet.h"
#include "CHitBox.h"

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

bool Fish::GetHitPoint(PathPoint& point, float sx, float sy) const {
  if (!GetPathPosition(point)) return false;
  const int kind = GetKind();
  const float ahead = kind == 15 || kind == 16 ? 30.0f : kind == 17 ? 25.0f : kind == 18 ? 50.0f : 0.0f;
  point.x += std::cos(point.direction) * ahead * sx;
  point.y += std::sin(point.direction) * ahead * sy;
  return true;
}

bool Fish::TestBulletHit(const CBullet& bullet, float sx, float sy) const {
  if (!hittable_ || state_ != kFishSwimming) return false;
  if (bullet.GetLockFishID() != 0 && bullet.GetLockFishID() != id_) return false;
  float x, y;
  bullet.GetPosition(x, y);
  return TestPointHit(x, y, sx, sy);
}

bool Fish::TestPointHit(float x, float y, float sx, float sy) const {
  PathPoint p;
  if (!GetHitPoint(p, sx, sy)) return false;
  const int kind = GetKind();
  const bool upright = kind == 20 || kind == 48 || kind == 52 || kind == 53 || kind == 54;
  CHitBox box;
  box.SetRotatedRect(hitWidth_, hitHeight_, p.x, p.y, upright ? 0.0f : p.direction);
  return box.Contains(x, y);
}
