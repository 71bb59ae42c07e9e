#include "FishSoundOutput.h"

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
