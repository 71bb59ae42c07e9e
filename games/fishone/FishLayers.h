// The layers the game manager drives: fish, cannons and seats, bullets, locks, coins,
// chips, bingo plates, effects and sounds. Each is a class whose operations the fish
// and weapons replace with the real ones; what is here keeps the state the shell and
// the message handlers need (fish with their paths, seat scores and cannons) and draws
// nothing. Chairs above 5 are ignored everywhere. Threads: the main thread; the loading
// thread runs LoadResources before the game is loaded.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "CSoundManager.h"
#include "Fish.h"
#include "PathGeometry.h"
#include "SeatTable.h"

class hgeResourceCache;

class CFishManager {
 public:
  virtual ~CFishManager() = default;
  virtual bool LoadResources(std::atomic<int>* /*progress*/) { return true; }
  virtual std::shared_ptr<Fish> CreateFish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth,
                                           float hitHeight, float fifth);
  Fish* FindFish(std::uint32_t id);
  virtual Fish* FindFishAtPoint(float, float) { return nullptr; }
  virtual std::uint32_t GetNextLockFish(int* kind, std::uint32_t current);
  virtual bool HasVisibleFish();
  virtual void Update(float dt, bool freeze);
  virtual void Render(float, float, float, float, bool) {}
  virtual void RenderCatchEffects(float, float, float, float, bool) {}
  virtual void Clear() {
    fish_.clear();
    mark_ = 0;
  }
  virtual void TransformFish(std::uint32_t, int) {}
  virtual void CatchFish(std::uint16_t chair, std::uint32_t id, std::int64_t score, bool big);
  virtual void OnFishCaught(std::uint16_t chair, std::uint32_t id, std::uint32_t value, std::int64_t score,
                            const std::uint32_t* ids, const std::int32_t* scores, int n);
  virtual void AddPendingCatch(std::uint16_t, std::uint32_t, int) {}
  virtual void SendAreaCatch(std::uint16_t, std::uint32_t, int) {}
  virtual void SetFishMultiple(std::uint16_t, std::uint32_t id, int multiple);
  void MarkFishCount() { mark_ = fish_.size(); }
  virtual void FinishSceneSwitch();
  std::size_t Count() const { return fish_.size(); }
  // The screen the visibility tests use.
  void SetScreen(float width, float height) {
    width_ = width;
    height_ = height;
  }

 protected:
  std::vector<std::shared_ptr<Fish>> fish_;
  std::size_t mark_ = 0;
  float width_ = 1601, height_ = 900;
};

class CCannonManager {
 public:
  virtual ~CCannonManager() = default;
  virtual bool LoadResources() { return true; }
  virtual void Update(float, bool) {}
  virtual void Render(float, float, float, float, bool) {}
  virtual void RenderCenterEffect(float, float) {}
  void SetCannonAngle(std::uint16_t chair, float angle) {
    if (chair < 6) seats_[chair].angle = angle;
  }
  void SetCannonMultiple(std::uint16_t chair, int multiple) {
    if (chair < 6) seats_[chair].multiple = multiple;
  }
  void SetCannonType(std::uint16_t chair, int type) {
    if (chair < 6) seats_[chair].type = type;
  }
  virtual void SetCannonTypeBlink(std::uint16_t chair, int type) { SetCannonType(chair, type); }
  int GetCannonLevel(std::uint16_t chair) const { return chair < 6 ? seats_[chair].type : 1; }
  int GetCannonMultiple(std::uint16_t chair) const { return chair < 6 ? seats_[chair].multiple : 0; }
  float GetCannonAngle(std::uint16_t chair) const { return chair < 6 ? seats_[chair].angle : 0; }
  virtual void SetCannonState(std::uint16_t chair, std::uint8_t state) {
    if (chair < 6) seats_[chair].state = state;
  }
  virtual void RestartSeatEffects(std::uint16_t) {}
  // Seat point and cannon pivot scaled to the window; the muzzle 60 units out.
  SeatPoint GetSeatPoint(std::uint16_t chair) const;
  SeatPoint GetCannonPosition(std::uint16_t chair, SeatPoint* muzzle = nullptr) const;
  void SetSeatScore(std::uint16_t chair, std::int64_t amount) {
    if (chair < 6) seats_[chair].score += amount;
  }
  void ClearSeatScore(std::uint16_t chair) {
    if (chair < 6) seats_[chair].score = 0;
  }
  std::int64_t GetSeatScore(std::uint16_t chair) const { return chair < 6 ? seats_[chair].score : 0; }
  void SetSeatActive(std::uint16_t chair, bool active) {
    if (chair < 6) seats_[chair].active = active;
  }
  bool IsSeatActive(std::uint16_t chair) const { return chair < 6 && seats_[chair].active; }
  void SetSeatOption(std::uint16_t chair, bool flag) {
    if (chair < 6) seats_[chair].option = flag;
  }
  bool GetSeatOption(std::uint16_t chair) const { return chair < 6 && seats_[chair].option; }
  bool GetOwnSeatOption() const { return GetSeatOption(ownChair_); }
  void SetOwnChair(std::uint16_t chair) { ownChair_ = chair; }
  void SetDeadline(std::uint32_t tick) { deadline_ = tick; }
  std::uint32_t GetDeadline() const { return deadline_; }
  void SetScale(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
  }

