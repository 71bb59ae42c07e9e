// The spinning kinds: the wheel (23), the dish groups (24-29) and the kings (30-39, 50).
// Their dish and body angles are plain fields that start at one step (the frames per
// second of the picture) and grow by it each update.
#include <cmath>

#include "CBullet.h"
#include "PathGeometry.h"
#include "FishDraw.h"
#include "FishKinds.h"
#include "hgeAnimation.h"

namespace {
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kShadow = 0x5F000000;
constexpr DWORD kFlash = 0xCFFF0000;

// A missing picture gives a step of 0, so its angle simply stands still and the callers need no
// null test of their own.
float StepOf(const hgeAnimation* a) { return a ? a->GetSpeed() : 0.0f; }
void Depth(hgeAnimation* a, float z) {
  if (a) a->SetDepth(z);
}
void Draw(hgeAnimation* a, float x, float y, float r, float hs, float vs) {
  if (a) RenderIfPlaying(a, x, y, r, hs, vs);
}
// In full colour, its own colour kept.
void DrawWhite(hgeAnimation* a, float x, float y, float r, float hs, float vs) {
  if (!a) return;
  // The colour is put back afterwards, so a hit tint that is still on the picture survives a draw
  // made elsewhere in the same frame.
  const DWORD colour = a->GetColor();
  a->SetColor(kWhite);
  Draw(a, x, y, r, hs, vs);
  a->SetColor(colour);
}
}  // namespace

// The hit area is a circle around the path point with the hit width as its diameter; the hit
// height plays no part. With a width of 200, a bullet 60 to the side and 80 below is hypot(60, 80)
// = 100 away and still hits, because the edge counts.
bool RoundBulletTest(const Fish& fish, const CBullet& bullet) {
  if (!fish.IsHittable() || !fish.IsOnScreen() || fish.GetState() != kFishSwimming || !fish.IsOnPath()) return false;
  const std::uint32_t lock = bullet.GetLockFishID();
  // A bullet locked on another fish passes through this one. No lock (0) or a lock on a replaced
  // fish lets it hit whatever it meets.
  if (lock != 0 && lock != kReplacedFish && lock != fish.GetFishID()) return false;
  PathPoint p;
  fish.GetPathPosition(p);
  float x, y;
  bullet.GetPosition(x, y);
  return std::hypot(x - p.x, y - p.y) <= fish.GetHitWidth() / 2;
}

// --- kind 23 ---

Fish24::Fish24(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
               const FishWorld* world)
    : Fish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world) {
  overlay_ = CopyAnimation("fish24_");
  Depth(overlay_.get(), 0.548f);
  Depth(live_.get(), 0.548f);
  // The step comes from the picture itself and is added once per update without dt, so the turning
  // rate follows the number of updates, not the time passed.
  spin_step_ = StepOf(live_.get());
  body_angle_ = spin_step_;
}

Fish24::~Fish24() = default;

void Fish24::SetDepth(float depth) {
  Fish::SetDepth(depth);
  Depth(overlay_.get(), depth);
}

// The first update only moves the state from new to swimming; the path is stepped from the second
// on. The wheel keeps turning while frozen is set, since that flag reaches nothing here but
// StepPath.
bool Fish24::Update(float dt, bool frozen) {
  bool finished = false;
  if (!BeginUpdate(dt, finished)) return finished;
  if (state_ == kFishNew || state_ == kFishSwimming) {
    if (state_ == kFishNew)
      state_ = kFishSwimming;
    else
      StepPath(dt, frozen);
    body_angle_ += spin_step_;
  } else {
    // There is no death picture to wait for: once the fish has left the swimming state, it is
    // finished as soon as its score pop-up is no longer active.
    if (!popup_->IsActive()) return true;
    popup_->Update(dt);
  }
  EndUpdate();
  return false;
}

bool Fish24::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  PathPoint p;
  if (!GetPathPosition(p)) return true;
  // While dying, the wheel itself is hidden. The return stays false, because true is kept for a
  // fish that is off its path.
  if (age_ < 0 || state_ == kFishDying) return false;
  const PathPoint v = InView(p, dx, dy, flipped);
  const float x = v.x, y = v.y, r = v.direction;
  UpdateHitFlash();
  // The body turns by its own angle while the overlay follows the swimming direction, which is why
  // the two are separate pictures.
  Draw(live_.get(), x, y, body_angle_, hscale, vscale);
  Draw(overlay_.get(), x, y, r, hscale, vscale);
  return false;
}

bool Fish24::RenderAt(float x, float y, float rotation, float hscale, float vscale) {
  DrawWhite(live_.get(), x, y, body_angle_, hscale, vscale);
  DrawWhite(overlay_.get(), x, y, rotation, hscale, vscale);
  return true;
}

