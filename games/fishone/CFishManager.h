// The owner of every fish of the table: makes them by kind, runs and draws them, keeps
// the six chairs' locks on live fish, answers the bullets, applies the server's
// catches, builds the area catches of the special fish, places the emitters the fish
// carry and plays the phoenix's large death.
// Threads: the main thread. The path worker only reaches fish through their hand-over.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "CLockManager.h"
#include "Fish.h"
#include "FishOneRecords.h"
#include "FishWorld.h"

class HGE;

class CFishManager {
 public:
  CFishManager();
  virtual ~CFishManager();
  CFishManager(const CFishManager&) = delete;
  CFishManager& operator=(const CFishManager&) = delete;

  // What the fish reach (pictures, sounds, emitters...); the manager fills in itself.
  FishWorld& World() { return world_; }
  // The engine used for the phoenix's drawing and the log; may be null.
  void SetEngine(HGE* hge) { hge_ = hge; }

  virtual bool LoadResources(std::atomic<int>* progress);
  // A fish of the kind's class, added to the list; null for a kind outside the table.
  virtual std::shared_ptr<Fish> CreateFish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth,
                                           float hitHeight, float fifth);
  // The first hittable fish with the id.
  Fish* FindFish(std::uint32_t id);
  // The first fish with the id, hittable or not.
  Fish* FindAnyFish(std::uint32_t id);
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
  // The ids of the hittable fish whose hit point lies in the play area.
  std::vector<std::uint32_t> GetVisibleFishIds();
  // Catches every hittable fish in the play area for chair 4 with 100000.
  void CatchVisibleFish();
  virtual void Update(float dt, bool frozen);
  virtual void Render(float dx, float dy, float hscale, float vscale, bool flipped);
  virtual void RenderCatchEffects(float dx, float dy, float hscale, float vscale, bool flipped);
  virtual void Clear();
  // The fish of the id replaced by one of the kind at its point; null without one.
  virtual Fish* TransformFish(std::uint32_t id, int kind);
  // The per-kind values of the configuration (speed, hit width, hit height, fifth).
  struct KindValues {
    int multiple = 0;
    float speed = 0, hitWidth = 0, hitHeight = 0, fifth = 0;
  };
  void SetKindValues(std::function<KindValues(int)> values) { kindValues_ = std::move(values); }
  virtual void CatchFish(std::uint16_t chair, std::uint32_t id, std::int64_t score, bool big);
  // The own lock on a caught fish moves on (or is dropped when picked by hand).
  void ReleaseOwnLock(std::uint32_t id);
  // Where a caught fish's coins go (kind, point, chair, score).
  void SetCoinSink(std::function<void(int, const PathPoint&, std::uint16_t, std::int64_t)> sink) {
    coins_ = std::move(sink);
  }
  // The cannon type of a chair (types 4-7 catch big) and the fish freeze.
  void SetCannonTypes(std::function<int(std::uint16_t)> types) { cannonType_ = std::move(types); }
  void SetFreezeSink(std::function<void(bool)> freeze) { freeze_ = std::move(freeze); }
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
  // player only looks on. The own chair's bullets flash the fish they hit. The count of
  // fish hit.
  virtual int CollectBulletHits(const CBullet& bullet, bool lookingOn, std::uint32_t ids[2], int* idCount);
  std::size_t MarkFishCount() { return mark_ = fish_.size(); }
  std::size_t SceneMark() const { return mark_; }
  virtual void FinishSceneSwitch();
  std::size_t Count() const { return fish_.size(); }
  const std::vector<std::shared_ptr<Fish>>& List() const { return fish_; }
  // The screen the visibility tests use.
  void SetScreen(float width, float height) {
    world_.width = width;
    world_.height = height;
  }

  // The phoenix (kind 54) death drawn large where the fish was.
  void RegisterPhoenixEffect(const Fish& fish);
  void StartPhoenixEffect(const Fish& fish);
  bool PlayPhoenixEffect(std::uint32_t id);
  bool HasPhoenixEffect(std::uint32_t id) const;
  void UpdatePhoenixEffects(float dt);
  void RenderPhoenixEffects(float dx, float dy, float hscale, float vscale, bool flipped);
  void ClearPhoenixEffects();
  std::size_t PhoenixCount() const { return phoenix_.size(); }

 protected:
  std::vector<std::shared_ptr<Fish>> fish_;
  std::size_t mark_ = 0;
  FishWorld world_;

 private:
  struct PhoenixEffect {
    float x = 0, y = 0, direction = 0, scale = 5.0f;
    double time = 0;
    bool started = false;
    std::unique_ptr<hgeAnimation> animation;
  };
  bool IsLockCandidate(const Fish& fish) const;
  void KeepLocks(Fish& fish, bool& ownLost);
  void ClearLocksOf(std::uint32_t id, bool& ownLost);
  void PlaceEmitters(Fish& fish);
  void GiveCoins(Fish& fish, std::uint16_t chair, std::int64_t score, bool atHitPoint);
  std::uint32_t Now() const { return clock_ ? clock_() : 0; }
  void Log(const char* text) const;

  HGE* hge_ = nullptr;
  std::function<void(int, const PathPoint&, std::uint16_t, std::int64_t)> coins_;
  std::function<int(std::uint16_t)> cannonType_;
  std::function<void(bool)> freeze_;
  std::function<KindValues(int)> kindValues_;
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
  std::map<int, int> ownHits_;
  std::map<std::uint32_t, PhoenixEffect> phoenix_;
  double phoenixClock_ = 0;
};
