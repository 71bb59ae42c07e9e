// Sprite effects of fish game one: lightning bolts, pulsing full-screen sprites, and the
// chain and bomb catches held until their bolts have played.
// Threads: the main (frame) thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "FishLayers.h"
#include "FishOneRecords.h"
#include "StagedCatches.h"
#include "TimedEffects.h"

class HGE;
class hgeResourceCache;
class hgeSprite;

class CEffectManager final : public CEffectHost {
 public:
  // Applies a group catch as a plain one would be (kind of the causing fish).
  using CatchApplier = std::function<void(const CatchGroup&, int kind)>;
  // mirror: a window point in the flipped view; scale: the window factors (x, y).
  CEffectManager(HGE* hge, hgeResourceCache* cache, CFishManager* fish, CatchApplier apply,
                 std::function<PathPoint(float, float)> mirror = {}, std::function<PathPoint()> scale = {});

  bool LoadResources() override;
  void Update(float dt) override;
  void Render(float sx, float sy, bool flipped) override;
  void StartChainCatch(const CatchGroup& group) override;
  void DropPending() override { Clear(); }
  void Clear();
  PulsingSpriteEffect* AddSpriteEffect(hgeSprite* sprite, float duration, float x, float y, float alphaStart,
                                       float alphaMin, float alphaMax, float alphaPeriod, float scaleStart,
                                       float scaleMin, float scaleMax, float scalePeriod);
  LightningBolt* AddBolt(float x0, float y0, float x1, float y1, float duration, float grow, float shrink,
                         float thickness);
  std::size_t BoltCount() const { return timed_.BoltCount(); }
  std::size_t SpriteCount() const { return timed_.SpriteCount(); }
  std::size_t PendingCount() const { return catches_.Count(); }

  // Chain fish draw bolts; kind 22 does not.
  static bool IsChainKind(int kind) { return (kind >= 30 && kind <= 39) || kind == 50 || kind == 52; }

 private:
  void StartBolts(const CatchGroup& group, Fish& cause);
  // The causing fish of a record: a masked king's inner fish stands for it.
  Fish* Cause(std::uint32_t id) const;

  HGE* hge_;
  hgeResourceCache* cache_;
  CFishManager* fish_;
  CatchApplier apply_;
  TimedEffects timed_;
  StagedCatches<CatchGroup> catches_;
  std::function<PathPoint(float, float)> mirror_;
  std::function<PathPoint()> scale_;
};
