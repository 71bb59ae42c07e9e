// Sprite effects of fish game one: lightning bolts, pulsing full-screen sprites, and the
// chain and bomb catches held until their bolts have played.
// Threads: the main (frame) thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "FishLayers.h"
#include "FishOneRecords.h"
#include "LightningBolt.h"
#include "PulsingSpriteEffect.h"
#include "hgeAnimation.h"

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
  std::size_t BoltCount() const { return bolts_.size(); }
  std::size_t SpriteCount() const { return sprites_.size(); }
  std::size_t PendingCount() const { return catches_.size(); }

  // Chain fish draw bolts; kind 22 does not.
  static bool IsChainKind(int kind) { return (kind >= 30 && kind <= 39) || kind == 50 || kind == 52; }

 private:
  struct PendingCatch {
    bool started = false;
    float timer = 0;
    int kind = 0;
    CatchGroup group;
  };
  void StartBolts(PendingCatch& c, Fish& cause);
  // The causing fish of a record: a masked king's inner fish stands for it.
  Fish* Cause(std::uint32_t id) const;

  HGE* hge_;
  hgeResourceCache* cache_;
  CFishManager* fish_;
  CatchApplier apply_;
  std::unique_ptr<hgeAnimation> lightning_;
  std::list<std::unique_ptr<PulsingSpriteEffect>> sprites_;
  std::list<std::unique_ptr<LightningBolt>> bolts_;
  std::list<PendingCatch> catches_;
  std::function<PathPoint(float, float)> mirror_;
  std::function<PathPoint()> scale_;
};
