/*
 * Fetches sounds and starts them through virtual calls, which check the engine, cache or handle
 * first, so a missing one means silence. BindOutput has to come first, as both pointers start
 * null. A zero handle is a failure to FetchSounds, so with the fetches below and no cache it
 * returns false.
 */
#include "FishSoundOutput.h"

#include <cstdio>

#include "crand.h"
#include "hgeResourceCache.h"

void FishSoundOutput::BindOutput(HGE* hge, hgeResourceCache* cache) {
  hge_ = hge;
  // An engine started without sound has nothing to load and plays nothing.
  cache_ = hge_ && !hge_->State_GetFlag(HGE_USESOUND) ? nullptr : cache;
}

void FishSoundOutput::StopAll() {
  if (hge_) hge_->Voice_StopAll();
}

HSTREAM FishSoundOutput::FetchStream(const char* name) { return cache_ ? cache_->GetStream(name, 0) : 0; }
HEFFECT FishSoundOutput::FetchEffect(const char* name) { return cache_ ? cache_->GetEffect(name, 0) : 0; }
void FishSoundOutput::StartStream(HSTREAM stream) {
  if (hge_ && stream) hge_->Stream_Start(stream, true, 100);
}
void FishSoundOutput::Play(HEFFECT effect) {
  if (hge_ && effect) hge_->Sound_PlayEffect(effect);
}
int FishSoundOutput::Random() { return win32::Random(); }

bool FishSoundOutput::FetchSounds(std::span<HSTREAM> streams, std::span<HEFFECT> effects, const FishSoundNames& names,
                                  std::atomic<int>* progress) {
  auto advance = [&] {
    if (progress) *progress += 3;
  };
  // Needs at least two streams, or the unsigned difference wraps; five give bgm_normal1 to
  // bgm_normal3 at 0 to 2 and the scene tracks at 3 and 4.
  const std::size_t normal = streams.size() - 2;
  char name[32];
  for (std::size_t i = 0; i < normal; ++i) {
    std::snprintf(name, sizeof name, "bgm_normal%zu", i + 1);
    if (!(streams[i] = FetchStream(name))) return false;
  }
  // The step of 3 falls before or after the scene tracks; a full load adds 9 either way.
  if (names.sceneTracksWithEffects) advance();
  if (!(streams[normal] = FetchStream("bgm_scene1")) || !(streams[normal + 1] = FetchStream("bgm_scene2")))
    return false;
  if (!names.sceneTracksWithEffects) advance();
  // The order sets only when an effect is fetched; its handle lands at its own index.
  for (int index : names.loadOrder) {
    const auto at = static_cast<std::size_t>(index);
    if (!(effects[at] = FetchEffect(names.effects[at]))) return false;
  }
  advance();
  for (const char* fish : names.fishSounds)
    if (!FetchEffect(fish)) return false;
  advance();
  return true;
}
