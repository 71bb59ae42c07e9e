/*
 * Chooses the class for a fish kind, builds the fish, and animates the kinds that are drawn from
 * numbered sprites instead of an hgeAnimation. Their Update moves the state and path on between
 * BeginUpdate and EndUpdate and advances frame indices by timers; Render then draws the frame
 * those indices point at, so the indices must stay within the loaded lists. The masked king goes
 * further: it owns a second fish, made through the same factory, and one counter drives its
 * opening, the change to the inner fish and the payment.
 */
#include "FishKinds.h"

#include <cmath>
#include <cstdio>

#include "CFishManager.h"
#include "FishDraw.h"
#include "hgeAnimation.h"

namespace {
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kShadow = 0x5F000000;
constexpr DWORD kFlash = 0xCFFF0000;

// The fading alpha of a frame in the last half second of a death of `limit` seconds.
DWORD FadeColour(float limit, float dying) {
  // The alpha is 255 until half a second is left and then falls evenly to 125 at the limit, so the
  // frame fades but is not gone by then. With 0.25 s left it is 0.5 * 130 + 125 = 190.
  const float t = limit - dying;
  if (t >= 0.5f) return kWhite;
  const float alpha = (t / 0.5f) * 130 + 125;
  return (static_cast<DWORD>(static_cast<int>(alpha)) << 24) | 0xFFFFFF;
}

// Zero and negative values count as one digit, which fits RenderMultiple, where they are drawn as
// a single 0. 250 gives 3.
int DigitCount(std::int64_t value) {
  int n = 1;
  for (value /= 10; value > 0; value /= 10) ++n;
  return n;
}
}  // namespace

// Whatever is not listed is a plain fish, even a number outside the valid range; NewFish does the
// range check before it asks.
FishClass ClassOfKind(int kind) {
  if (kind == 20 || kind == 48) return FishClass::Zephrin;
  if (kind == 23) return FishClass::Wheel;
  if (kind >= 24 && kind <= 26) return FishClass::San;
  if (kind >= 27 && kind <= 29) return FishClass::Si;
  if ((kind >= 30 && kind <= 39) || kind == 50) return FishClass::King;
  if (kind == 52) return FishClass::Wukong;
  if (kind == 53) return FishClass::MaskKing;
  return FishClass::Plain;
}

std::shared_ptr<Fish> NewFish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight,
                              float fifth, const FishWorld* world) {
  // Returns null for a kind outside 0 to 54, so callers have to test the result.
  if (kind < 0 || kind > 54) return nullptr;
  switch (ClassOfKind(kind)) {
    case FishClass::Zephrin:
      return std::make_shared<FishZephrin>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
    case FishClass::Wheel: return std::make_shared<Fish24>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
    case FishClass::San: return std::make_shared<FishSan>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
    case FishClass::Si: return std::make_shared<FishSi>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
    case FishClass::King:
      return std::make_shared<FishKing>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
    case FishClass::Wukong:
      return std::make_shared<FishWukong>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
    case FishClass::MaskKing:
      return std::make_shared<FishMaskKing>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
    default: return std::make_shared<Fish>(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world);
  }
}

// --- frames ---

float FramedFish::GetDepth() const {
  // The depth is read from the first live frame, not from depth_; without that frame it is 0.55.
  return !live_frames_.empty() && live_frames_.front() ? live_frames_.front()->GetDepth() : 0.55f;
}

void FramedFish::SetDepth(float depth) {
  depth_ = depth;
  for (auto& f : live_frames_)
    if (f) f->SetDepth(depth);
  for (auto& f : death_frames_)
    if (f) f->SetDepth(depth);
}

// Each sprite found is copied, because colour, mirror and depth are set per fish and must not
// change the shared picture. With skipMissing the list closes up and holds no nulls: if number 3
// is missing, index 2 holds number 4. Without it a null keeps the place, so index i stays number i
// + 1 and fixed frame counts remain valid.
void FramedFish::LoadFrames(std::vector<std::unique_ptr<hgeSprite>>& frames, const char* format, int count,
                            float depth, bool skipMissing) {
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), format, i);
    hgeSprite* shared = world_ && world_->sprite ? world_->sprite(name) : nullptr;
    if (shared == nullptr) {
      if (!skipMissing) frames.push_back(nullptr);
      continue;
    }
    frames.push_back(std::make_unique<hgeSprite>(*shared));
    frames.back()->SetDepth(depth);
  }
}