bool Fish24::TestBulletCollision(const CBullet& bullet) const { return RoundBulletTest(*this, bullet); }

// --- kinds 24-29 ---

FishSan::FishSan(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight, float fifth,
                 const FishWorld* world)
    : Fish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world) {
  static constexpr int kMembers[6] = {4, 5, 7, 6, 8, 10};
  // Kinds 24 to 26 use the first pair of dish pictures, 27 to 29 the second. The member number
  // comes from the table by kind - 24, so kind 25 loads fish5 and kind 27 loads fish6; a kind
  // outside the range falls back to the first entry.
  const bool row = kind <= 26;
  live_ = CopyAnimation(row ? "dish" : "dish2");
  death_ = CopyAnimation(row ? "dish_die" : "dish2_die");
  const int member = kMembers[(kind >= 24 && kind <= 29) ? kind - 24 : 0];
  member_ = CopyAnimation("fish%d", member);
  member_death_ = CopyAnimation("fish%d_die", member);
  // Must come after the four copies above, since it sets the depth on the pictures that exist at
  // that moment. The steps below also have to be read after live_ and death_ have been replaced by
  // the dishes.
  FishSan::SetDepth(0.548f);
  if (live_) live_->Play();
  if (member_) member_->Play();
  spin_step_ = StepOf(live_.get());
  death_spin_step_ = StepOf(death_.get());
  dish_angle_ = spin_step_;
  dying_angle_ = death_spin_step_;
  if (row)
    for (int i = 0; i < 3; ++i) AttachEmitter("Whirlpool", 0.7f * Sx());
}

FishSan::~FishSan() = default;

void FishSan::SetDepth(float depth) {
  Fish::SetDepth(depth);
  Depth(member_.get(), depth);
  Depth(member_death_.get(), depth);
}

// The dying angle doubles as a counter of updates. It starts at one step and gains one per update,
// so with 12 frames it stands at 13 steps after 12 updates and passes the limit of 12. The death
// thus lasts a number of updates, not of seconds.
bool FishSan::PastDyingLimit() const {
  const float frames = death_ ? static_cast<float>(death_->GetFrames()) : 0.0f;
  return dying_angle_ > frames * death_spin_step_;
}

bool FishSan::Update(float dt, bool frozen) {
  bool finished = false;
  if (!BeginUpdate(dt, finished)) return finished;
  if (state_ != kFishDying) {
    if (state_ == kFishNew)
      state_ = kFishSwimming;
    else if (state_ == kFishSwimming)
      StepPath(dt, frozen);
    else
      effectTime_ += dt;
    // The dishes turn in every state before dying, so they also spin on while the fish stands
    // still with its death effects.
    dish_angle_ += spin_step_;
    if (member_) member_->Update(dt);
  } else {
    dyingTime_ += dt;
    // Both the dish turn and the pop-up must be over. When the dishes end first, Render hides them
    // and the fish lives on for its pop-up.
    if (PastDyingLimit() && !popup_->IsActive()) return true;
    dying_angle_ += death_spin_step_;
    if (member_death_) member_death_->Update(dt);
    popup_->Update(dt);
  }
  EndUpdate();
  return false;
}

// The base class cannot reach the member's death picture, so it is rewound and started here, after
// the base catch has run.
void FishSan::Catch(std::uint16_t chair, std::int64_t score, bool big) {
  Fish::Catch(chair, score, big);
  if (member_death_) {
    member_death_->SetFrame(0);
    member_death_->Play();
  }
}

void FishSan::DrawGroup(float x, float y, float theta, bool dying, bool shadows, float hscale, float vscale,
                        bool flipped) {
  hgeAnimation* dish = dying ? death_.get() : live_.get();
  hgeAnimation* member = dying ? member_death_.get() : member_.get();
  const float angle = dying ? dying_angle_ : dish_angle_;
  // The shadow lies a third of the picture's size to the side, and a flipped view puts it on the
  // opposite side. A 90 by 60 picture at scale 1 has its shadow at (+30, -20), or at (-30, +20)
  // when flipped.
  const float sign = flipped ? -1.0f : 1.0f;
  if (shadows && dish) {
    dish->SetColor(kShadow);
    Draw(dish, x + sign * dish->GetWidth() / 3 * hscale, y - sign * dish->GetHeight() / 3 * hscale,
         dying ? -angle : angle, 0.45f * hscale, 0.45f * vscale);
    dish->SetColor(kWhite);
  }
  if (shadows && member) {
    member->SetColor(kShadow);
    const float k = dying ? hscale : vscale;
    Draw(member, x + sign * member->GetWidth() / 3 * k, y - sign * member->GetHeight() / 3 * vscale, theta,
         0.45f * hscale, 0.45f * vscale);
    member->SetColor(kWhite);
  }
  // Has to follow the shadow pass, which leaves the dish white and would wipe out the tint if it
  // came later.
  if (!dying && dish && IsHitFlashOn()) dish->SetColor(FlashTick() ? kFlash : kWhite);
  // The dish takes hscale on both axes, so it stays round while it turns even when the two screen
  // factors differ; the member is stretched by both.
  Draw(dish, x, y, -angle, hscale, hscale);
  Draw(member, x, y, theta, hscale, vscale);
}

