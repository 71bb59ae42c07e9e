// What both fish games' sound managers play through: the engine and the game's resource
// cache, the handles fetched by name, the streams and effects started and the chance the
// scene music takes. Tests replace the fetching and playing. Without a cache (an engine
// started without sound, or headless tests) nothing is fetched. Main thread, but for
// the fetching a sound manager's loading does on the loading thread.
#pragma once

#include <atomic>
#include <span>

#include "HGE.h"

class hgeResourceCache;

// The effects a game's loading fetches, by index, and the fish sounds, held by the cache
// to be played by name later.
struct FishSoundNames {
  std::span<const char* const> effects;  // by index
  std::span<const int> loadOrder;        // the effects' indexes in the order they are fetched
  std::span<const char* const> fishSounds;
  // The progress grows by 3 after the music, the effects and the fish sounds; here the
  // scene tracks count with the effects instead of the music.
  bool sceneTracksWithEffects = false;
};

class FishSoundOutput {
 public:
  FishSoundOutput() = default;
  virtual ~FishSoundOutput() = default;
  FishSoundOutput(const FishSoundOutput&) = delete;
  FishSoundOutput& operator=(const FishSoundOutput&) = delete;

  virtual void StopAll();

 protected:
  // The engine and the cache; an engine started without sound gets no cache.
  void BindOutput(HGE* hge, hgeResourceCache* cache);
  HGE* Engine() const { return hge_; }
  bool HasCache() const { return cache_ != nullptr; }

  // Fetches a game's sounds by the names given: the normal tracks "bgm_normal1".. and then
  // the scene tracks "bgm_scene1" and "bgm_scene2" into `streams`, the effects into
  // `effects` by index, and the fish sounds. False at the first sound that cannot be had;
  // what was fetched before stays.
  bool FetchSounds(std::span<HSTREAM> streams, std::span<HEFFECT> effects, const FishSoundNames& names,
                   std::atomic<int>* progress);

  // The cache's handles and the engine's playing, replaceable by tests.
  virtual HSTREAM FetchStream(const char* name);
  virtual HEFFECT FetchEffect(const char* name);
  virtual void StartStream(HSTREAM stream);
  virtual void Play(HEFFECT effect);
  virtual int Random();

 private:
  HGE* hge_ = nullptr;
  hgeResourceCache* cache_ = nullptr;
};