void FramedFish::DrawFrame(hgeSprite* frame, float x, float y, float rotation, float hscale, float vscale) {
  // Null places and sprites without a texture are passed over, so a missing picture costs one
  // blank frame.
  if (frame && frame->GetTexture() != 0) frame->RenderTransformed(x, y, rotation, hscale, vscale);
}

void FramedFish::FaceDirection(hgeSprite* frame, float direction) {
  // These frames are drawn without rotation, so the mirror is what shows the direction: 3.0
  // radians has a cosine of -0.99 and is mirrored, 1.0 has 0.54 and is not.
  if (frame) frame->SetMirror(std::cos(direction) <= 0, false, false);
}

// Colours just the frame about to be drawn. A frame left tinted when the animation moved on gets
// its colour set again here before it is next shown swimming.
void FramedFish::FlashFrame(hgeSprite* frame) {
  const bool on = FlashTick();
  if (frame) frame->SetColor(on ? kFlash : kWhite);
}

// --- kinds 20 and 48 ---

FishZephrin::FishZephrin(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight,
                         float fifth, const FishWorld* world)
    : FramedFish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world) {
  digits_ = CopyAnimation("score_num");
  // Slightly lower than the frames' 0.547, which in HGE puts the digits in front of the fish.
  // SetDepth later gives both the same value.
  if (digits_) digits_->SetDepth(0.546f);
  // Missing frames keep their places, since the frame steps below count on 25 live and 16 death
  // frames.
  LoadFrames(live_frames_, kind == 20 ? "fish21_%d" : "fish49_%d", 25, 0.547f, false);
  LoadFrames(death_frames_, kind == 20 ? "fish21_d_%d" : "fish49_d_%d", 16, 0.547f, false);
}

FishZephrin::~FishZephrin() = default;

void FishZephrin::SetDepth(float depth) {
  FramedFish::SetDepth(depth);
  if (digits_) digits_->SetDepth(depth);
}

bool FishZephrin::Update(float dt, bool frozen) {
  bool finished = false;
  if (!BeginUpdate(dt, finished)) return finished;
  if (state_ == kFishNew) state_ = kFishSwimming;
  else if (state_ == kFishSwimming) StepPath(dt, frozen);
  else if (state_ == kFishDeathEffects) effectTime_ += dt;
  if (state_ != kFishDying) {
    const float frameTime = GetKind() == 48 ? 0.04f : 1.0f / 15;
    // A timer below zero has not started: it is set to 0 and the dt of that update is not counted.
    live_timer_ = live_timer_ < 0 ? 0 : live_timer_ + dt;
    // A long update advances several frames and keeps the remainder: 0.15 s at 0.04 s a frame
    // gives 3 frames and leaves 0.03 s.
    while (live_timer_ >= frameTime) {
      live_timer_ -= frameTime;
      live_frame_ = (live_frame_ + 1) % 25;
    }
  } else {
    dyingTime_ += dt;
    death_timer_ = death_timer_ < 0 ? 0 : death_timer_ + dt;
    while (death_timer_ >= 0.1f) {
      death_timer_ -= 0.1f;
      // The last frame is held; the loop still runs on to use up the timer.
      if (death_frame_ >= 15) continue;
      // Frames 6 to 8 are replayed while repeats are left. With two repeats the order is 5, 6, 7,
      // 8, 6, 7, 8, 6, 7, 8, 9, and the effect below is set off on each arrival at 6, three times
      // in all.
      if (death_frame_ > 7 && repeats_ > 0) {
        --repeats_;
        death_frame_ = 6;
      } else {
        ++death_frame_;
      }
      if (death_frame_ == 6 && world_) world_->Effect(GetKind() == 20 ? 21 : 22);
    }
    if (dyingTime_ > 4 && !popup_->IsActive()) return true;
    popup_->Update(dt);
  }
  EndUpdate();
  return false;
}

