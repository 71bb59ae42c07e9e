#include "CEffectManager.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "HGE.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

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
