/*
 * Runs one fish from its first update to the end of its death. Update acts on the state: a new
 * fish starts swimming, StartDeathEffects and Catch bring on the later states, and a true result
 * means the fish is finished. Each fish owns copies of its animations and carried emitters, while
 * sounds, bursts and shakes go through the shared FishWorld, which may be null or lack some of its
 * parts. EndUpdate stores whether the fish is on screen, and the bullet test relies on that.
 */
#include "Fish.h"

#include <cmath>
#include <cstdio>

#include "CBullet.h"
#include "PathGeometry.h"
#include "CFishManager.h"
#include "CHitBox.h"
#include "FishDraw.h"
#include "MovingPoint.h"
#include "hgeAnimation.h"

namespace {
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kShadow = 0x5F000000;
constexpr DWORD kFlash = 0xCFFF0000;

// Kinds that Render mirrors vertically when they head left, so that they do not swim upside down.
bool UprightKind(int kind) {
  return kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 7 || kind == 10 || kind == 13 || kind == 19;
}
// These kinds get their shake and effect 4 in StartDeathEffects, so CatchEffects stops before
// giving them again.
bool KingKind(int kind) { return (kind >= 30 && kind <= 39) || kind == 50; }
// The picture number of a plain kind's "fish%d" and "fish%d_die"; 0 for none.
int PictureOf(int kind) {
  if (kind == 20 || kind == 48 || (kind >= 24 && kind <= 39) || kind == 50 || kind == 52 || kind == 53) return 0;
  if (kind == 40 || kind == 41) return 18;
  if (kind == 42 || kind == 43) return 19;
  // Pictures count from one: kind 0 uses "fish1" and kind 54 "fish55".
  return kind + 1;
}
}  // namespace

Fish::Fish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
           const FishWorld* world)
    : PathFish(kind, speed, true),
      id_(id),
      multiple_(multiple),
      hitWidth_(hitWidth),
      hitHeight_(hitHeight),
      fifth_(fifth),
      world_(world) {
  // Made for every fish, so the other methods use popup_ without a null test.
  popup_ = std::make_unique<ScorePopup>(CopyAnimation(multiple > 5 ? "score_num" : "score_num_small"), 1.3f);
  if (const int picture = PictureOf(kind)) {
    live_ = CopyAnimation("fish%d", picture);
    death_ = CopyAnimation("fish%d_die", picture);
  }
  const float depth = kind == 18 || kind == 42 || kind == 43 ? 0.549f : 0.55f;
  Fish::SetDepth(depth);
  // Must follow SetDepth, which gives both animations the same depth and would overwrite this one.
  if (kind == 22 && death_) death_->SetDepth(0.401f);
  if (live_) live_->Play();
  int copy = 0;
  const float sx = Sx();
  if (kind == 49 || kind == 54)
    copy = AttachEmitter("Plumelets", sx);
  else if (kind == 47)
    copy = AttachEmitter("Circle of Flame", 2.2f * sx);
  else if (kind == 52)
    copy = AttachEmitter("wkbg", 1.3f * sx);
  else if (kind == 12)
    copy = AttachEmitter("Small Fishes", 0.5f * sx);
  // Only a real copy counts: AttachEmitter gives 0 for a missing emitter and -1 for a failed copy,
  // and the fish then keeps its ordinary depth.
  if (copy > 0) {
    if (live_) live_->SetDepth(0.548f);
    if (death_) death_->SetDepth(0.548f);
    depth_ = 0.548f;
  }
}

// The emitter copies live in the shared particle kit, so they must be deleted here, and the world
// has to outlive its fish.
Fish::~Fish() {
  if (world_ && world_->particles)
    for (int handle : effectIds_)
      if (handle != -1) world_->particles->Delete(handle);
}

std::unique_ptr<hgeAnimation> Fish::CopyAnimation(const char* name) const {
  hgeAnimation* shared = world_ && world_->animation ? world_->animation(name) : nullptr;
  // A copy for each fish, since frame, colour, mirror and depth are set per fish and would
  // otherwise change on all that share the picture.
  return shared ? std::make_unique<hgeAnimation>(*shared) : nullptr;
}

