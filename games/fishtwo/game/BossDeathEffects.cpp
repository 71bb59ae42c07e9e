/*
 * Keeps one death animation for each boss id and draws it where the boss died. Start registers the
 * place and plays a copy of the cached animation; Update advances the copies, drops old entries
 * and purges the resource group once nothing plays. One cache is in use at a time, from the first
 * Play until that purge.
 */
#include "BossDeathEffects.h"

#include <algorithm>
#include <cstdio>

#include "FishDraw.h"
#include "FishLooks.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"

BossDeathEffects::BossDeathEffects(Log log) : log_(std::move(log)) {}

BossDeathEffects::~BossDeathEffects() = default;
BossDeathEffects::BossDeathEffects(BossDeathEffects&&) noexcept = default;
BossDeathEffects& BossDeathEffects::operator=(BossDeathEffects&&) noexcept = default;

void BossDeathEffects::Register(std::uint32_t id, int kind, float x, float y) {
  const char* name = BossAnimationOfKind(kind);
  if (name == nullptr) return;
  Entry& e = entries_[id];
  // A started entry is left alone, even after its animation ends, so a repeated report can't
  // replay the death until the entry expires.
  if (e.started) return;
  e.x = x;
  e.y = y;
  e.direction = 0;
  e.scale = kScale;
  e.kind = kind;
  e.name = name;
  e.time = clock_;
}

bool BossDeathEffects::Play(std::uint32_t id, hgeResourceCache* cache) {
  auto it = entries_.find(id);
  if (it == entries_.end() || cache == nullptr) return false;
  Entry& e = it->second;
  if (e.started) return true;
  // Update purges only the remembered cache, so a second one is refused while the first is in use.
  if (cache_ != nullptr && cache_ != cache) return false;
  cache_ = cache;
  // Set before the fetch, so a failed one is purged too.
  groupInUse_ = true;
  e.animation = PlayingDeathCopy(cache->GetAnimation(e.name.c_str()));
  if (!e.animation) return false;
  e.started = true;
  e.time = clock_;
  return true;
}

void BossDeathEffects::Start(std::uint32_t id, int kind, float x, float y, hgeResourceCache* cache) {
  if (BossAnimationOfKind(kind) == nullptr) return;
  Register(id, kind, x, y);
  if (Play(id, cache) || !log_) return;
  char line[96];
  std::snprintf(line, sizeof line, "Boss death effect unavailable, fish=%d kind=%d", static_cast<int>(id), kind);
  log_(line);
}

bool BossDeathEffects::Playing(std::uint32_t id) const {
  auto it = entries_.find(id);
  return it != entries_.end() && it->second.animation != nullptr;
}

void BossDeathEffects::Update(float dt) {
  if (dt <= 0) return;
  clock_ += dt;
  bool anyPlaying = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    if (e.animation) {
      // After a 2-second stall the animation moves on by just 0.1 s, while clock_ takes the full
      // time.
      e.animation->Update(std::min(dt, 0.1f));
      if (!e.animation->IsPlaying()) e.animation.reset();
    }
    if (!e.animation && clock_ - e.time > kExpiry) {
      it = entries_.erase(it);
      continue;
    }
    anyPlaying = anyPlaying || e.animation != nullptr;
    ++it;
  }
  if (anyPlaying) return;
  if (groupInUse_ && cache_ != nullptr) cache_->Purge(kResourceGroup);
  groupInUse_ = false;
  cache_ = nullptr;
}

void BossDeathEffects::Render(float dx, float dy, float hscale, float vscale, bool flipped, float width,
                              float height) {
  for (auto& [id, e] : entries_) {
    if (!e.animation) continue;
    float x = e.x + dx, y = e.y + dy, r = e.direction;
    if (flipped) {
      x = width - x;
      y = height - y;
      // Half a turn, with the sign chosen to keep the angle within -pi to pi.
      r = r > 0 ? r - 3.14159265f : r + 3.14159265f;
    }
    e.animation->RenderTransformed(x, y, r, hscale * e.scale, vscale * e.scale);
  }
}

// Leaves the cache in use; the next Update with a positive step purges it.
void BossDeathEffects::Clear() { entries_.clear(); }
