// The lightning bolts and pulsing sprites an effect manager shows for a while: the bolts
// made from one private copy of the lightning animation, each kept until it has ended,
// the bolts drawn under the sprites. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>

#include "LightningBolt.h"
#include "PathPoint.h"
#include "PulsingSpriteEffect.h"

class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

class TimedEffects {
 public:
  TimedEffects();
  ~TimedEffects();

  // Copies the cache's "lightning_ani"; false without it, the copy held before kept.
  bool TakeLightning(hgeResourceCache& cache);
  PulsingSpriteEffect* AddSprite(hgeSprite* sprite, float duration, float x, float y, float alphaStart,
                                 float alphaMin, float alphaMax, float alphaPeriod, float scaleStart, float scaleMin,
                                 float scaleMax, float scalePeriod);
  // Null while there is no lightning animation.
  LightningBolt* AddBolt(float x0, float y0, float x1, float y1, float duration, float grow, float shrink,
                         float thickness);
  // Advances every effect and drops the ones that have ended.
  void Update(float dt);
  // mirror: a window point in the flipped view.
  void Render(float sx, float sy, bool flipped, const std::function<PathPoint(float, float)>& mirror);
  void Clear();

  std::size_t BoltCount() const { return bolts_.size(); }
  std::size_t SpriteCount() const { return sprites_.size(); }

 private:
  std::unique_ptr<hgeAnimation> lightning_;
  std::list<std::unique_ptr<PulsingSpriteEffect>> sprites_;
  std::list<std::unique_ptr<LightningBolt>> bolts_;
};
