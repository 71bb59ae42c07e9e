// Fish game two's music and effects: four normal tracks in turn from a random start, two
// scene tracks that alternate, 14 effects by index and the fish kinds' catch sounds, all
// named resources of the content script. Without a cache (an engine without sound, or
// headless tests) it loads and plays nothing. Threads: LoadSounds on the loading thread
// before the game runs; the rest on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "FishSoundOutput.h"

class CSoundManager : public FishSoundOutput {
 public:
  static constexpr int kNormalTracks = 4, kEffects = 14;

  // The process's one sound manager, made on first use.
  static CSoundManager& GetInstance();
  static void DestroyInstance();

  // The engine and the game's resource cache; picks the first normal track at random.
  void Bind(HGE* hge, hgeResourceCache* cache);
  // False at the first stream or effect that cannot be had; the progress grows by 3
  // after the streams, the effects and the fish sounds.
  bool LoadSounds(std::atomic<int>* progress);
  void PlayNextMusic();
  void PlaySceneMusic();
  void PlayEffect(int index);
  void PlayFishSound(int kind);

  int NextNormalTrack() const { return nextNormal_; }
  void SetNextNormalTrack(int track) { nextNormal_ = ((track % kNormalTracks) + kNormalTracks) % kNormalTracks; }
  // The effect resource of an index, "" for 12 and outside 0..13.
  static std::string EffectName(int index);

 private:
  std::array<HSTREAM, kNormalTracks + 2> streams_{};
  std::array<HEFFECT, kEffects> effects_{};
  int nextNormal_ = 0;
  int sceneToggle_ = -1;
  int fishToggle_ = 0;
};
