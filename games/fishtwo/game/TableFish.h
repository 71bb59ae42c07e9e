// One fish of the table as the game manager holds it: what the server made it (kind,
// id, value 0, dish style), the path the path worker hands over, and where it swims.
// Main thread, but for the hand-over (FishPathTarget).
#pragma once

#include <cstdint>

#include "PathFish.h"

class TableFish final : public PathFish {
 public:
  TableFish(int kind, std::uint32_t id, int multiple, float speed, std::uint32_t dish = 0, float hitWidth = 0,
            float hitHeight = 0)
      : PathFish(kind, speed, false), id_(id), multiple_(multiple), dish_(dish), hitWidth_(hitWidth),
        hitHeight_(hitHeight) {}

  std::uint32_t GetFishID() const { return id_; }
  int GetMultiple() const { return multiple_; }
  void SetMultiple(int multiple) { multiple_ = multiple; }
  std::uint32_t GetDish() const { return dish_; }
  float HitWidth() const { return hitWidth_; }
  float HitHeight() const { return hitHeight_; }
  bool IsLeaving() const { return leaving_; }
  void SetLeaving() { leaving_ = true; }
  // Drawn mirrored left to right (the worker's word for some formations).
  bool Mirrored() const { return mirrored_; }

  // Takes what the worker handed over, then one step along the path unless frozen (a
  // one- or three-point path of kind 0 is a moving point at the fish's speed, sx and sy
  // the window's factors); false once the fish has swum past its path's end.
  bool Update(float dt, bool frozen, float sx = 1, float sy = 1);
  // A copy of this fish's path and place for another kind (a server's transform).
  void TakePlaceOf(TableFish& other);

 private:
  // 30 design units ahead for kinds 15 and 16, 25 for 17, 50 for 18.
  float HitAhead() const override;
  void MirrorFromWorker() override { mirrored_ = true; }

  const std::uint32_t id_;
  int multiple_;
  const std::uint32_t dish_;
  const float hitWidth_, hitHeight_;
  bool leaving_ = false;
  bool mirrored_ = false;
};
