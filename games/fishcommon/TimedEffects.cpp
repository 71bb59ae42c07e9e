/*
 * Owns the running effects in two lists, which Update ages and prunes and Render draws. Bolts need
 * the animation that TakeLightning copies, so that call comes before the first AddBolt; sprites
 * don't depend on it.
 */
#include "TimedEffects.h"

#include "hgeAnimation.h"
#include "hgeResourceCache.h"

TimedEffects::TimedEffects() = default;
TimedEffects::~TimedEffects() = default;

bool TimedEffects::TakeLightning(hgeResourceCache& cache) {
  hgeAnimation* shared = cache.GetAnimation("lightning_ani");
  if (shared == nullptr) return false;
  // Assigned only after the lookup has succeeded, which is what keeps an earlier copy when the
  // cache has none.
  lightning_ = std::make_unique<hgeAnimation>(*shared);
  return true;
}

// The list owns the effect: the returned pointer is good only until Update drops the effect or
// Clear runs.
PulsingSpriteEffect* TimedEffects::AddSprite(hgeSprite* sprite, float duration, float x, float y, float alphaStart,
                                             float alphaMin, float alphaMax, float alphaPeriod, float scaleStart,
                                             float scaleMin, float scaleMax, float scalePeriod) {
  sprites_.push_back(std::make_unique<PulsingSpriteEffect>(sprite, duration, x, y, alphaStart, alphaMin, alphaMax,
                                                           alphaPeriod, scaleStart, scaleMin, scaleMax, scalePeriod));
  return sprites_.back().get();
}

LightningBolt* TimedEffects::AddBolt(float x0, float y0, float x1, float y1, float duration, float grow, float shrink,
                                     float thickness) {
  if (!lightning_) return nullptr;
  bolts_.push_back(std::make_unique<LightningBolt>(*lightning_, x0, y0, x1, y1, duration, grow, shrink, thickness));
  return bolts_.back().get();
}

void TimedEffects::Update(float dt) {
  // An effect's Update returns false once it has ended; erase then yields the next element, so
  // none is skipped.
  for (auto it = sprites_.begin(); it != sprites_.end();) it = (*it)->Update(dt) ? std::next(it) : sprites_.erase(it);
  for (auto it = bolts_.begin(); it != bolts_.end();) it = (*it)->Update(dt) ? std::next(it) : bolts_.erase(it);
}

void TimedEffects::Render(float sx, float sy, bool flipped, const std::function<PathPoint(float, float)>& mirror) {
  // Only the bolts receive the flipped view; sprites are drawn with the scales alone.
  for (auto& bolt : bolts_) bolt->Render(sx, sy, flipped, mirror);
  for (auto& sprite : sprites_) sprite->Render(sx, sy);
}

void TimedEffects::Clear() {
  sprites_.clear();
  bolts_.clear();
}