std::unique_ptr<hgeAnimation> Fish::CopyAnimation(const char* format, int number) const {
  char name[48];
  std::snprintf(name, sizeof(name), format, number);
  return CopyAnimation(name);
}

// Gives the new handle, 0 when the named emitter is not there, or -1 when duplicating fails. With
// keepFailed a failed copy still takes a place in effectIds_ as -1, so later entries keep their
// positions; users of the list must skip -1.
int Fish::AttachEmitter(const char* name, float scale, bool keepFailed) {
  FishParticles* kit = world_ ? world_->particles : nullptr;
  const int source = kit ? kit->Find(name) : 0;
  if (source == 0) return 0;
  kit->Move(source, -1000, -1000, 0.549f, false);
  kit->SetScale(source, scale);
  const int copy = kit->Duplicate(source);
  kit->SetState(source, 0);
  if (copy != -1) {
    effectIds_.push_back(copy);
    kit->SetState(copy, 0);
  } else if (keepFailed) {
    effectIds_.push_back(-1);
  }
  return copy;
}

void Fish::SetMirror(bool horizontal, bool vertical, bool hotSpot) {
  mirrorX_ = horizontal;
  mirrorY_ = vertical;
  if (live_) live_->SetMirror(horizontal, vertical, hotSpot);
  if (death_) death_->SetMirror(horizontal, vertical, hotSpot);
}

bool Fish::IsActive() const {
  if (!hittable_ || !IsOnPath() || age_ < 0) return false;
  // A dying fish counts as active until both its score popup and its death animation have ended.
  return state_ != kFishDying || popup_->IsActive() || (death_ && death_->IsPlaying());
}

float Fish::GetDepth() const { return live_ ? live_->GetDepth() : depth_; }

void Fish::SetDepth(float depth) {
  depth_ = depth;
  if (live_) live_->SetDepth(depth);
  if (death_) death_->SetDepth(depth);
}

// Kinds 40 and 41 share the value of 17, and 42 and 43 that of 18, just as they share pictures in
// PictureOf.
float Fish::HitAhead() const {
  const int kind = GetKind();
  if (kind == 15 || kind == 16 || kind == 46) return 30;
  if (kind == 17 || kind == 40 || kind == 41) return 25;
  if (kind == 18 || kind == 42 || kind == 43) return 50;
  return 0;
}

bool Fish::GetLockPoint(float& x, float& y) const {
  PathPoint p;
  if (!GetHitPoint(p)) return false;
  x = p.x;
  y = p.y;
  return true;
}

bool Fish::BeginUpdate(float dt, bool& finished) {
  // Taken over before anything else, so the tests and the step below already work on the new path.
  TakeWorkerPath();
  finished = false;
  if (!hittable_) return false;
  age_ += dt;
  // A negative age is a delay: at -0.5 the fish is neither moved, drawn nor hittable by bullets
  // until updates have added half a second.
  if (age_ < 0) return false;
  if (!IsOnPath()) {
    finished = true;
    return false;
  }
  flash_.Advance(dt);
  return true;
}

// Called at the end of an update, after the step, so the stored answer belongs to the new
// position. Without a world, a screen of 1601 by 900 is assumed.
void Fish::EndUpdate() {
  PathPoint p;
  onScreen_ = GetPathPosition(p) && IsInPlayArea(p.x, p.y, world_ ? world_->width : 1601,
                                                 world_ ? world_->height : 900);
}

bool Fish::StepPath(float dt, bool frozen) {
  swimTime_ += dt;
  bool paused = false;
  // Holds the fish at one path index for exactly pauseSteps_ updates: with 3, the third still
  // pauses and clears the values, and the fourth moves on.
  if (pauseSteps_ > 0 && pathIndex_ == pausePoint_ && pauseCount_ < pauseSteps_) {
    ++pauseCount_;
    paused = true;
    if (pauseCount_ >= pauseSteps_) pausePoint_ = pauseSteps_ = pauseCount_ = 0;
  }
  const bool still = frozen || paused;
  const float sx = Sx(), sy = Sy();
  // Such paths are advanced by speed rather than by index; both ways answer true once the path is
  // used up.
  if (IsMovingPointPath(GetPathKind(), path_.size())) return StepMovingPoint(path_, GetSpeed(), sx, sy, still);
  if (!still) ++pathIndex_;
  // With 100 points, index 99 is the last one shown and reaching 100 ends the fish.
  return static_cast<std::size_t>(pathIndex_) >= path_.size();
}

