/*
 * Applies the worker's hand-over to the fish in one go on the main thread, then answers where it
 * is. The three position queries build on each other, path point, draw point, hit point, so a fish
 * without a place fails all of them.
 */
#include "PathFish.h"

#include <cmath>

void PathFish::TakeWorkerPath() {
  std::unique_ptr<FishPathHandoff> handoff = TakeHandoff();
  if (!handoff) return;
  if (handoff->appendPath)
    path_.insert(path_.end(), handoff->path.begin(), handoff->path.end());
  else
    path_ = std::move(handoff->path);
  // A negative kind keeps the present one.
  if (handoff->pathKind >= 0) SetPathKind(handoff->pathKind);
  if (handoff->mirror) MirrorFromWorker();
  if (handoff->setPause) SetPathPause(handoff->pausePoint, handoff->pauseSteps);
  if (handoff->setAge) age_ = handoff->age;
  if (handoff->setIndex) pathIndex_ = handoff->pathIndex;
  if (handoff->hittable) hittable_ = true;
}

bool PathFish::GetPathPosition(PathPoint& point) const {
  // A waiting fish has a negative age and counts as placed only if it was constructed so.
  if ((!placedWhileWaiting_ && age_ < 0) || !IsOnPath()) return false;
  point = path_[static_cast<std::size_t>(pathIndex_)];
  return true;
}

bool PathFish::GetDrawPoint(PathPoint& point) const {
  if (!GetPathPosition(point)) return false;
  point.x += offsetX_;
  point.y += offsetY_;
  return true;
}

bool PathFish::GetHitPoint(PathPoint& point, float sx, float sy) const {
  // Aimed where it is drawn.
  if (!GetDrawPoint(point)) return false;
  const float ahead = HitAhead();
  point.x += std::cos(point.direction) * ahead * sx;
  point.y += std::sin(point.direction) * ahead * sy;
  return true;
}
