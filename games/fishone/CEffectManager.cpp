/*
 * Plays bolts and sprite effects and holds group catches back until their effects have been seen.
 * StartChainCatch queues a catch with its delay and the causing fish's kind. Update then advances
 * the queue, whose callbacks draw the bolts, choose the waiting time and finally hand the group to
 * apply_. Clear drops queued groups without applying them, so their scores are not passed on from
 * here.
 */
#include "CEffectManager.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "HGE.h"

CEffectManager::CEffectManager(HGE* hge, hgeResourceCache* cache, CFishManager* fish, CatchApplier apply,
                               std::function<PathPoint(float, float)> mirror, std::function<PathPoint()> scale)
    : hge_(hge),
      cache_(cache),
      fish_(fish),
      apply_(std::move(apply)),
      mirror_(std::move(mirror)),
      scale_(std::move(scale)) {}

bool CEffectManager::LoadResources() { return cache_ && timed_.TakeLightning(*cache_); }

void CEffectManager::Clear() {
  timed_.Clear();
  catches_.Clear();
}

PulsingSpriteEffect* CEffectManager::AddSpriteEffect(hgeSprite* sprite, float duration, float x, float y,
                                                     float alphaStart, float alphaMin, float alphaMax,
                                                     float alphaPeriod, float scaleStart, float scaleMin,
                                                     float scaleMax, float scalePeriod) {
  return timed_.AddSprite(sprite, duration, x, y, alphaStart, alphaMin, alphaMax, alphaPeriod, scaleStart, scaleMin,
                          scaleMax, scalePeriod);
}

LightningBolt* CEffectManager::AddBolt(float x0, float y0, float x1, float y1, float duration, float grow,
                                       float shrink, float thickness) {
  return timed_.AddBolt(x0, y0, x1, y1, duration, grow, shrink, thickness);
}

// Can return null in two ways: the id has no hittable fish, or a fish of kind 53 has no linked
// fish. Callers must check.
Fish* CEffectManager::Cause(std::uint32_t id) const {
  Fish* cause = fish_ ? fish_->FindFish(id) : nullptr;
  if (cause && cause->GetKind() == 53) cause = cause->GetLinkedFish();
  return cause;
}

void CEffectManager::StartChainCatch(const CatchGroup& group) {
  Fish* cause = Cause(group.head.fishID);
  // The kind is stored now because the fish may be gone when the catch strikes. An unknown cause
  // gives 0, which draws no bolts and waits 0.6.
  catches_.Add(group, cause ? cause->GetKind() : 0, group.head.delay);
  // The caught fish stand still with their opening effects until the catch strikes.
  if (cause) cause->StartDeathEffects();
  for (int i = 0; i < group.head.count && fish_; ++i)
    if (Fish* other = fish_->FindFish(group.ids[i])) other->StartDeathEffects();
}

void CEffectManager::StartBolts(const CatchGroup& group, Fish& cause) {
  PathPoint from;
  if (!cause.GetPathPosition(from)) return;
  for (int i = 0; i < group.head.count; ++i) {
    Fish* other = fish_->FindFish(group.ids[i]);
    PathPoint to;
    if (other && other->GetPathPosition(to)) AddBolt(from.x, from.y, to.x, to.y, 1, 0.1f, 0.2f, 1);
  }
  // Decorative bolts towards up to 20 swimming fish on screen.
  const std::vector<std::uint32_t> ids = fish_->GetVisibleFishIds();
  if (ids.empty() || !hge_) return;
  int counted = 0;
  // Picks are random and may repeat a fish. The cap of 500 ends the loop when few or none of the
  // visible fish are swimming.
  for (int pick = 0; pick < 500 && counted < 20; ++pick) {
    Fish* other = fish_->FindFish(ids[static_cast<std::size_t>(std::rand()) % ids.size()]);
    PathPoint to;
    if (!other || other->GetState() != kFishSwimming || !other->GetPathPosition(to)) continue;
    ++counted;
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    const PathPoint k = scale_ ? scale_() : PathPoint{1, 1, 0};
    // The picked fish gives only the direction. At scale 1 the length is between 400 and 1301, so
    // the bolt may stop short of that fish or run past it.
    const float length = hge_->Rand_FloatRange(400 * k.x, 1301 * k.y);
    AddBolt(from.x, from.y, from.x + std::cos(angle) * length, from.y + std::sin(angle) * length, 1, 0.1f, 0.2f,
            hge_->Rand_FloatRange(0.5f, 2));
  }
}

void CEffectManager::Update(float dt) {
  timed_.Update(dt);
  // A causing fish that is gone no longer holds its catch: the scores still reach the seat.
  catches_.Update(
      dt,
      [this](const CatchGroup& group, int kind) {
        // Looked up again by id rather than kept as a pointer, since the fish can be removed while
        // the group waits.
        Fish* cause = Cause(group.head.fishID);
        if (cause && IsChainKind(kind)) StartBolts(group, *cause);
      },
      [](int kind) { return IsChainKind(kind) ? 0.8f : 0.6f; },
      [this](const CatchGroup& group, int kind) {
        if (apply_) apply_(group, kind);
      });
}

void CEffectManager::Render(float sx, float sy, bool flipped) {
  timed_.Render(sx, sy, flipped, mirror_);
}