bool Fish::Update(float dt, bool frozen) {
  bool finished = false;
  if (!BeginUpdate(dt, finished)) return finished;
  switch (state_) {
    case kFishNew:
      // The start point the path worker gave stays: every client shows the fish where it is.
      state_ = kFishSwimming;
      if (live_) live_->Update(dt);
      break;
    case kFishSwimming:
      if (StepPath(dt, frozen)) return true;
      if (live_) live_->Update(dt);
      break;
    // No time limit ends this state here; the fish stays in place until Catch sets it dying.
    case kFishDeathEffects:
      effectTime_ += dt;
      if (live_) live_->Update(dt);
      if (death_) death_->Update(dt);
      break;
    default:
      dyingTime_ += dt;
      // Whichever lasts longer, popup or death animation, decides when the fish goes. A kind
      // without a death picture waits for the popup alone.
      if ((!death_ || !death_->IsPlaying()) && !popup_->IsActive()) return true;
      if (death_) death_->Update(dt);
      popup_->Update(dt);
      break;
  }
  EndUpdate();
  return false;
}

void Fish::DrawShadow(hgeAnimation* animation, float x, float y, float r, float w, float h, float hscale,
                      float vscale, bool flipped) {
  animation->SetColor(kShadow);
  // The offset is turned round with the view: a width of 90 puts the shadow 30 to the right, or 30
  // to the left when flipped.
  if (flipped)
    RenderIfPlaying(animation, x - w / 3, y + h / 3, r, 0.45f * hscale, 0.45f * vscale);
  else
    RenderIfPlaying(animation, x + w / 3, y - h / 3, r, 0.45f * hscale, 0.45f * vscale);
  animation->SetColor(kWhite);
}

PathPoint Fish::InView(const PathPoint& p, float dx, float dy, bool flipped) const {
  // Shifted before mirroring, so in a flipped view the shift is turned round as well.
  PathPoint v{p.x + dx, p.y + dy, p.direction};
  if (flipped && world_) {
    const PathPoint m = world_->Mirror(v.x, v.y);
    v = {m.x, m.y, RotateHalfTurn(v.direction)};
  }
  return v;
}

// The result is true only for a hittable fish that is off its path; all other ways out give false,
// whether or not something was drawn.
bool Fish::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  if (!IsOnPath()) return true;
  if (age_ < 0) return false;
  PathPoint p;
  GetDrawPoint(p);
  const PathPoint v = InView(p, dx, dy, flipped);
  const float x = v.x, y = v.y, r = v.direction;
  const int kind = GetKind();
  if (state_ == kFishDeathEffects && kind == 22) {
    if (death_ && death_->IsPlaying()) RenderIfPlaying(death_.get(), x, y, r, hscale, vscale);
    return false;
  }
  hgeAnimation* drawn = live_.get();
  float w = hitWidth_, h = hitHeight_;
  if (state_ == kFishDying) {
    // Kind 22 has already played its death animation in the death effects state, so it shows
    // nothing more here.
    if (kind == 22) return false;
    // The manager draws this death five times as large; drawing it here too would show it twice.
    if (kind == 54 && world_ && world_->manager && world_->manager->HasPhoenixEffect(id_)) return false;
    drawn = death_.get();
    if (drawn) {
      w = drawn->GetWidth();
      h = drawn->GetHeight();
    }
  }
  if (drawn == nullptr) return false;
  if (UprightKind(kind)) {
    bool mx = false, my = false;
    drawn->GetMirror(&mx, &my);
    // Past a quarter turn, for example at 3.0 radians, the picture would stand on its head. The
    // current mirror is read first, so it is set only on a change.
    if (r > kPi / 2 || r < -kPi / 2) {
      if (!my) drawn->SetMirror(false, true, false);
    } else if (my) {
      drawn->SetMirror(false, false, false);
    }
  }
  // The shadow comes first to lie beneath, and since DrawShadow leaves the colour white, the flash
  // must be set after it. Fish carrying emitters get no shadow.
  if (effectIds_.empty()) DrawShadow(drawn, x, y, r, w, h, hscale, vscale, flipped);
  UpdateHitFlash();
  RenderIfPlaying(drawn, x, y, r, hscale, vscale);
  return false;
}

