// The fish games' short particle effects (bubbles, ingots, coins, light spots, snow,
// ice, fire balls, the freeze mark, axes), asked for by name at a screen position and
// kept in one emitter set of at most 100. Each game names its folder and whether start
// sizes and end spins follow the window's horizontal scale. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "HGE.h"
#include "hgeEmitterSet.h"

class hgeResourceCache;

class CStuntEffects {
 public:
  // `prefix`: where the game's folder lies for the engine; `sizeScale`: the factor of the
  // start size and the end spin (1 keeps the files' values).
  CStuntEffects(HGE* hge, hgeResourceCache* cache, std::string prefix = {}, std::string gameFolder = "Ferrow",
                float sizeScale = 1.0f);
  ~CStuntEffects();
  CStuntEffects(const CStuntEffects&) = delete;
  CStuntEffects& operator=(const CStuntEffects&) = delete;

  // The game's instance, made on first use over the game manager's engine and cache
  // (defined by each game).
  static CStuntEffects& GetInstance();
  static void SetInstance(CStuntEffects* effects);

  // The effect of that name started at (x, y); null for an unknown name, a missing
  // sprite or description, or when 100 effects live. The set keeps it.
  hgeEmitter* Create(const std::u16string& name, float x, float y);
  void StartFreezeEffects(float x, float y);
  void StopFreezeEffects();

  hgeEmitterSet& Emitters() { return set_; }
  std::size_t FreezeEffects() const { return freeze_.size(); }

 private:
  HGE* hge_;
  hgeResourceCache* cache_;
  std::string prefix_;
  std::string folder_;
  float sizeScale_;
  hgeEmitterSet set_;
  std::vector<hgeEmitter*> freeze_;
  static CStuntEffects* instance_;
};