// Three dishes stand in a line along the swimming direction, one dish width apart: at direction 0
// and a width of 100 they are at x + 100, x and x - 100. In a flipped view each centre is mirrored
// after its offset has been added, so the line keeps its order along the path.
bool FishSan::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  PathPoint p;
  if (!GetPathPosition(p)) return true;
  const bool dying = state_ == kFishDying;
  if (dying && PastDyingLimit()) return false;
  const float theta = p.direction;
  const float drawn = flipped ? RotateHalfTurn(theta) : theta;
  // A member heading left is mirrored top to bottom, because turning it by an angle past a quarter
  // turn would otherwise show it upside down.
  if (!dying && member_) member_->SetMirror(false, std::cos(theta) <= 0, false);
  hgeAnimation* dish = dying ? death_.get() : live_.get();
  const float w = dish ? dish->GetWidth() * hscale : 0.0f;
  for (float o : {w, 0.0f, -w}) {
    float x = p.x + dx + o * std::cos(theta), y = p.y + dy + o * std::sin(theta);
    if (flipped && world_) {
      const PathPoint m = world_->Mirror(x, y);
      x = m.x;
      y = m.y;
    }
    DrawGroup(x, y, drawn, dying, true, hscale, vscale, flipped);
  }
  return false;
}

// Uses the living pictures whatever the state, and lines the three dishes up along the caller's
// rotation instead of the path direction.
bool FishSan::RenderAt(float x, float y, float rotation, float hscale, float vscale) {
  const float w = live_ ? live_->GetWidth() * hscale : 0.0f;
  for (float o : {w, 0.0f, -w}) {
    const float px = x + o * std::cos(rotation), py = y + o * std::sin(rotation);
    Draw(live_.get(), px, py, -dish_angle_, hscale, hscale);
    Draw(member_.get(), px, py, rotation, hscale, vscale);
  }
  return true;
}

// Four dishes form a rhombus: two lie t ahead and behind, two lie r to the sides, with t = r * tan
// 60°. A dish 100 wide gives r = 50 and t = 86.6, so neighbours are hypot(86.6, 50) = 100 apart
// and just touch.
bool FishSi::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  PathPoint p;
  if (!GetPathPosition(p)) return true;
  const bool dying = state_ == kFishDying;
  if (dying && PastDyingLimit()) return false;
  const float theta = p.direction;
  const float drawn = flipped ? RotateHalfTurn(theta) : theta;
  if (!dying && member_) member_->SetMirror(false, std::cos(theta) <= 0, false);
  // The width is taken from the death dish even while the fish is alive, so the spacing does not
  // jump when the pictures change.
  const float r = death_ ? death_->GetWidth() / 2 : 0.0f;
  const float t = r * std::tan(kPi / 3);
  const float c = std::cos(theta), s = std::sin(theta);
  const float px = p.x + dx, py = p.y + dy;
  const PathPoint spots[4] = {{px + t * c * hscale, py + t * s * vscale, 0},
                              {px - t * c * hscale, py - t * s * vscale, 0},
                              {px + r * s * hscale, py - r * c * vscale, 0},
                              {px - r * s * hscale, py + r * c * vscale, 0}};
  UpdateHitFlash();
  if (!dying && live_ && IsHitFlashOn()) live_->SetColor(FlashTick() ? kFlash : kWhite);
  for (const PathPoint& spot : spots) {
    const PathPoint at = flipped && world_ ? world_->Mirror(spot.x, spot.y) : spot;
    DrawGroup(at.x, at.y, drawn, dying, false, hscale, vscale, flipped);
  }
  return false;
}

bool FishSi::RenderAt(float x, float y, float rotation, float hscale, float vscale) {
  // The scale is already in r here, so both axes of the offsets use hscale, unlike in Render.
  const float r = death_ ? death_->GetWidth() * hscale / 2 : 0.0f;
  const float t = r * std::tan(kPi / 3);
  const float c = std::cos(rotation), s = std::sin(rotation);
  const PathPoint spots[4] = {
      {x + t * c, y + t * s, 0}, {x - t * c, y - t * s, 0}, {x + r * s, y - r * c, 0}, {x - r * s, y + r * c, 0}};
  for (const PathPoint& spot : spots) {
    Draw(live_.get(), spot.x, spot.y, -dish_angle_, hscale, hscale);
    Draw(member_.get(), spot.x, spot.y, rotation, hscale, vscale);
  }
  return true;
}

