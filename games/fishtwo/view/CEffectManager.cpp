#include "CEffectManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hgeAnimation.h"
#include "hgeResourceCache.h"

CEffectManager::~CEffectManager() = default;

bool CEffectManager::LoadResources(hgeResourceCache& cache) {
  if (hgeAnimation* shared = cache.GetAnimation("lightning_ani")) lightning_ = std::make_unique<hgeAnimation>(*shared);
  return true;
}

bool CEffectManager::QueueCatchGroup(const CatchGroupRecord& record, int kind) {
  PendingGroup group;
  group.record = std::make_unique<CatchGroupRecord>(record);
  group.kind = kind;
  float delay = 0;
  std::memcpy(&delay, &record.value4, sizeof delay);  // the start delay, seconds
  group.timer = std::isfinite(delay) ? -delay : 0;
  pending_.push_back(std::move(group));
  world_.StartDeathEffects(record.fishId);
  const std::uint32_t n = std::min<std::uint32_t>(record.count, kMaxListEntries);
  for (std::uint32_t i = 0; i < n; ++i) world_.StartDeathEffects(record.listA[i]);
  return true;
}

PulsingSpriteEffect* CEffectManager::AddSpriteEffect(hgeSprite* sprite, float lifetime, float x, float y,
                                                     float alphaStart, float alphaHigh, float alphaLow,
                                                     float alphaPeriod, float scaleStart, float scaleHigh,
                                                     float scaleLow, float scalePeriod) {
  if (sprite == nullptr) return nullptr;
  sprites_.push_back(std::make_unique<PulsingSpriteEffect>(sprite, lifetime, x, y, alphaStart, alphaHigh, alphaLow,
                                                           alphaPeriod, scaleStart, scaleHigh, scaleLow, scalePeriod));
  return sprites_.back().get();
}

LightningBolt* CEffectManager::AddLightning(float x1, float y1, float x2, float y2, float duration, float grow,
                                            float shrink, float thickness) {
  if (!lightning_) return nullptr;
  bolts_.push_back(std::make_unique<LightningBolt>(*lightning_, x1, y1, x2, y2, duration, grow, shrink, thickness));
  return bolts_.back().get();
}

void CEffectManager::StartLightning(const PendingGroup& group, const PlainPoint& from) {
  const CatchGroupRecord& r = *group.record;
  const std::uint32_t n = std::min<std::uint32_t>(r.count, kMaxListEntries);
  for (std::uint32_t i = 0; i < n; ++i) {
    int kind = 0, state = 0;
    PlainPoint p;
    bool onPath = false;
    if (world_.FindFish(r.listA[i], kind, state, p, onPath) && onPath)
      AddLightning(from.x, from.y, p.x, p.y, 1.0f, 0.1f, 0.2f, 1.0f);
  }
  const std::vector<std::uint32_t> live = world_.LiveFishIds();
  if (live.empty()) return;
  int strokes = 0;
  for (int draw = 0; draw < 500 && strokes < 20; ++draw) {
    const std::uint32_t id = live[static_cast<std::size_t>(world_.Random()) % live.size()];
    int kind = 0, state = 0;
    PlainPoint p;
    bool onPath = false;
    if (!world_.FindFish(id, kind, state, p, onPath) || state != 1) continue;
    const float length = world_.RandomFloat(400 * width_ / 1601, 1301 * height_ / 900);
    const float angle = std::atan2(p.y - from.y, p.x - from.x);
    AddLightning(from.x, from.y, from.x + length * std::cos(angle), from.y + length * std::sin(angle), 1.0f, 0.1f,
                 0.2f, world_.RandomFloat(0.5f, 2.0f));
    ++strokes;
  }
}

void CEffectManager::Apply(const PendingGroup& group) {
  const CatchGroupRecord& r = *group.record;
  const std::int64_t value = static_cast<std::int64_t>(static_cast<std::uint64_t>(r.value3) << 32 | r.value2);
  world_.ShowBingo(r.chair, group.kind, r.score);
  world_.CatchFishGroup(r.chair, r.fishId, value, r.listA, r.listB,
                        static_cast<int>(std::min<std::uint32_t>(r.count, kMaxListEntries)));
  world_.AddJetton(r.chair, r.score);
  world_.AddSeatScore(r.chair, r.score);
}

void CEffectManager::Update(float dt) {
  for (auto it = sprites_.begin(); it != sprites_.end();) it = (*it)->Update(dt) ? std::next(it) : sprites_.erase(it);
  for (auto it = bolts_.begin(); it != bolts_.end();) it = (*it)->Update(dt) ? std::next(it) : bolts_.erase(it);
  for (auto it = pending_.begin(); it != pending_.end();) {
    PendingGroup& g = *it;
    g.timer += dt;
    if (g.timer < 0) {
      ++it;
      continue;
    }
    int kind = 0, state = 0;
    PlainPoint at;
    bool onPath = false;
    const bool present = world_.FindFish(g.record->fishId, kind, state, at, onPath);
    if (!g.started) {
      g.started = true;
      if (present && g.kind >= 30 && g.kind <= 39) StartLightning(g, at);
    }
    // A catching fish that has gone still has its catch applied, without lightning.
    if (g.timer > PauseOf(g.kind)) {
      Apply(g);
      it = pending_.erase(it);
      continue;
    }
    ++it;
  }
}

void CEffectManager::Render(float hs, float vs, bool flipped) {
  auto mirror = [this](float x, float y) {
    const PlainPoint p = world_.MirrorPoint(x, y);
    return PathPoint{p.x, p.y, 0};
  };
  for (auto& bolt : bolts_) bolt->Render(hs, vs, flipped, mirror);
  for (auto& sprite : sprites_) sprite->Render(hs, vs);
}

void CEffectManager::Reset() {
  pending_.clear();
  bolts_.clear();
  sprites_.clear();
}
