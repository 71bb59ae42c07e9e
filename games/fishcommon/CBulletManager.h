// The bullets of a table's chairs (six or eight): moves and draws them each frame step, hands touching
// bullets on for the hit report, and counts the local player's own bullets against the
// scene's limit. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "CBullet.h"

class CBulletManager {
 public:
  static constexpr int kChairs = 6;
  static constexpr int kMaxChairs = 8;

  explicit CBulletManager(int chairs = kChairs) : chairs_(chairs < kMaxChairs ? chairs : kMaxChairs) {}
  virtual ~CBulletManager() = default;
  // The world and the resources are set once the game has them; without a world
  // nothing moves.
  void Attach(IBulletWorld* world, hgeResourceCache* cache) {
    world_ = world;
    cache_ = cache;
  }
  virtual bool Initialize() { return true; }
  void SetOwnChair(std::uint16_t chair) { ownChair_ = chair; }
  void SetBulletLimit(int limit) { limit_ = limit; }
  bool CanFire() const { return limit_ <= 0 || own_ < limit_; }
  int OwnBullets() const { return own_; }

  // The id; 0 for a chair outside the table.
  virtual std::int64_t AddBullet(float x, float y, float angle, int kind, std::uint32_t id, int multiple,
                                 std::uint16_t chair, float speed, float netRadius, std::uint16_t reportingChair,
                                 std::uint32_t lockFishID);
  // The server's answer to an own shot: the bullet starts again with the server's kind.
  virtual void ConfirmBullet(std::uint16_t chair, std::uint32_t id, int kind, float speed);
  virtual void Update(float dt, bool switching);
  virtual void Render(float dx, float dy, float hscale, float vscale, bool flipped);
  virtual void Clear();
  void BounceBullet(CBullet& bullet) const;

  const std::vector<std::unique_ptr<CBullet>>& Bullets(int chair) const { return lists_[chair]; }

 private:
  IBulletWorld* world_ = nullptr;
  hgeResourceCache* cache_ = nullptr;
  std::uint16_t ownChair_ = kNoChair;
  int chairs_;
  std::array<std::vector<std::unique_ptr<CBullet>>, kMaxChairs> lists_;
  int limit_ = 0;
  int own_ = 0;
};