// Draws the number from its last digit leftwards, centred on x and half the hit height above the
// fish. With 250 and digits 20 wide at scale 1, the 0 goes to x + 20, the 5 to x and the 2 to x -
// 20.
void FishZephrin::RenderMultiple(float x, float y, float hscale, float vscale) {
  if (!digits_) return;
  const int n = DigitCount(multiple_);
  const float w = digits_->GetWidth();
  float px = x + static_cast<float>(n - 1) * w * hscale / 2;
  const float py = y - hitHeight_ / 2 * vscale;
  int rest = multiple_ < 0 ? 0 : multiple_;
  for (int i = 0; i < n; ++i) {
    digits_->SetFrame(rest % 10);
    rest /= 10;
    RenderIfPlaying(digits_.get(), px, py, 0, hscale, vscale);
    px -= w * hscale;
  }
}

bool FishZephrin::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  PathPoint p;
  if (!GetPathPosition(p)) return true;
  PathPoint at{p.x + dx, p.y + dy, 0};
  if (flipped && world_) at = world_->Mirror(at.x, at.y);
  if (state_ != kFishDying) {
    hgeSprite* frame = live_frame_ < static_cast<int>(live_frames_.size()) ? live_frames_[live_frame_].get() : nullptr;
    FaceDirection(frame, p.direction);
    UpdateHitFlash();
    DrawFrame(frame, at.x, at.y, 0, 0.7f * hscale, 0.7f * vscale);
    RenderMultiple(at.x, at.y, hscale, vscale);
    return false;
  }
  hgeSprite* frame =
      death_frame_ < static_cast<int>(death_frames_.size()) ? death_frames_[death_frame_].get() : nullptr;
  if (frame == nullptr) return false;
  FaceDirection(frame, p.direction);
  // In the first 0.3 s of dying the fish grows from 0.7 to full size and rises by o. At 0.2 s and
  // hscale 1, s is 0.9; kind 20 then has o = -30 and kind 48 has -20 - 45 = -65. A flipped view
  // takes o with the opposite sign.
  const float s = dyingTime_ < 0.3f ? 0.7f + dyingTime_ : 1.0f;
  const float o = GetKind() == 20 ? -hscale * 150 * (s - 0.7f) : -hscale * 100 * (s - 0.7f) - hscale * s * 50;
  frame->SetColor(kShadow);
  if (flipped)
    DrawFrame(frame, at.x - hitWidth_ / 3, at.y + hitHeight_ / 3 - o, 0, 0.45f * s * hscale, 0.45f * s * vscale);
  else
    DrawFrame(frame, at.x + hitWidth_ / 3, at.y - hitHeight_ / 3 + o, 0, 0.45f * s * hscale, 0.45f * s * vscale);
  // The shadow was drawn with this same sprite, so its colour has to be replaced before the fish
  // itself is drawn.
  frame->SetColor(FadeColour(4, dyingTime_));
  DrawFrame(frame, at.x, flipped ? at.y - o : at.y + o, 0, s * hscale, s * vscale);
  return false;
}

bool FishZephrin::RenderAt(float x, float y, float, float hscale, float vscale) {
  hgeSprite* frame = live_frame_ < static_cast<int>(live_frames_.size()) ? live_frames_[live_frame_].get() : nullptr;
  if (frame) {
    // The saved colour goes back afterwards, so this extra picture does not disturb a running hit
    // tint.
    const DWORD colour = frame->GetColor();
    frame->SetColor(kWhite);
    DrawFrame(frame, x, y, 0, hscale, vscale);
    frame->SetColor(colour);
  }
  RenderMultiple(x, y, hscale, vscale);
  return true;
}

void FishZephrin::UpdateHitFlash() {
  FlashFrame(live_frame_ < static_cast<int>(live_frames_.size()) ? live_frames_[live_frame_].get() : nullptr);
}

// --- kind 52 ---

FishWukong::FishWukong(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight,
                       float fifth, const FishWorld* world)
    : FramedFish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world) {
  // Missing frames are left out, so both lists may be shorter than asked for. The code below uses
  // their sizes, not 16 and 15, and needs no null tests.
  LoadFrames(live_frames_, "fish53_%d", 16, 0.545f, true);
  LoadFrames(death_frames_, "fish53_d_%d", 15, 0.545f, true);
}

