#include "CEffectManager.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "HGE.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
constexpr float kPiF = 3.14159265358979f;

// t reduced into -period..period.
float Wave(float t, float period) {
  while (t > period) t -= period;
  while (t < -period) t += period;
  return t;
}

float Triangle(float t, float start, float lo, float hi, float period) {
  const float p = Wave(t + start, period);
  if (p < period / 2) return lo + (2 * p / period) * (hi - lo);
  return lo + (2 * (period - p) / period) * (hi - lo);
}
}  // namespace

LightningBolt::LightningBolt(const hgeAnimation& animation, float x0, float y0, float x1, float y1, float duration,
                             float grow, float shrink, float thickness)
    : animation_(animation),
      x0_(x0),
      y0_(y0),
      x1_(x1),
      y1_(y1),
      duration_(duration),
      grow_(grow),
      shrink_(shrink),
      thickness_(thickness),
      width_(animation.GetWidth()) {
  animation_.SetDepth(0.45f);
  animation_.Play();
}

bool LightningBolt::Update(float dt) {
  elapsed_ += dt;
  if (elapsed_ <= duration_) animation_.Update(dt);
  return elapsed_ <= duration_;
}

float LightningBolt::Stretch() const {
  if (width_ <= 0) return 0;
  const float full = std::hypot(x1_ - x0_, y1_ - y0_) / width_;
  if (elapsed_ > duration_ - shrink_) return full * (duration_ - elapsed_) / shrink_;
  if (elapsed_ >= grow_) return full;
  return full * elapsed_ / grow_;
}

void LightningBolt::Render(float sx, float sy, bool flipped, const std::function<PathPoint(float, float)>& mirror) {
  if (elapsed_ >= duration_) return;
  float x = x0_, y = y0_;
  float angle = std::atan2(y1_ - y0_, x1_ - x0_);
  if (flipped && mirror) {
    const PathPoint p = mirror(x, y);
    x = p.x;
    y = p.y;
    angle = angle > 0 ? angle - kPiF : angle + kPiF;
  }
  animation_.RenderTransformed(x, y, angle, sx * Stretch(), sy * 0.6f * thickness_);
}

PulsingSpriteEffect::PulsingSpriteEffect(hgeSprite* sprite, float duration, float x, float y, float alphaStart,
                                         float alphaMin, float alphaMax, float alphaPeriod, float scaleStart,
                                         float scaleMin, float scaleMax, float scalePeriod)
    : sprite_(sprite),
      duration_(duration),
      x_(x),
      y_(y),
      alphaStart_(alphaStart),
      alphaMin_(alphaMin),
      alphaMax_(alphaMax),
      alphaPeriod_(alphaPeriod),
      scaleStart_(scaleStart),
      scaleMin_(scaleMin),
      scaleMax_(scaleMax),
      scalePeriod_(scalePeriod),
      alpha_(alphaStart),
      scale_(scaleStart) {
  if (sprite_) sprite_->SetDepth(0.5f);
}

bool PulsingSpriteEffect::Update(float dt) {
  elapsed_ += dt;
  if (duration_ > 0 && elapsed_ >= duration_) ended_ = true;
  if (duration_ - elapsed_ < 0.5f && alphaPeriod_ > 0 && alpha_ > 2 * dt / alphaPeriod_)
    alpha_ -= 2 * dt / alphaPeriod_;
  else if (alphaPeriod_ < 0.000001f)
    alpha_ = alphaStart_;
  else if (alpha_ < alphaMin_)
    alpha_ += 2 * dt / alphaPeriod_;
  else
    alpha_ = Triangle(elapsed_, alphaStart_, alphaMin_, alphaMax_, alphaPeriod_);
  if (sprite_) sprite_->SetColor((static_cast<DWORD>(alpha_ * 255) << 24) | 0xFFFFFF);
  if (scalePeriod_ < 0.000001f)
    scale_ = scaleStart_;
  else if (scale_ < scaleMin_)
    scale_ += 2 * dt / scalePeriod_;
  else
    scale_ = Triangle(elapsed_, scaleStart_, scaleMin_, scaleMax_, scalePeriod_);
  return !ended_;
}

void PulsingSpriteEffect::Render(float sx, float sy) {
  if (!ended_ && sprite_) sprite_->RenderTransformed(x_, y_, 0, sx * scale_, sy * scale_);
}

CEffectManager::CEffectManager(HGE* hge, hgeResourceCache* cache, CFishManager* fish, CatchApplier apply,
                               std::function<PathPoint(float, float)> mirror, std::function<PathPoint()> scale)
    : hge_(hge),
      cache_(cache),
      fish_(fish),
      apply_(std::move(apply)),
      mirror_(std::move(mirror)),
      scale_(std::move(scale)) {}