 private:
  struct Seat {
    float angle = 0;
    int multiple = 1;
    int type = 2;
    std::uint8_t state = 0;
    std::int64_t score = 0;
    bool active = false;
    bool option = false;
  };
  std::array<Seat, 6> seats_{};
  std::uint16_t ownChair_ = 0xFFFF;
  std::uint32_t deadline_ = 0;
  float sx_ = 1, sy_ = 1;
};

class CBulletManager {
 public:
  virtual ~CBulletManager() = default;
  virtual bool Initialize() { return true; }
  virtual void Update(float, bool) {}
  virtual void Render(float, float, float, float, bool) {}
  virtual void Clear() { own_ = 0; }
  bool CanFire() const { return limit_ <= 0 || own_ < limit_; }
  void SetBulletLimit(int n) { limit_ = n; }
  void SetOwnChair(std::uint16_t chair) { ownChair_ = chair; }
  virtual void AddBullet(float, float, float, int, std::uint32_t, int, std::uint16_t chair, float, float, std::uint16_t,
                         std::uint32_t) {
    if (chair == ownChair_) ++own_;
  }
  virtual void ConfirmBullet(std::uint16_t, std::uint32_t, int, float) {}
  int OwnBullets() const { return own_; }

 protected:
  int limit_ = 0;
  int own_ = 0;
  std::uint16_t ownChair_ = 0xFFFF;
};

class CLockManager {
 public:
  virtual ~CLockManager() = default;
  virtual bool LoadResources() { return true; }
  virtual void Update(float) {}
  virtual void Render(float, float, float, float, bool) {}
  void SetLockFish(std::uint16_t chair, std::uint32_t id) {
    if (chair < 6) locks_[chair].id = id;
  }
  std::uint32_t GetLockFishID(std::uint16_t chair) const { return chair < 6 ? locks_[chair].id : 0; }
  void SetLockFishKind(std::uint16_t chair, int kind) {
    if (chair < 6) locks_[chair].kind = kind;
  }
  int GetLockFishKind(std::uint16_t chair) const { return chair < 6 ? locks_[chair].kind : 55; }
  void ClearLock(std::uint16_t chair) {
    if (chair < 6) locks_[chair] = {};
  }
  virtual SeatPoint GetLockPoint(std::uint16_t) const { return {0, 0}; }

 private:
  struct Lock {
    std::uint32_t id = 0;
    int kind = 55;
  };
  std::array<Lock, 6> locks_{};
};

// Coins, chip stacks and bingo plates: what the handlers hand them.
class CSeatShows {
 public:
  virtual ~CSeatShows() = default;
  virtual bool LoadResources() { return true; }
  virtual void Update(float) {}
  virtual void Render(float, float, float, float, bool) {}
  virtual void Clear() {}
  virtual void AddJetton(std::uint16_t, std::int64_t) {}
  virtual void ClearSeat(std::uint16_t) {}
  virtual void ShowBingo(std::uint16_t, int, std::int64_t) {}
  virtual void AddBingo(std::uint16_t, int, std::int64_t) {}
};

// Effects of subsystems outside the spine: chain catches, stunts, screen effects.
class CEffectHost {
 public:
  virtual ~CEffectHost() = default;
  virtual bool LoadResources() { return true; }
  virtual void Update(float) {}
  virtual void Render(float, float, bool) {}
  // The chain or bomb catch of a group record; it applies the catch when it strikes.
  virtual void StartChainCatch(const struct CatchGroup&) {}
  virtual void DropPending() {}
  virtual void StopFreezeEffects() {}
};


// Every layer the game manager owns.
struct FishLayers {
  std::unique_ptr<CFishManager> fish = std::make_unique<CFishManager>();
  std::unique_ptr<CCannonManager> cannons = std::make_unique<CCannonManager>();
  std::unique_ptr<CBulletManager> bullets = std::make_unique<CBulletManager>();
  std::unique_ptr<CLockManager> locks = std::make_unique<CLockManager>();
  std::unique_ptr<CSeatShows> shows = std::make_unique<CSeatShows>();
  std::unique_ptr<CEffectHost> effects = std::make_unique<CEffectHost>();
  std::unique_ptr<CSoundManager> sounds = std::make_unique<CSoundManager>();
};
