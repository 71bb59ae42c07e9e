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
#include <functional>
#include <memory>
#include <vector>

#include "CBulletManager.h"
#include "CCannonManager.h"
#include "CLockManager.h"
#include "CSoundManager.h"
#include "Fish.h"
#include "FishOneRecords.h"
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
  // The lockable fish under a point, alternating front and back every 300 ms.
  virtual Fish* FindFishAtPoint(float x, float y);
  // The lockable fish after the current one (the first when it is none of them);
  // 0 and kind 55 when there is none.
  virtual std::uint32_t GetNextLockFish(int* kind, std::uint32_t current);
  // The locks it keeps up (lines follow their fish; a lost own lock moves on).
  void AttachLocks(CLockManager* locks, std::function<std::uint16_t()> ownChair, std::function<bool()> lookingOn,
                   std::function<std::uint32_t()> clock) {
    locks_ = locks;
    ownChair_ = std::move(ownChair);
    lookingOn_ = std::move(lookingOn);
    clock_ = std::move(clock);
  }
  virtual bool HasVisibleFish();
  // The ids of the fish whose point lies on the screen.
  std::vector<std::uint32_t> GetVisibleFishIds();
  virtual void Update(float dt, bool freeze);
  virtual void Render(float, float, float, float, bool) {}
  virtual void RenderCatchEffects(float, float, float, float, bool) {}
  virtual void Clear() {
    fish_.clear();
    pending_.clear();
    mark_ = 0;
  }
  virtual void TransformFish(std::uint32_t, int) {}
  virtual void CatchFish(std::uint16_t chair, std::uint32_t id, std::int64_t score, bool big);
  // Where a caught fish's coins go (kind, point, chair, score).
  void SetCoinSink(std::function<void(int, const PathPoint&, std::uint16_t, std::int64_t)> sink) {
    coins_ = std::move(sink);
  }
  virtual void OnFishCaught(std::uint16_t chair, std::uint32_t id, std::uint32_t value, std::int64_t score,
                            const std::uint32_t* ids, const std::int32_t* scores, int n);
  // Area catches of kinds 20 and 48, resent until the server answers.
  struct PendingCatch {
    std::uint16_t chair = 0;
    std::uint32_t id = 0;
    int kind = 0;
    PathPoint position;
    int attempts = 0;
    std::uint32_t created = 0;
    std::uint32_t lastTry = 0;
  };
  virtual void AddPendingCatch(std::uint16_t chair, std::uint32_t id, int kind);
  PendingCatch* FindPendingCatch(std::uint32_t id);
  // Builds the area-catch record of a special fish and hands it to the sender; false
  // when nothing was sent.
  virtual bool SendAreaCatch(std::uint16_t chair, std::uint32_t id, int kind);
  void SetAreaCatchSender(std::function<bool(CMD_C_SpecialCatch&)> sender) { sendArea_ = std::move(sender); }
  void SetAreaRules(float bombWidth, float bombHeight, int multipleBound) {
    bombWidth_ = bombWidth;
    bombHeight_ = bombHeight;
    areaBound_ = multipleBound;
  }
  const std::vector<PendingCatch>& PendingCatches() const { return pending_; }
  virtual void SetFishMultiple(std::uint16_t, std::uint32_t id, int multiple);
  // Whether some fish stops the bullet.
  virtual bool TestBulletCollision(const CBullet& bullet);
  // The fish a bullet hits, in list order, at most two; ids are left out when the
  // player only looks on. The count of fish hit.
  virtual int CollectBulletHits(const CBullet& bullet, bool lookingOn, std::uint32_t ids[2], int* idCount);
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
  std::function<void(int, const PathPoint&, std::uint16_t, std::int64_t)> coins_;
  CLockManager* locks_ = nullptr;
  std::function<std::uint16_t()> ownChair_;
  std::function<bool()> lookingOn_;
  std::function<std::uint32_t()> clock_;
  std::vector<PendingCatch> pending_;
  std::function<bool(CMD_C_SpecialCatch&)> sendArea_;
  float bombWidth_ = 0, bombHeight_ = 0;
  int areaBound_ = 0;
  bool pickFront_ = false;
  std::uint32_t pickFlip_ = 0;
  bool pickStarted_ = false;

 private:
  bool IsLockCandidate(const Fish& fish) const;
  void KeepLocks(Fish& fish, bool& ownLost);
  void ClearLocksOf(std::uint32_t id, bool& ownLost);
};

// What the score shows take from the game around them.
struct SeatShowContext {
  hgeResourceCache* cache = nullptr;
  std::function<SeatPoint(std::uint16_t)> seatPoint;
  std::function<void(int)> playEffect;
  std::function<std::uint32_t()> clock;
  std::function<void(float&, float&)> mirror;
  std::function<float(float, float)> random;
  float width = 1601, height = 900;
};

// Coins, chip stacks and bingo plates: what the handlers hand them.
class CSeatShows {
 public:
  virtual ~CSeatShows() = default;
  virtual void Attach(const SeatShowContext&) {}
  virtual bool LoadResources() { return true; }
  virtual void Update(float) {}
  virtual void Render(float, float, float, float, bool) {}
  virtual void Clear() {}
  virtual void AddJetton(std::uint16_t, std::int64_t) {}
  virtual void ClearSeat(std::uint16_t) {}
  virtual void ShowBingo(std::uint16_t, int, std::int64_t) {}
  virtual void AddBingo(std::uint16_t, int, std::int64_t) {}
  // The coins of a catch at a fish's point, flying to the chair's seat.
  virtual void AddCoins(int, const PathPoint&, std::uint16_t, std::int64_t) {}
};
// The coins, chips and bingo plates of the game.
std::unique_ptr<CSeatShows> MakeSeatShows();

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
  std::unique_ptr<CSeatShows> shows = MakeSeatShows();
  std::unique_ptr<CEffectHost> effects = std::make_unique<CEffectHost>();
  std::unique_ptr<CSoundManager> sounds = std::make_unique<CSoundManager>();
};

