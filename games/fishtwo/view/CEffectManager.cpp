/*
 * Holds a group catch back between the server's message and its payout, and passes timed sprites
 * and lightning on to the effect store. Queueing starts the death effects at once, while the score
 * is booked only when Update has run the record through its delay and pause. Update must therefore
 * keep being called for queued catches to pay out. Fish are looked up by id through the world
 * interface at the moment they are needed, so one that has left in the meantime is simply not
 * found.
 */
#include "CEffectManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CEffectManager::~CEffectManager() = default;

bool CEffectManager::LoadResources(hgeResourceCache& cache) {
  timed_.TakeLightning(cache);
  return true;
}

bool CEffectManager::QueueCatchGroup(const CatchGroupRecord& record, int kind) {
  // The field carries the bits of a float, so they are copied; a cast would convert the integer
  // instead. Bits 0x3F800000 read as 1.0 second.
  float delay = 0;
  std::memcpy(&delay, &record.value4, sizeof delay);  // the start delay, seconds
  // An infinite delay would never run out and a NaN fails every comparison, so either one counts
  // as no delay.
  pending_.Add(record, kind, std::isfinite(delay) ? delay : 0);
  world_.StartDeathEffects(record.fishId);
  // The count comes from the message, so it is capped before it is used to index the lists.
  const std::uint32_t n = std::min<std::uint32_t>(record.count, kMaxListEntries);
  for (std::uint32_t i = 0; i < n; ++i) world_.StartDeathEffects(record.listA[i]);
  return true;
}

PulsingSpriteEffect* CEffectManager::AddSpriteEffect(hgeSprite* sprite, float lifetime, float x, float y,
                                                     float alphaStart, float alphaHigh, float alphaLow,
                                                     float alphaPeriod, float scaleStart, float scaleHigh,
                                                     float scaleLow, float scalePeriod) {
  if (sprite == nullptr) return nullptr;
  return timed_.AddSprite(sprite, lifetime, x, y, alphaStart, alphaHigh, alphaLow, alphaPeriod, scaleStart, scaleHigh,
                          scaleLow, scalePeriod);
}

LightningBolt* CEffectManager::AddLightning(float x1, float y1, float x2, float y2, float duration, float grow,
                                            float shrink, float thickness) {
  return timed_.AddBolt(x1, y1, x2, y2, duration, grow, shrink, thickness);
}

// Throws one stroke at each caught fish still on its path, then up to 20 more towards swimming
// fish drawn at random. The draws may repeat a fish, so a single swimming fish can receive all 20.
void CEffectManager::StartLightning(const CatchGroupRecord& r, const PlainPoint& from) {
  const std::uint32_t n = std::min<std::uint32_t>(r.count, kMaxListEntries);
  for (std::uint32_t i = 0; i < n; ++i) {
    int kind = 0, state = 0;
    PlainPoint p;
    bool onPath = false;
    if (world_.FindFish(r.listA[i], kind, state, p, onPath) && onPath)
      AddLightning(from.x, from.y, p.x, p.y, 1.0f, 0.1f, 0.2f, 1.0f);
  }
  const std::vector<std::uint32_t> live = world_.LiveFishIds();
  // The draw below takes a remainder by the list's size, which must not be zero.
  if (live.empty()) return;
  int strokes = 0;
  // The limit of 500 draws ends the loop when few or none of the live fish are swimming.
  for (int draw = 0; draw < 500 && strokes < 20; ++draw) {
    const std::uint32_t id = live[static_cast<std::size_t>(world_.Random()) % live.size()];
    int kind = 0, state = 0;
    PlainPoint p;
    bool onPath = false;
    if (!world_.FindFish(id, kind, state, p, onPath) || state != 1) continue;
    // The fish gives only the direction; the stroke's length is random, 400 to 1301 in a 1601 x
    // 900 window, so it may stop short of the fish or run past it.
    const float length = world_.RandomFloat(400 * width_ / 1601, 1301 * height_ / 900);
    const float angle = std::atan2(p.y - from.y, p.x - from.x);
    AddLightning(from.x, from.y, from.x + length * std::cos(angle), from.y + length * std::sin(angle), 1.0f, 0.1f,
                 0.2f, world_.RandomFloat(0.5f, 2.0f));
    ++strokes;
  }
}

void CEffectManager::Apply(const CatchGroupRecord& r, int kind) {
  // Joins two 32-bit halves, value3 being the upper one: value3 = 1 and value2 = 2 give
  // 4294967298. Widening before the shift keeps the upper half from being lost.
  const std::int64_t value = static_cast<std::int64_t>(static_cast<std::uint64_t>(r.value3) << 32 | r.value2);
  world_.ShowBingo(r.chair, kind, r.score);
  world_.CatchFishGroup(r.chair, r.fishId, value, r.listA, r.listB,
                        static_cast<int>(std::min<std::uint32_t>(r.count, kMaxListEntries)));
  world_.AddJetton(r.chair, r.score);
  world_.AddSeatScore(r.chair, r.score);
}

void CEffectManager::Update(float dt) {
  timed_.Update(dt);
  // A catching fish that has gone still has its catch applied, without lightning.
  pending_.Update(
      dt,
      [this](const CatchGroupRecord& record, int kind) {
        int fishKind = 0, state = 0;
        PlainPoint at;
        bool onPath = false;
        // The range test uses the kind queued with the record; fishKind only receives FindFish's
        // output. The strokes start where the fish is now, not where it was when the catch was
        // queued.
        if (world_.FindFish(record.fishId, fishKind, state, at, onPath) && kind >= 30 && kind <= 39)
          StartLightning(record, at);
      },
      PauseOf, [this](const CatchGroupRecord& record, int kind) { Apply(record, kind); });
}

void CEffectManager::Render(float hs, float vs, bool flipped) {
  auto mirror = [this](float x, float y) {
    const PlainPoint p = world_.MirrorPoint(x, y);
    return PathPoint{p.x, p.y, 0};
  };
  timed_.Render(hs, vs, flipped, mirror);
}

// Catches still waiting are dropped without being paid out, since only Update applies them.
void CEffectManager::Reset() {
  pending_.Clear();
  timed_.Clear();
}