bool Fish::RenderAt(float x, float y, float rotation, float hscale, float vscale) {
  if (!live_) return true;
  // The lock badges use this same live animation, so colour and mirror are saved and restored to
  // leave the fish on the table unchanged.
  const DWORD colour = live_->GetColor();
  bool mx = false, my = false;
  live_->GetMirror(&mx, &my);
  if (GetKind() == 19) live_->SetMirror(false, false, false);
  live_->SetColor(kWhite);
  RenderIfPlaying(live_.get(), x, y, rotation, hscale, vscale);
  live_->SetColor(colour);
  if (GetKind() == 19) live_->SetMirror(mx, my, false);
  return true;
}

bool Fish::FlashTick() { return flash_.Tick(); }

void Fish::UpdateHitFlash() {
  if (!flash_.On()) return;
  const bool on = FlashTick();
  if (live_) live_->SetColor(on ? kFlash : kWhite);
}

bool Fish::TestBulletCollision(const CBullet& bullet) const {
  if (!hittable_ || !onScreen_ || state_ != kFishSwimming || !IsOnPath()) return false;
  const std::uint32_t lock = bullet.GetLockFishID();
  // A locked bullet passes through all other fish; with lock 0 or kReplacedFish it can hit
  // whichever it meets.
  if (lock != 0 && lock != kReplacedFish && lock != id_) return false;
  float x, y;
  bullet.GetPosition(x, y);
  return TestPointHit(x, y);
}

bool Fish::TestPointHit(float x, float y) const {
  PathPoint p;
  if (!GetHitPoint(p)) return false;
  const int kind = GetKind();
  // The hit box of these kinds does not turn with the path's direction.
  const bool upright = kind == 20 || kind == 48 || kind == 52 || kind == 53 || kind == 54;
  CHitBox box;
  box.SetRotatedRect(hitWidth_, hitHeight_, p.x, p.y, upright ? 0.0f : p.direction);
  return box.Contains(x, y);
}

void Fish::Catch(std::uint16_t chair, std::int64_t score, bool big) {
  // Done before the fish turns to dying, so Render already finds the large effect and leaves out
  // the normal death.
  if (world_ && world_->manager) world_->manager->StartPhoenixEffect(*this);
  // Off the path the fish keeps its state and gets neither popup nor sounds.
  if (!IsOnPath()) return;
  state_ = kFishDying;
  if (death_) {
    death_->SetFrame(0);
    death_->Play();
  }
  CatchEffects(chair, score, big);
}

