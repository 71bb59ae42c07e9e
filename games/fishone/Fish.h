// One live fish of fish game one: what the shell, the handlers and the path worker
// touch. The kinds, their pictures and their deaths build on it.
// Threads: the main thread; the path worker only through FishPathTarget.
#pragma once

#include <cstdint>

#include "FishPathTarget.h"

class CBullet;

inline constexpr int kFishSwimming = 1;
inline constexpr int kFishDeathEffects = 2;
inline constexpr int kFishDying = 3;

class Fish : public FishPathTarget {
 public:
  Fish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth)
      : FishPathTarget(kind, speed),
        id_(id),
        multiple_(multiple),
        hitWidth_(hitWidth),
        hitHeight_(hitHeight),
        fifth_(fifth) {}

  std::uint32_t GetFishID() const { return id_; }
  int GetMultiple() const { return multiple_; }
  void SetMultiple(int multiple) { multiple_ = multiple; }
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  bool IsHittable() const { return hittable_; }
  void SetHittable(bool hittable) { hittable_ = hittable; }
  float GetAge() const { return age_; }
  void SetAge(float seconds) { age_ = seconds; }
  int GetPathIndex() const { return pathIndex_; }
  void SetPathIndex(int index) { pathIndex_ = index; }
  void SetPathPause(int point, int steps) {
    pausePoint_ = point;
    pauseSteps_ = steps;
    pauseCount_ = 0;
  }
  FishPath& GetPath() { return path_; }
  void SetRenderOffset(float x, float y) {
    offsetX_ = x;
    offsetY_ = y;
  }
  virtual void SetDepth(float depth) { depth_ = depth; }
  float GetDepth() const { return depth_; }
  // Draws the fish's picture elsewhere (the lock badge); false without one.
  virtual bool RenderAt(float, float, float, float, float) { return false; }
  virtual void SetMirror(bool horizontal, bool vertical, bool) {
    mirrorX_ = horizontal;
    mirrorY_ = vertical;
  }
  bool IsMirrored() const { return mirrorX_; }

  // Takes what the path worker has built, if anything.
  void TakeWorkerPath();
  // The current point; false when the path is finished or not there yet.
  bool GetPathPosition(PathPoint& point) const;
  float GetHitWidth() const { return hitWidth_; }
  float GetHitHeight() const { return hitHeight_; }
  // The current point moved ahead along the direction by the kind's distance (design
  // units times the screen factors); false when not on the path.
  bool GetHitPoint(PathPoint& point, float sx, float sy) const;
  // Swimming, hittable, on its path, and the bullet (unless locked on another fish)
  // inside the hit rectangle.
  bool TestBulletHit(const CBullet& bullet, float sx, float sy) const;
  // The hit rectangle alone, without the flags.
  bool TestPointHit(float x, float y, float sx, float sy) const;
  // One game step; false once the fish has swum past its path's end.
  virtual bool Update(float dt, bool freeze);

 private:
  std::uint32_t id_;
  int multiple_;
  float hitWidth_, hitHeight_, fifth_;
  int state_ = kFishSwimming;
  bool hittable_ = false;
  float age_ = 0;
  int pathIndex_ = 0;
  int pausePoint_ = -1, pauseSteps_ = 0, pauseCount_ = 0;
  FishPath path_;
  float offsetX_ = 0, offsetY_ = 0, depth_ = 0.55f;
  bool mirrorX_ = false, mirrorY_ = false;
};