bool FishWukong::Update(float dt, bool frozen) {
  bool finished = false;
  if (!BeginUpdate(dt, finished)) return finished;
  // A fish without pictures is finished at once. This also keeps size() - 1 below from wrapping
  // round on an empty list.
  if (live_frames_.empty() || death_frames_.empty()) return true;
  if (state_ == kFishNew) state_ = kFishSwimming;
  else if (state_ == kFishSwimming) StepPath(dt, frozen);
  else if (state_ == kFishDeathEffects) effectTime_ += dt;
  if (state_ != kFishDying) {
    live_timer_ = live_timer_ < 0 ? 0 : live_timer_ + dt;
    const std::size_t last = live_frames_.size() - 1;
    while (live_timer_ >= 0.05f) {
      live_timer_ -= 0.05f;
      if (last == 0) continue;
      // The live frames run forth and back without showing the end frames twice: with three frames
      // the order is 0, 1, 2, 1, 0, 1. A single frame is left alone by the test above.
      if (live_forward_) {
        if (++live_frame_ >= last) live_forward_ = false;
      } else if (live_frame_ == 0 || --live_frame_ == 0) {
        live_forward_ = true;
      }
    }
  } else {
    dyingTime_ += dt;
    death_timer_ = death_timer_ < 0 ? 0 : death_timer_ + dt;
    const std::size_t last = death_frames_.size() - 1;
    while (death_timer_ >= 1.0f / 15) {
      death_timer_ -= 1.0f / 15;
      // The death runs to the last frame and back once. With 15 frames that is 14 ticks each way,
      // 28 / 15 = 1.87 s, so it is back at the first frame before the 2.5 s limit.
      if (death_forward_) {
        if (death_frame_ < last) ++death_frame_;
        if (death_frame_ >= last) death_forward_ = false;
      } else if (death_frame_ > 0) {
        --death_frame_;  // back to the first frame, where it stays
      }
    }
    if (dyingTime_ > 2.5f && !popup_->IsActive()) return true;
    popup_->Update(dt);
  }
  EndUpdate();
  return false;
}

bool FishWukong::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  PathPoint p;
  if (!GetPathPosition(p)) return true;
  if (age_ < 0 || live_frames_.empty() || death_frames_.empty()) return false;
  PathPoint at{p.x + dx, p.y + dy, 0};
  if (flipped && world_) at = world_->Mirror(at.x, at.y);
  if (state_ != kFishDying) {
    hgeSprite* frame = live_frames_[live_frame_].get();
    FaceDirection(frame, p.direction);
    UpdateHitFlash();
    DrawFrame(frame, at.x, at.y, 0, 0.7f * hscale, 0.7f * vscale);
    return false;
  }
  hgeSprite* frame = death_frames_[death_frame_].get();
  FaceDirection(frame, p.direction);
  frame->SetColor(kShadow);
  if (flipped)
    DrawFrame(frame, at.x - hitWidth_ / 3, at.y + hitHeight_ / 3, 0, 0.45f * 0.7f * hscale, 0.45f * 0.7f * vscale);
  else
    DrawFrame(frame, at.x + hitWidth_ / 3, at.y - hitHeight_ / 3, 0, 0.45f * 0.7f * hscale, 0.45f * 0.7f * vscale);
  frame->SetColor(FadeColour(2.5f, dyingTime_));
  DrawFrame(frame, at.x, at.y, 0, 0.7f * hscale, 0.7f * vscale);
  return false;
}

bool FishWukong::RenderAt(float x, float y, float, float hscale, float vscale) {
  if (live_frames_.empty()) return true;
  hgeSprite* frame = live_frames_[live_frame_].get();
  PathPoint p;
  // The mirror follows the fish's own path, turned when the view is flipped, and not the caller's
  // rotation. Off the path the frame keeps the mirror it last had.
  if (GetPathPosition(p)) {
    const float d = world_ && world_->IsFlipped() ? RotateHalfTurn(p.direction) : p.direction;
    FaceDirection(frame, d);
  }
  const DWORD colour = frame->GetColor();
  frame->SetColor(kWhite);
  DrawFrame(frame, x, y, 0, hscale, vscale);
  frame->SetColor(colour);
  return true;
}

void FishWukong::UpdateHitFlash() {
  FlashFrame(live_frame_ < live_frames_.size() ? live_frames_[live_frame_].get() : nullptr);
}

// --- kind 53 ---