void Fish::CatchEffects(std::uint16_t chair, std::int64_t score, bool big) {
  PathPoint p;
  GetPathPosition(p);
  popup_->Start(chair, score, p.x, p.y);
  popup_->Reset();
  if (!world_) return;
  const int kind = GetKind();
  world_->Effect(big ? 8 : 2);
  if (world_->playFishSound) world_->playFishSound(kind);
  if (kind == 52) {
    world_->Effect(23);
    return;
  }
  if (kind >= 24 && kind <= 29) {
    world_->Effect(4);
    return;
  }
  if (kind == 20 || kind == 48) world_->Effect(12);
  // These kinds end with popup and sound; bursts, shakes and the stopping of emitters are for the
  // rest.
  if (kind <= 16 || kind == 44 || kind == 45 || kind == 51) return;
  if (FishParticles* kit = world_->particles)
    for (int handle : effectIds_)
      if (handle != -1 && kit->Exists(handle) && kit->GetState(handle) != 0) kit->SetState(handle, 0);
  if (kind == 23 && world_->centerEffect) world_->centerEffect(chair);
  if (kind == 19) world_->Burst("Star4", p.x, p.y);
  if (kind == 21) world_->Burst("定海", p.x, p.y);
  if (kind == 23) world_->Burst("海啸来袭爆炸", p.x, p.y);
  if (kind == 47) world_->Burst("Round Dance", p.x, p.y);
  if ((kind >= 17 && kind <= 20) || (kind >= 40 && kind <= 43) || (kind >= 46 && kind <= 48))
    world_->Burst("一网打尽爆炸", p.x, p.y);
  if (kind == 49 && world_->stunt) {
    const PathPoint v = world_->ViewPoint(p.x, p.y);
    world_->stunt(u"元宝", v.x, v.y);
    world_->stunt(u"绿光点", v.x, v.y);
  }
  if (KingKind(kind)) return;
  if (kind == 21 && world_->sprite) {
    char name[32];
    // The remainder by 2 picks "spr_ice_frame0" or "spr_ice_frame1"; without a random source it is
    // the first.
    std::snprintf(name, sizeof(name), "spr_ice_frame%d", (world_->random ? world_->random() : 0) % 2);
    if (hgeSprite* ice = world_->sprite(name)) {
      ice->SetDepth(0.6f);
      static constexpr float kIce[11] = {10.0f, 0, 0, 0, 0.6f, 0.7f, 2.0f, 1.0f, 1.0f, 1.0f, 0};
      if (world_->spriteEffect) world_->spriteEffect(ice, kIce);
    }
  }
  if (world_->screenShake) world_->screenShake(kind == 23 ? 50 : 25);
  world_->Effect(4);
}

void Fish::RenderCatchEffect(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (state_ == kFishDying) popup_->Render(dx, dy, hscale, vscale, flipped, world_);
}

void Fish::StartDeathEffects() {
  // Only a swimming fish can enter, so a second call, or one after Catch, does not repeat the
  // effects.
  if (state_ != kFishSwimming) return;
  state_ = kFishDeathEffects;
  if (!world_) return;
  PathPoint p;
  GetPathPosition(p);
  const int kind = GetKind();
  if (KingKind(kind)) {
    if (world_->screenShake) world_->screenShake(25);
    world_->Effect(4);
    world_->Burst("Electric Sphere", p.x, p.y);
  } else if (kind == 22) {
    if (death_) {
      death_->SetFrame(0);
      death_->Play();
    }
    const PathPoint v = world_->ViewPoint(p.x, p.y);
    if (world_->stunt) {
      world_->stunt(u"火球", v.x, v.y);
      world_->stunt(u"元宝", v.x, v.y);
    }
    if (world_->screenShake) world_->screenShake(25);
    world_->Effect(4);
  } else if (kind == 52) {
    FishParticles* kit = world_->particles;
    const int handle = kit ? kit->Find("wukong") : 0;
    if (world_->setEffectPosition) world_->setEffectPosition("wukong", p.x, p.y);
    // A nonzero handle implies that kit is set. The emitter is shared, so one still running for
    // another fish is left alone.
    if (handle != 0 && kit->GetState(handle) == 0) {
      const PathPoint v = world_->ViewPoint(p.x, p.y);
      kit->Move(handle, v.x, v.y, 0.45f, false);
      kit->SetScale(handle, world_->sx());
      kit->SetState(handle, 0);
      kit->SetState(handle, 1);
    }
    world_->Effect(13);
  }
}

// Uses the named emitter itself, not a copy, so a second burst of the same name moves it away from
// the first. The table point goes to setEffectPosition, while the emitter is placed at the view's
// point.
bool FishWorld::Burst(const char* name, float x, float y) const {
  const int handle = particles ? particles->Find(name) : 0;
  if (handle == 0) return false;
  if (setEffectPosition) setEffectPosition(name, x, y);
  const PathPoint v = ViewPoint(x, y);
  particles->Move(handle, v.x, v.y, 0.45f, false);
  particles->SetScale(handle, sx());
  // State 0 before 1 makes an emitter still running from an earlier burst begin anew.
  particles->SetState(handle, 0);
  particles->SetState(handle, 1);
  return true;
}
