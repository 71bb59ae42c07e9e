// One live fish of fish game one: it swims its path, flashes when hit, answers the hit
// and point tests, and dies with its animation, score pop-up, sounds and effects. The
// special kinds derive from it (FishKinds.h). ScorePopup is the floating score.
// Threads: the main thread; the path worker only through FishPathTarget.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PathFish.h"
#include "FishWorld.h"
#include "HitFlash.h"
#include "ScorePopup.h"

class CBullet;
class hgeAnimation;

inline constexpr int kFishNew = 0;
inline constexpr int kFishSwimming = 1;
inline constexpr int kFishDeathEffects = 2;
inline constexpr int kFishDying = 3;
// The id of a fish that another has replaced.
inline constexpr std::uint32_t kReplacedFish = 0xFFFFFFFFu;

class Fish : public PathFish {
 public:
  Fish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
       const FishWorld* world = nullptr);
  ~Fish() override;

  virtual void SetMirror(bool horizontal, bool vertical, bool hotSpot);
  virtual bool IsActive() const;
  virtual float GetDepth() const;
  virtual void SetDepth(float depth);
  // One game step; true once the fish is finished and may be deleted.
  virtual bool Update(float dt, bool frozen);
  // True only when the fish is off its path.
  virtual bool Render(float dx, float dy, float hscale, float vscale, bool flipped);
  // The fish's picture elsewhere (the lock badge).
  virtual bool RenderAt(float x, float y, float rotation, float hscale, float vscale);
  virtual bool TestBulletCollision(const CBullet& bullet) const;
  virtual bool TestBulletHit(const CBullet& bullet) const { return TestBulletCollision(bullet); }
  virtual void Catch(std::uint16_t chair, std::int64_t score, bool big);
  virtual void RenderCatchEffect(float dx, float dy, float hscale, float vscale, bool flipped);
  // The hit rectangle alone, without the flags.
  virtual bool TestPointHit(float x, float y) const;
  virtual void UpdateHitFlash();
  // The opening of a group catch: the fish stands still with its effects.
  virtual void StartDeathEffects();
  // The inner fish of a masked king.
  virtual Fish* GetLinkedFish() { return nullptr; }
  // Called before a finished fish is deleted: a score it still owes its seat is paid.
  virtual void SettleCatch() {}

  std::uint32_t GetFishID() const { return id_; }
  void SetFishID(std::uint32_t id) { id_ = id; }
  int GetMultiple() const { return multiple_; }
  void SetMultiple(int multiple) { multiple_ = multiple; }
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  bool IsOnScreen() const { return onScreen_; }
  int GetPathIndex() const { return pathIndex_; }
  void SetPathIndex(int index) { pathIndex_ = index; }
  void SetPathType(int type) { SetPathKind(type); }
  int GetPathType() const { return GetPathKind(); }
  bool IsMirrored() const { return mirrorX_; }
  float GetHitWidth() const { return hitWidth_; }
  float GetHitHeight() const { return hitHeight_; }
  float GetFifth() const { return fifth_; }
  const FishWorld* World() const { return world_; }
  bool IsHitFlashOn() const { return flash_.On(); }
  void StartHitFlash(bool on) { flash_.Start(on); }
  const std::vector<int>& GetEffectIds() const { return effectIds_; }
  float GetDyingTime() const { return dyingTime_; }
  float GetDyingLimit() const { return dyingLimit_; }
  hgeAnimation* LiveAnimation() { return live_.get(); }
  hgeAnimation* DeathAnimation() { return death_.get(); }
  ScorePopup& Popup() { return *popup_; }

  using PathFish::GetHitPoint;
  // At the world's screen factors.
  bool GetHitPoint(PathPoint& point) const { return GetHitPoint(point, Sx(), Sy()); }
  bool GetLockPoint(float& x, float& y) const;
  // The explicit-scale forms the shared tests use.
  bool TestBulletHit(const CBullet& bullet, float, float) const { return TestBulletHit(bullet); }
  bool TestPointHit(float x, float y, float, float) const { return TestPointHit(x, y); }

 protected:
  // 30 design units ahead for kinds 15, 16 and 46, 25 for 17, 40 and 41, 50 for 18, 42 and 43.
  float HitAhead() const override;
  void MirrorFromWorker() override { SetMirror(true, false, false); }
  float Sx() const { return world_ ? world_->sx() : 1.0f; }
  float Sy() const { return world_ ? world_->sy() : 1.0f; }
  std::unique_ptr<hgeAnimation> CopyAnimation(const char* name) const;
  std::unique_ptr<hgeAnimation> CopyAnimation(const char* format, int number) const;
  // The named emitter, duplicated off screen and stopped, its copy kept on the fish.
  // Returns the copy (-1 when it could not be made; 0 when there is no such emitter).
  int AttachEmitter(const char* name, float scale, bool keepFailed = false);
  // Steps 1 to 4 of an update: hand-over, hittable, age, path and hit flash time.
  // False when the update ends there (`finished` tells how).
  bool BeginUpdate(float dt, bool& finished);
  void EndUpdate();
  // One path step of a swimming fish; true when the path is finished.
  bool StepPath(float dt, bool frozen);
  // The death opening of the base catch (popup, sounds, effects); false once a kind
  // stops the sequence before the screen effects.
  void CatchEffects(std::uint16_t chair, std::int64_t score, bool big);
  void DrawShadow(hgeAnimation* animation, float x, float y, float r, float w, float h, float hscale, float vscale,
                  bool flipped);
  // A path point moved by (dx, dy), turned with the view when it is flipped.
  PathPoint InView(const PathPoint& p, float dx, float dy, bool flipped) const;
  // Whether the hit flash has run its 0.1 s (it is then switched off).
  bool FlashTick();

  std::uint32_t id_;
  int multiple_;
  float hitWidth_, hitHeight_, fifth_;
  const FishWorld* world_;
  int state_ = kFishNew;
  bool onScreen_ = false;
  HitFlash flash_;
  float swimTime_ = 0, effectTime_ = 0, dyingTime_ = 0, dyingLimit_ = 0;
  std::vector<int> effectIds_;
  float depth_ = 0.55f;
  bool mirrorX_ = false, mirrorY_ = false;
  std::unique_ptr<hgeAnimation> live_, death_;
  std::unique_ptr<ScorePopup> popup_;
};