// --- kinds 30-39 and 50 ---

FishKing::FishKing(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight,
                   float fifth, const FishWorld* world)
    : Fish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world) {
  // The base constructor's pictures are replaced by those numbered one above the base kind. The
  // depth and the two steps below depend on these copies, so they come after them.
  const int base = BaseKind(kind);
  live_ = CopyAnimation("fish%d", base + 1);
  death_ = CopyAnimation("fish%d_die", base + 1);
  dish_ = CopyAnimation("dish1");
  halo_ = CopyAnimation("halo_die");
  FishKing::SetDepth(0.548f);
  if (live_) live_->Play();
  spin_step_ = StepOf(dish_.get());
  halo_step_ = StepOf(halo_.get());
  dish_angle_ = spin_step_;
  halo_angle_ = halo_step_;
  AttachEmitter("Explosion2", 0.6f * Sx(), true);
}

FishKing::~FishKing() = default;

void FishKing::SetDepth(float depth) {
  Fish::SetDepth(depth);
  Depth(dish_.get(), depth);
  Depth(halo_.get(), depth);
}

bool FishKing::Update(float dt, bool frozen) {
  bool finished = false;
  if (!BeginUpdate(dt, finished)) return finished;
  if (state_ == kFishDying) {
    // The king stays until its death animation has stopped and its pop-up has ended, whichever
    // takes longer.
    if ((!death_ || !death_->IsPlaying()) && !popup_->IsActive()) return true;
    halo_angle_ += halo_step_;
    if (death_) death_->Update(dt);
    popup_->Update(dt);
  } else {
    if (state_ == kFishNew) {
      state_ = kFishSwimming;
      dish_angle_ += spin_step_;
    } else if (state_ == kFishSwimming) {
      StepPath(dt, frozen);
      dish_angle_ += spin_step_;
    } else {
      effectTime_ += dt;
      if (death_) death_->Update(dt);
      // The dish angle rests in this state, so the halo is held one step ahead of it and starts
      // growing from there once the king is dying.
      halo_angle_ = dish_angle_ + spin_step_;
    }
    if (live_) live_->Update(dt);
  }
  EndUpdate();
  return false;
}

bool FishKing::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  PathPoint p;
  if (!GetPathPosition(p)) return true;
  if (age_ < 0) return false;
  const PathPoint v = InView(p, dx, dy, flipped);
  const float x = v.x, y = v.y, r = v.direction;
  // The halo pulses between 0.8 and about 1.27 times its size, following the whole part of its
  // angle modulo 15. An angle of 37 leaves 7, which gives 7 / 15 * 0.5 + 0.8 = 1.03.
  const float u = static_cast<float>(static_cast<long long>(halo_angle_) % 15) / 15 * 0.5f + 0.8f;
  if (state_ == kFishDying) {
    Draw(death_.get(), x, y, r, hscale, vscale);
    Draw(halo_.get(), x, y, RotateHalfTurn(halo_angle_), u * hscale, u * hscale);
    return false;
  }
  const int kind = GetKind();
  // These kinds are mirrored top to bottom when they head left, so that the turned picture does
  // not appear upside down.
  if (live_ && (kind == 31 || kind == 32 || kind == 34 || kind == 35 || kind == 37))
    live_->SetMirror(false, std::cos(r) <= 0, false);
  if (live_) DrawShadow(live_.get(), x, y, r, hitWidth_, hitHeight_, hscale, vscale, flipped);
  // During the opening effects the halo takes the place of the dish, and it does not turn.
  if (state_ == kFishDeathEffects) {
    Draw(halo_.get(), x, y, 0, u * hscale, u * vscale);
  } else {
    UpdateHitFlash();
    Draw(dish_.get(), x, y, RotateHalfTurn(dish_angle_), hscale, vscale);
  }
  Draw(live_.get(), x, y, r, hscale, vscale);
  return false;
}

bool FishKing::RenderAt(float x, float y, float rotation, float hscale, float vscale) {
  // The dish gets a fixed angle instead of dish_angle_, so it does not spin in this picture.
  DrawWhite(dish_.get(), x, y, StepOf(live_.get()), hscale, vscale);
  DrawWhite(live_.get(), x, y, rotation, hscale, vscale);
  return true;
}

bool FishKing::TestBulletCollision(const CBullet& bullet) const { return RoundBulletTest(*this, bullet); }

// The hit tint goes on the dish alone; the king's body keeps its own colour.
void FishKing::UpdateHitFlash() {
  if (!IsHitFlashOn()) return;
  const bool on = FlashTick();
  if (dish_) dish_->SetColor(on ? kFlash : kWhite);
}
