// The target locks of the seats: per chair the locked fish, its kind and the dotted
// line from the cannon to it; turns the locking cannons and draws lines, flags and
// badges. Chairs above 5 are ignored. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "PathGeometry.h"
#include "SeatTable.h"

class CCannonManager;
class hgeResourceCache;
class hgeSprite;
class Fish;

inline constexpr int kNoLockKind = 55;

class CLockManager {
 public:
  virtual ~CLockManager() = default;
  // The cannons it turns, the sprites, and the fish pictures of the badges.
  void Attach(CCannonManager* cannons, hgeResourceCache* cache, std::function<Fish*(std::uint32_t)> findFish,
              std::function<std::uint16_t()> ownChair, std::function<void(float&, float&)> mirror);
  void SetScale(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
  }
  virtual bool LoadResources();
  virtual void Update(float dt);
  virtual void Render(float dx, float dy, float hscale, float vscale, bool flipped);

  // Id 0 clears the lock.
  void SetLockFish(std::uint16_t chair, std::uint32_t id);
  std::uint32_t GetLockFishID(std::uint16_t chair) const { return chair < 6 ? locks_[chair].id : 0; }
  // Kinds 40/41 are kept as 17, 42/43 as 18.
  void SetLockFishKind(std::uint16_t chair, int kind);
  int GetLockFishKind(std::uint16_t chair) const { return chair < 6 ? locks_[chair].kind : kNoLockKind; }
  void SetRetargetDisabled(bool disabled) { pickedByHand_ = disabled; }
  bool IsRetargetDisabled() const { return pickedByHand_; }
  void SetLockLine(std::uint16_t chair, float x, float y);
  void ClearLock(std::uint16_t chair);
  // The line's last point, or (0, 0) without one.
  virtual SeatPoint GetLockPoint(std::uint16_t chair) const;
  const std::vector<PlainPoint>& GetLockLine(std::uint16_t chair) const { return locks_[chair < 6 ? chair : 0].line; }
  float GetSpinner() const { return spinner_; }

 private:
  struct Lock {
    std::uint32_t id = 0;
    int kind = kNoLockKind;
    std::vector<PlainPoint> line;
  };
  std::array<Lock, 6> locks_{};
  bool pickedByHand_ = false;
  float spinner_ = 0;
  float sx_ = 1, sy_ = 1;
  CCannonManager* cannons_ = nullptr;
  hgeResourceCache* cache_ = nullptr;
  std::function<Fish*(std::uint32_t)> findFish_;
  std::function<std::uint16_t()> ownChair_;
  std::function<void(float&, float&)> mirror_;
  hgeSprite* flags_[6] = {};
  hgeSprite* dot_ = nullptr;
  hgeSprite* badge_ = nullptr;
};
