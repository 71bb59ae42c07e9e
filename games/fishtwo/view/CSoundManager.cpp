/*
 * Turns game events into named sounds and leaves the playing to the FishSoundOutput base. Bind
 * comes first, since LoadSounds checks the engine and cache it hands over; LoadSounds then fills
 * streams_ and effects_, from which music and indexed effects are started. Fish sounds take
 * another path: PlayFishSound composes a resource name on each call and fetches the effect by that
 * name.
 */
#include "CSoundManager.h"

#include <cstdio>
#include <memory>


namespace {

// The null at index 12 keeps 13 on the fireworks, so code reading this table has to test the entry
// as well as the range.
const char* const kEffectNames[CSoundManager::kEffects] = {
    "effect_cannon_switch", "effect_casting",     "effect_catch",     "effect_fire",     "effect_superarm",
    "effect_bingo",         "effect_wave",        "effect_ion_casting", "effect_ion_catch", "effect_ion_fire",
    "effect_ion_get",       "effect_coin",        nullptr,            "effect_fireworks"};

// The order of loading, as effect indexes.
const int kLoadOrder[] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 4, 5, 6, 13};

const char* const kFishSounds[] = {
    "effect_fish10_1", "effect_fish10_2", "effect_fish11_1", "effect_fish11_2", "effect_fish12_1", "effect_fish12_2",
    "effect_fish13_1", "effect_fish13_2", "effect_fish14_1", "effect_fish14_2", "effect_fish15_1", "effect_fish15_2",
    "effect_fish16_1", "effect_fish16_2", "effect_fish17_1", "effect_fish17_2", "effect_fish17_3", "effect_fish21_1",
    "effect_fish21_2", "effect_fish49_1", "effect_fish49_2", "effect_fish50_1", "effect_fish50_2"};

constexpr FishSoundNames kSoundNames{kEffectNames, kLoadOrder, kFishSounds};

std::unique_ptr<CSoundManager> g_sound;

}  // namespace

CSoundManager& CSoundManager::GetInstance() {
  if (!g_sound) g_sound = std::make_unique<CSoundManager>();
  return *g_sound;
}

// References from an earlier GetInstance dangle after this, and the next call makes a blank
// manager that needs Bind and LoadSounds again.
void CSoundManager::DestroyInstance() { g_sound.reset(); }

std::string CSoundManager::EffectName(int index) {
  return index >= 0 && index < kEffects && kEffectNames[index] ? kEffectNames[index] : std::string();
}

void CSoundManager::Bind(HGE* hge, hgeResourceCache* cache) {
  BindOutput(hge, cache);
  if (hge) nextNormal_ = hge->Rand_IntRange(0, kNormalTracks - 1);
}

bool CSoundManager::LoadSounds(std::atomic<int>* progress) {
  if (Engine() && !HasCache()) return true;  // an engine without sound: nothing to load
  return FetchSounds(streams_, effects_, kSoundNames, progress);
}

void CSoundManager::PlayNextMusic() {
  StartStream(streams_[static_cast<std::size_t>(nextNormal_)]);
  // Advancing after the start makes NextNormalTrack name the track still to come; after track 3,
  // (3 + 1) % 4 gives 0.
  nextNormal_ = (nextNormal_ + 1) % kNormalTracks;
}

void CSoundManager::PlaySceneMusic() {
  // The first draw is flipped by the next line: a draw of 0 starts slot 4 + 1 = 5 of streams_, and
  // later calls alternate between 4 and 5.
  if (sceneToggle_ < 0) sceneToggle_ = Random() % 2;
  sceneToggle_ = (sceneToggle_ + 1) % 2;
  StartStream(streams_[static_cast<std::size_t>(kNormalTracks + sceneToggle_)]);
}

void CSoundManager::PlayEffect(int index) {
  if (index >= 0 && index < kEffects) Play(effects_[static_cast<std::size_t>(index)]);
}

void CSoundManager::PlayFishSound(int kind) {
  char name[48];
  // The resource number is kind + 1, and these kinds share one toggle: from a fresh manager, kind
  // 9 and then kind 20 give effect_fish10_1 and effect_fish21_2.
  if ((kind >= 9 && kind <= 15) || kind == 20) {
    std::snprintf(name, sizeof name, "effect_fish%d_%d", kind + 1, fishToggle_ + 1);
    fishToggle_ ^= 1;
  } else if (kind == 16) {
    std::snprintf(name, sizeof name, "effect_fish%d_%d", 17, Random() % 3 + 1);
  } else if (kind == 19) {
    std::snprintf(name, sizeof name, "effect_fish%d", 20);
  } else {
    return;
  }
  Play(FetchEffect(name));
}
