// One fish of the table as the game manager holds it: what the server made it (kind,
// id, value 0, dish style), the path the path worker hands over, and where it swims.
// Main thread, but for the hand-over (FishPathTarget).
#pragma once

#include <cstdint>

#include "FishPathTarget.h"

class TableFish final : public FishPathTarget {
 public:
  TableFish(int kind, std::uint32_t id, int multiple, float speed, std::uint32_t dish = 0, float hitWidth = 0,
            float hitHeight = 0)
      : FishPathTarget(kind, speed), id_(id), multiple_(multiple), dish_(dish), hitWidth_(hitWidth),
        hitHeight_(hitHeight) {}

  std::uint32_t GetFishID() const { return id_; }
  int GetMultiple() const { return multiple_; }
  void SetMultiple(int multiple) { multiple_ = multiple; }
  std::uint32_t GetDish() const { return dish_; }
  float HitWidth() const { return hitWidth_; }
  float HitHeight() const { return hitHeight_; }
  bool IsHittable() const { return hittable_; }
  void SetHittable(bool hittable) { hittable_ = hittable; }
  bool IsLeaving() const { return leaving_; }
  void SetLeaving() { leaving_ = true; }
  float GetAge() const { return age_; }
  void SetAge(float seconds) { age_ = seconds; }
  FishPath& GetPath() { return path_; }
  // Added to the path point where the fish is drawn and picked.
  void SetDrawOffset(float x, float y) {
    offsetX_ = x;
    offsetY_ = y;
  }
  // Drawn mirrored left to right (the worker's word for some formations).
  bool Mirrored() const { return mirrored_; }

  // Takes what the worker handed over, then one step along the path unless frozen (a
  // one- or three-point path of kind 0 is a moving point at the fish's speed, sx and sy
  // the window's factors); false once the fish has swum past its path's end.
  bool Update(float dt, bool frozen, float sx = 1, float sy = 1);
  // The current point; false before the fish is on its path.
  bool GetPathPosition(PathPoint& point) const;
  // The current point plus the draw offset.
  bool GetDrawPoint(PathPoint& point) const;
  // The point bullets and locks aim at: ahead of the middle for some kinds (sx, sy:
  // the window's factors).
  bool GetHitPoint(PathPoint& point, float sx, float sy) const;
  // A copy of this fish's path and place for another kind (a server's transform).
  void TakePlaceOf(TableFish& other);

 private:
  void TakeWorkerPath();

  const std::uint32_t id_;
  int multiple_;
  const std::uint32_t dish_;
  const float hitWidth_, hitHeight_;
  FishPath path_;
  float age_ = 0;
  int pathIndex_ = 0;
  int pausePoint_ = -1;
  int pauseSteps_ = 0;
  int pauseCount_ = 0;
  bool hittable_ = false;
  bool leaving_ = false;
  bool mirrored_ = false;
  float offsetX_ = 0, offsetY_ = 0;
};