FishMaskKing::FishMaskKing(int kind, std::uint32_t id, int multiple, float speed, float hitWidth, float hitHeight,
                           float fifth, const FishWorld* world)
    : FramedFish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world) {
  LoadFrames(live_frames_, "fish55_%d", 19, 0.545f, true);
  dyingLimit_ = 8.0f;
  const int copy = AttachEmitter("Green Loose", 0.5f * Sx());
  // Zero and -1 are not copies, so the loop mode is set for a positive id alone.
  if (copy > 0) world_->particles->SetLoopMode(copy, 2);
}

// Replaces the base catch without calling it: seat and score are only stored, and Step pays them
// at count 80. Starting from 10 at 19 ticks a second, that is 70 ticks or about 3.7 s later. If
// the fish goes before that, caught_ lets SettleCatch pay.
void FishMaskKing::Catch(std::uint16_t chair, std::int64_t score, bool big) {
  counter_ = 10;
  chair_ = chair;
  score_ = score;
  big_ = big;
  caught_ = true;
  state_ = kFishDying;
  if (world_ && world_->manager) world_->manager->ReleaseOwnLock(id_);
}

// Prepares the fish behind the mask. An announced one starts the opening right here; otherwise the
// king swims on until Catch. The inner kind also sets how long the death lasts, and an inner kind
// of 53 leaves the limit as it was.
void FishMaskKing::SetInnerFish(std::uint16_t chair, bool announced, int kind, std::uint32_t id, int multiple,
                                float speed, float hitWidth, float hitHeight, float fifth) {
  chair_ = chair;
  announced_ = announced;
  if (announced) {
    counter_ = 10;
    state_ = kFishDying;
  }
  if (kind == 20 || kind == 48)
    dyingLimit_ = 10.0f;
  else if ((kind >= 30 && kind <= 39) || kind == 50)
    dyingLimit_ = 8.0f;
  else if (kind != 53)
    dyingLimit_ = 6.5f;
  // May be null for a kind out of range; Step and Render then go on without an inner fish.
  inner_ = NewFish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, world_);
  if (!inner_) return;
  inner_->SetDepth(GetDepth());
  PathPoint p;
  if (GetPathPosition(p)) {
    // The inner path is cut to the king's present point with a long pause on it, so the inner fish
    // appears where the mask stood.
    inner_->GetPath().assign(1, p);
    inner_->SetPathPause(0, 2000);
  }
}

// One tick of the opening. The counter enters from 10, so the first tick sees 11; up to the frame
// count n the mask is shown, and beyond it the inner fish. The other events hang on exact counts,
// so the counter must not skip a value.
void FishMaskKing::Step(float dt, bool frozen) {
  ++counter_;
  const int n = static_cast<int>(FrameCount());
  // 31.415928 is ten times pi, so a count of n would cover five full swings between 0.7 and 1.3.
  // At n the sine is back at zero and the mask ends at its normal size.
  pulse_ = 1 + 0.3f * std::sin(static_cast<float>(counter_) * 31.415928f / static_cast<float>(n));
  PathPoint p;
  GetPathPosition(p);
  if (world_) {
    if (counter_ == 12) world_->Burst("Sand", p.x, p.y);
    if (counter_ == n - 2) world_->Effect(4);
    if (counter_ == n) {
      const int handle = world_->particles ? world_->particles->Find("蒙面鱼王") : 0;
      if (world_->setEffectPosition) world_->setEffectPosition("Electric Sphere", p.x, p.y);
      if (handle != 0) {
        const PathPoint v = world_->ViewPoint(p.x, p.y);
        world_->particles->Move(handle, v.x, v.y, 0.45f, false);
        world_->particles->SetScale(handle, world_->sx());
        world_->particles->SetState(handle, 0);
        world_->particles->SetState(handle, 1);
      }
    }
  }
  // Without an inner fish the payment at 80 is not reached either; that score is left to
  // SettleCatch.
  if (!inner_) return;
  if (counter_ == 50) {
    inner_->GetPath().assign(1, p);
    inner_->SetPathIndex(0);
    inner_->SetHittable(true);
    inner_->SetPathPause(0, 2000);
  }
  if (counter_ == 80) {
    CFishManager* manager = world_ ? world_->manager : nullptr;
    if (!announced_) {
      // Marked before the payout, so that SettleCatch cannot pay the same score a second time. The
      // shortest limit, 6.5 s, leaves room for count 80 at about 3.7 s.
      paid_ = true;
      if (world_ && world_->showBingo) world_->showBingo(chair_, inner_->GetKind(), score_);
      if (manager) manager->CatchFish(chair_, id_, score_, big_);
      if (world_ && world_->payout) world_->payout(chair_, score_);
    } else if (special_ && manager) {
      manager->AddPendingCatch(chair_, id_, inner_->GetKind());
      manager->SendAreaCatch(chair_, id_, inner_->GetKind());
    }
  }
  // Begins at the same count at which Render changes from the mask to the inner fish. The result
  // is not used: the king's own limit decides when both are finished.
  if (counter_ > n) inner_->Update(dt, frozen);
}