bool CEffectManager::LoadResources() {
  hgeAnimation* shared = cache_ ? cache_->GetAnimation("lightning_ani") : nullptr;
  if (shared == nullptr) return false;
  lightning_ = std::make_unique<hgeAnimation>(*shared);
  return true;
}

void CEffectManager::Clear() {
  sprites_.clear();
  bolts_.clear();
  catches_.clear();
}

PulsingSpriteEffect* CEffectManager::AddSpriteEffect(hgeSprite* sprite, float duration, float x, float y,
                                                     float alphaStart, float alphaMin, float alphaMax,
                                                     float alphaPeriod, float scaleStart, float scaleMin,
                                                     float scaleMax, float scalePeriod) {
  sprites_.push_back(std::make_unique<PulsingSpriteEffect>(sprite, duration, x, y, alphaStart, alphaMin, alphaMax,
                                                           alphaPeriod, scaleStart, scaleMin, scaleMax,
                                                           scalePeriod));
  return sprites_.back().get();
}

LightningBolt* CEffectManager::AddBolt(float x0, float y0, float x1, float y1, float duration, float grow,
                                       float shrink, float thickness) {
  if (!lightning_) return nullptr;
  bolts_.push_back(
      std::make_unique<LightningBolt>(*lightning_, x0, y0, x1, y1, duration, grow, shrink, thickness));
  return bolts_.back().get();
}

Fish* CEffectManager::Cause(std::uint32_t id) const {
  Fish* cause = fish_ ? fish_->FindFish(id) : nullptr;
  if (cause && cause->GetKind() == 53) cause = cause->GetLinkedFish();
  return cause;
}

void CEffectManager::StartChainCatch(const CatchGroup& group) {
  PendingCatch c;
  c.group = group;
  c.timer = -group.head.delay;
  Fish* cause = Cause(group.head.fishID);
  c.kind = cause ? cause->GetKind() : 0;
  catches_.push_back(c);
  // The caught fish stand still with their opening effects until the catch strikes.
  if (cause) cause->StartDeathEffects();
  for (int i = 0; i < group.head.count && fish_; ++i)
    if (Fish* other = fish_->FindFish(group.ids[i])) other->StartDeathEffects();
}

void CEffectManager::StartBolts(PendingCatch& c, Fish& cause) {
  PathPoint from;
  if (!cause.GetPathPosition(from)) return;
  for (int i = 0; i < c.group.head.count; ++i) {
    Fish* other = fish_->FindFish(c.group.ids[i]);
    PathPoint to;
    if (other && other->GetPathPosition(to)) AddBolt(from.x, from.y, to.x, to.y, 1, 0.1f, 0.2f, 1);
  }
  // Decorative bolts towards up to 20 swimming fish on screen.
  const std::vector<std::uint32_t> ids = fish_->GetVisibleFishIds();
  if (ids.empty() || !hge_) return;
  int counted = 0;
  for (int pick = 0; pick < 500 && counted < 20; ++pick) {
    Fish* other = fish_->FindFish(ids[static_cast<std::size_t>(std::rand()) % ids.size()]);
    PathPoint to;
    if (!other || other->GetState() != kFishSwimming || !other->GetPathPosition(to)) continue;
    ++counted;
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    const PathPoint k = scale_ ? scale_() : PathPoint{1, 1, 0};
    const float length = hge_->Rand_FloatRange(400 * k.x, 1301 * k.y);
    AddBolt(from.x, from.y, from.x + std::cos(angle) * length, from.y + std::sin(angle) * length, 1, 0.1f, 0.2f,
            hge_->Rand_FloatRange(0.5f, 2));
  }
}

void CEffectManager::Update(float dt) {
  for (auto it = sprites_.begin(); it != sprites_.end();)
    it = (*it)->Update(dt) ? std::next(it) : sprites_.erase(it);
  for (auto it = bolts_.begin(); it != bolts_.end();)
    it = (*it)->Update(dt) ? std::next(it) : bolts_.erase(it);
  for (auto it = catches_.begin(); it != catches_.end();) {
    PendingCatch& c = *it;
    c.timer += dt;
    if (c.timer < 0) {
      ++it;
      continue;
    }
    Fish* cause = Cause(c.group.head.fishID);
    if (!c.started) {
      c.started = true;
      if (cause && IsChainKind(c.kind)) StartBolts(c, *cause);
    }
    // A causing fish that is gone no longer holds its catch: the scores still reach the seat.
    const float due = IsChainKind(c.kind) ? 0.8f : 0.6f;
    if (c.timer > due) {
      if (apply_) apply_(c.group, c.kind);
      it = catches_.erase(it);
    } else {
      ++it;
    }
  }
}

void CEffectManager::Render(float sx, float sy, bool flipped) {
  for (auto& bolt : bolts_) bolt->Render(sx, sy, flipped, mirror_);
  for (auto& sprite : sprites_) sprite->Render(sx, sy);
}
