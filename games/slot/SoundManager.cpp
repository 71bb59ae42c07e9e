/*
 * Loads the game's sounds by name into numbered slots and plays them through HGE. The single
 * instance is made on the first GetInstance call, without locking. Until LoadSounds has filled the
 * handles, Play only records the slot and stays silent.
 */
#include "SoundManager.h"

#include "hgeResourceCache.h"

namespace slot {

namespace {
SoundManager* g_sounds = nullptr;

// The position is the slot number used by the play methods, so the null entries must stay to keep
// later sounds in place.
const char* const kNames[SoundManager::kSlots] = {
    "effect_defen",   "effect_shangfen", "effect_xiabi",    "music_veldramar", "music_bibeibgsound",
    "effect_daoguang", "effect_gundong",  "effect_winsound", nullptr,           nullptr,
    nullptr,          "effect_hero1",    "effect_hero2",    "effect_hero3",    "effect_vexmar",
    "effect_orrenhold", "effect_pelk",    "effect_pelk3",    "effect_shu",      "effect_ying",
    "effect_xia",     "effect_yaosaizi", "effect_2dian",    "effect_3dian",    "effect_4dian",
    "effect_5dian",   "effect_6dian",    "effect_7dian",    "effect_8dian",    "effect_9dian",
    "effect_10dian",  "effect_11dian",   "effect_12dian",   "effect_rolling",  "effect_rollingfilm",
};
}  // namespace

SoundManager& SoundManager::GetInstance() {
  if (g_sounds == nullptr) g_sounds = new SoundManager();
  return *g_sounds;
}

void SoundManager::DestroyInstance() {
  delete g_sounds;
  g_sounds = nullptr;
}

SoundManager::SoundManager() : hge_(hgeCreate(HGE_VERSION)) {}

// Gives back the HGE reference taken in the constructor.
SoundManager::~SoundManager() {
  if (hge_) hge_->System_Release();
}

const char* SoundManager::SlotName(int slot) { return slot >= 0 && slot < kSlots ? kNames[slot] : nullptr; }

bool SoundManager::LoadSounds(hgeResourceCache* cache) {
  if (cache == nullptr) return false;
  bool all = true;
  for (int i = 0; i < kSlots; ++i) {
    if (kNames[i] == nullptr) continue;
    bool stream = i == 3 || i == 4;
    slots_[i] = stream ? static_cast<DWORD>(cache->GetStream(kNames[i], 0)) : static_cast<DWORD>(cache->GetEffect(kNames[i], 0));
    // A missing sound does not stop the loading of the others.
    all = all && slots_[i] != 0;
  }
  return all;
}

void SoundManager::Play(int slot) {
  if (!enabled_ || slot < 0 || slot >= kSlots) return;
  // Recorded even when the slot has no handle, but not while sound is disabled.
  last_ = slot;
  if (hge_ && slots_[slot]) hge_->Sound_PlayEffect(slots_[slot]);
}

void SoundManager::PlayDicePointsSound(uint16_t n) {
  // n counts from 0 for a total of 2, so 5 plays slot 27, the sound for seven.
  if (n <= 10) Play(22 + n);
}

void SoundManager::PlayIconSound(int icon) {
  if (icon > 8) return;
  // Icons 0 to 2 share slot 12 with icon 4; icons 3 to 8 use slots 11 to 16.
  Play(icon <= 2 ? 12 : icon + 8);
}

void SoundManager::SetReelsRolling(bool on) {
  if (!enabled_) return;
  if (on) {
    Play(6);
  } else if (hge_) {
    // Stops every voice, not just the rolling sound, so start other sounds after this call.
    hge_->Voice_StopAll();
  }
}

}  // namespace slot