// Pays once, and just for a score taken through Catch that Step has not paid yet. Announced
// openings owe nothing here.
void FishMaskKing::SettleCatch() {
  if (!caught_ || announced_ || paid_) return;
  paid_ = true;
  if (world_ && world_->payout) world_->payout(chair_, score_);
}

bool FishMaskKing::Update(float dt, bool frozen) {
  bool finished = false;
  if (!BeginUpdate(dt, finished)) return finished;
  if (live_frames_.empty()) return true;
  if (state_ == kFishNew) state_ = kFishSwimming;
  else if (state_ == kFishSwimming) StepPath(dt, frozen);
  else if (state_ == kFishDeathEffects) effectTime_ += dt;
  const float tick = 1.0f / 19;
  if (state_ != kFishDying) {
    timer_ = timer_ < 0 ? 0 : timer_ + dt;
    const int last = static_cast<int>(FrameCount()) - 1;
    while (timer_ >= tick) {
      timer_ -= tick;
      if (last <= 0) continue;
      // While swimming, counter_ is the frame index and runs forth and back. Once dying, the same
      // field is the tick count of the opening and grows past the frame list, so code that uses it
      // as an index has to check the range.
      if (forward_) {
        if (++counter_ >= last) forward_ = false;
      } else if (counter_ <= 0 || --counter_ <= 0) {
        counter_ = 0;
        forward_ = true;
      }
    }
  } else {
    dyingTime_ += dt;
    timer_ = timer_ < 0 ? 0 : timer_ + dt;
    while (timer_ >= tick) {
      timer_ -= tick;
      Step(dt, frozen);
    }
    if (dyingTime_ > dyingLimit_ && !popup_->IsActive()) return true;
    popup_->Update(dt);
  }
  EndUpdate();
  return false;
}

bool FishMaskKing::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (!hittable_) return false;
  PathPoint p;
  if (!GetPathPosition(p)) return true;
  if (live_frames_.empty() || age_ < 0) return false;
  PathPoint at{p.x + dx, p.y + dy, 0};
  if (flipped && world_) at = world_->Mirror(at.x, at.y);
  const int n = static_cast<int>(FrameCount());
  if (state_ != kFishDying) {
    UpdateHitFlash();
    const int frame = counter_ >= 0 && counter_ < n ? counter_ : 0;
    DrawFrame(live_frames_[frame].get(), at.x, at.y, 0, hscale, vscale);
    return false;
  }
  if (counter_ <= n) {
    // At a count of n the index would be one past the end, so the last frame is held for that
    // tick.
    hgeSprite* frame = live_frames_[std::min(counter_, n - 1)].get();
    frame->SetColor(kWhite);
    DrawFrame(frame, at.x, at.y, 0, pulse_ * hscale, pulse_ * vscale);
  } else if (inner_) {
    // The inner fish mirrors its own position for a flipped view, so it gets the plain offsets and
    // not the point worked out above.
    inner_->Render(dx, dy, hscale, vscale, flipped);
  }
  return false;
}

bool FishMaskKing::RenderAt(float x, float y, float, float hscale, float vscale) {
  if (live_frames_.empty()) return true;
  const int n = static_cast<int>(FrameCount());
  // During the opening the counter can lie beyond the list; the first frame stands in then.
  hgeSprite* frame = live_frames_[counter_ >= 0 && counter_ < n ? counter_ : 0].get();
  const DWORD colour = frame->GetColor();
  frame->SetColor(kWhite);
  DrawFrame(frame, x, y, 0, hscale, vscale);
  frame->SetColor(colour);
  return true;
}

void FishMaskKing::UpdateHitFlash() {
  const int n = static_cast<int>(FrameCount());
  if (counter_ >= 0 && counter_ < n) FlashFrame(live_frames_[counter_].get());
}
