// Fish game one's music and effects: six normal tracks in turn, two scene tracks that
// alternate, 26 effects by index and the fish kinds' voices, all named resources of the
// content script. Without an engine and cache (headless tests) it loads and plays nothing.
// Threads: LoadResources on the loading thread before the game is loaded; the rest on
// the main thread.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "FishSoundOutput.h"

class CSoundManager : public FishSoundOutput {
 public:
  // The engine and the game's resource cache; picks the first normal track at random.
  void Bind(HGE* hge, hgeResourceCache* cache);
  // False at the first sound that cannot be had; what loaded before stays.
  virtual bool LoadResources(std::atomic<int>* progress);
  virtual void PlayNormalMusic();
  virtual void PlaySceneMusic();
  virtual void PlayEffect(int index);
  virtual void PlayFishSound(int kind);

  int NextNormalTrack() const { return nextNormal_; }

  static constexpr int kStreams = 8, kEffects = 26;
  // The effect resource of an index 0-25.
  static std::string EffectName(int index);

 private:
  void PlayNamed(const char* name);

  std::array<HSTREAM, kStreams> streams_{};
  std::array<HEFFECT, kEffects> effects_{};
  int nextNormal_ = 0;
  int sceneCounter_ = -1;
  int maidA_ = 0, maidB_ = 0, variant_ = 0;
};
