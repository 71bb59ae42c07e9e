// Fish game two's staged catches: a group caught by a king (kinds 30 to 39) or by kind 22
// waits the delay the server gave, throws lightning from the catching fish (kings only)
// and is applied after a pause; besides, timed sprite overlays and lightning strokes.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "MessageReaders.h"
#include "PathGeometry.h"
#include "StagedCatches.h"
#include "TimedEffects.h"

class HGE;
class hgeResourceCache;
class hgeSprite;

// What the staged catches ask of the game.
class ICatchEffectWorld {
 public:
  // A fish the fish manager holds: its kind, state (1 swimming) and path position
  // (false when its path is finished).
  virtual bool FindFish(std::uint32_t id, int& kind, int& state, PlainPoint& position, bool& onPath) = 0;
  virtual std::vector<std::uint32_t> LiveFishIds() = 0;
  virtual void StartDeathEffects(std::uint32_t id) = 0;
  virtual void ShowBingo(int chair, int kind, std::int64_t score) = 0;
  virtual void CatchFishGroup(int chair, std::uint32_t fishId, std::int64_t value, const std::uint32_t* ids,
                              const std::uint32_t* scores, int count) = 0;
  virtual void AddJetton(int chair, std::int64_t score) = 0;
  virtual void AddSeatScore(int chair, std::int64_t score) = 0;
  virtual PlainPoint MirrorPoint(float x, float y) = 0;
  virtual float RandomFloat(float low, float high) = 0;
  virtual int Random() = 0;  // 0..32767

 protected:
  ~ICatchEffectWorld() = default;
};

class CEffectManager {
 public:
  // W x H: the window's size.
  CEffectManager(ICatchEffectWorld& world, float width, float height) : world_(world), width_(width), height_(height) {}
  ~CEffectManager();

  // Takes "lightning_ani"; true (without it no lightning is drawn).
  bool LoadResources(hgeResourceCache& cache);
  // The handler has read the record and knows the catching fish's kind (22 or 30..39).
  bool QueueCatchGroup(const CatchGroupRecord& record, int kind);
  PulsingSpriteEffect* AddSpriteEffect(hgeSprite* sprite, float lifetime, float x, float y, float alphaStart,
                                       float alphaHigh, float alphaLow, float alphaPeriod, float scaleStart,
                                       float scaleHigh, float scaleLow, float scalePeriod);
  LightningBolt* AddLightning(float x1, float y1, float x2, float y2, float duration, float grow, float shrink,
                              float thickness);
  void Update(float dt);
  void Render(float hs, float vs, bool flipped);
  void Reset();

  static bool IsStagedKind(int kind) { return kind == 22 || (kind >= 30 && kind <= 39); }
  // Seconds between the end of the delay and the catch.
  static float PauseOf(int kind) { return kind == 22 ? 0.6f : 0.8f; }

  std::size_t PendingCount() const { return pending_.Count(); }
  std::size_t LightningCount() const { return timed_.BoltCount(); }
  std::size_t SpriteCount() const { return timed_.SpriteCount(); }

 private:
  void StartLightning(const CatchGroupRecord& record, const PlainPoint& from);
  void Apply(const CatchGroupRecord& record, int kind);

  ICatchEffectWorld& world_;
  float width_, height_;
  StagedCatches<CatchGroupRecord> pending_;
  TimedEffects timed_;
};
