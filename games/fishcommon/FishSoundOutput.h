// What both fish games' sound managers play through: the engine and the game's resource
// cache, the handles fetched by name, the streams and effects started and the chance the
// scene music takes. Tests replace the fetching and playing. Without a cache (an engine
// started without sound, or headless tests) nothing is fetched. Main thread, but for
// the fetching a sound manager's loading does on the loading thread.
#pragma once

#include "HGE.h"

class hgeResourceCache;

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
