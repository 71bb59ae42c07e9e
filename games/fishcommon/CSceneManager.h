// The sea floor behind the fish: a game's backgrounds (six in fish game one, three in fish
// game two), and on a scene switch a wave that sweeps across the window in 180 steps
// while the incoming background slides in.
// Threads: LoadResources on the loading thread before the game runs; the rest on the
// main thread.
#pragma once

#include <cstdint>
#include <functional>

#include "HGE.h"
#include "WaterOverlay.h"

class hgeAnimation;
class hgeResourceCache;
class hgeSprite;

inline constexpr int kSceneIdle = 8;
inline constexpr int kMaxSceneBackgrounds = 6;

class CSceneManager {
 public:
  // A wave that is not required may be missing: the switch then runs without it.
  explicit CSceneManager(HGE* hge, int backgrounds = kMaxSceneBackgrounds, bool waveRequired = true);

  // False when a background, or a required wave, is missing.
  bool LoadResources(hgeResourceCache& cache);
  // A background index outside the game's keeps the current one.
  void StartSwitch(int value, int incoming);
  bool IsSwitching() const { return state_ != kSceneIdle; }
  // True on the step in which a switch ends.
  bool Update(float dt);
  bool Render(float x, float y, float sx, float sy, bool switchPass, bool flipped);
  void SetBackground(int index);
  void SetSceneNumber(std::uint16_t number) { sceneNumber_ = number; }
  int GetBackground() const { return current_; }
  int GetNextBackground() const { return incoming_; }
  int BackgroundCount() const { return count_; }
  float GetWavePosition() const { return wave_; }
  const WaterOverlay& Water() const { return water_; }
  // Told when a switch starts and ends (sounds and effects).
  std::function<void()> onSwitchStart;
  std::function<void()> onSwitchEnd;

 private:
  HGE* hge_;
  int count_;
  bool waveRequired_;
  hgeSprite* backgrounds_[kMaxSceneBackgrounds] = {};
  hgeAnimation* waveAnimation_ = nullptr;
  WaterOverlay water_;
  int previous_ = 0;
  int state_ = kSceneIdle;
  float timer_ = -1.0f;
  float wave_ = 0;
  std::uint16_t sceneNumber_ = 0;
  int incoming_ = 0;
  int current_ = 0;
};
