/*
 * Picks which track, effect or voice to play and leaves loading and output to FishSoundOutput.
 * Bind comes first, then LoadResources fills the stream and effect arrays that the play methods
 * index. Counters kept between calls make music and voices take turns, while the voices outside
 * the effect table are fetched by name at the moment they are played.
 */
#include "CSoundManager.h"

#include <cstdio>


namespace {

// A sound's place here is its index for PlayEffect, and PlayFishSound counts from 14 and 19, so
// inserting or reordering names changes what callers hear.
const char* const kEffectNames[] = {
    "effect_cannon_switch", "effect_casting", "effect_catch", "effect_fire", "effect_superarm",
    "effect_bingo", "effect_wave", "effect_ion_casting", "effect_ion_catch", "effect_ion_fire",
    "effect_ion_get", "effect_coin", "effect_cyclone", "effect_wukong", "effect_maid1",
    "effect_maid2", "effect_maid3", "effect_maid4", "effect_maid5", "effect_maid6",
    "effect_maid7", "effect_zephrin_spin", "effect_ws_spin", "effect_wk_spin", "effect_wkcc1",
    "effect_fireworks"};
static_assert(sizeof kEffectNames / sizeof kEffectNames[0] == CSoundManager::kEffects);

// The order of loading, as effect indexes.
const int kLoadOrder[] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 4, 5, 6, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25};

// Fish voices fetched by name later; loaded now so the first catch does not wait.
// "effect_fish20" is played for kind 19 and so belongs here too.
const char* const kFishSounds[] = {
    "effect_fish10_1", "effect_fish10_2", "effect_fish11_1", "effect_fish11_2", "effect_fish12_1",
    "effect_fish12_2", "effect_fish13_1", "effect_fish13_2", "effect_fish14_1", "effect_fish14_2",
    "effect_fish15_1", "effect_fish15_2", "effect_fish16_1", "effect_fish16_2", "effect_fish17_1",
    "effect_fish17_2", "effect_fish17_3", "effect_fish20",   "effect_fish21_1", "effect_fish21_2",
    "effect_fish49_1", "effect_fish49_2", "effect_fish50_1", "effect_fish50_2"};

constexpr FishSoundNames kSoundNames{kEffectNames, kLoadOrder, kFishSounds, /*sceneTracksWithEffects=*/true};

}  // namespace

std::string CSoundManager::EffectName(int index) {
  return index >= 0 && index < kEffects ? kEffectNames[index] : std::string();
}

void CSoundManager::Bind(HGE* hge, hgeResourceCache* cache) {
  BindOutput(hge, cache);
  if (hge) nextNormal_ = hge->Rand_IntRange(0, 5);
}

bool CSoundManager::LoadResources(std::atomic<int>* progress) {
  if (!HasCache()) return true;  // nothing to load from
  return FetchSounds(streams_, effects_, kSoundNames, progress);
}

void CSoundManager::PlayNormalMusic() {
  // Plays first and advances after, so nextNormal_ names the coming track; after 5 it returns to
  // 0.
  StartStream(streams_[nextNormal_]);
  nextNormal_ = (nextNormal_ + 1) % 6;
}

void CSoundManager::PlaySceneMusic() {
  // The first call draws a random start, later ones only count on: a counter of 4 becomes 5 and
  // plays stream 7, the next call stream 6.
  if (sceneCounter_ < 0) sceneCounter_ = Random();
  ++sceneCounter_;
  StartStream(streams_[6 + sceneCounter_ % 2]);
}

void CSoundManager::PlayEffect(int index) {
  if (index >= 0 && index < kEffects) Play(effects_[index]);
}

void CSoundManager::PlayNamed(const char* name) { Play(FetchEffect(name)); }

void CSoundManager::PlayFishSound(int kind) {
  char name[48];
  if (kind == 49) {
    // Stepped before use, so the first voice is effect 15, then 16, 17, 18 and 14.
    maidA_ = (maidA_ + 1) % 5;
    PlayEffect(14 + maidA_);
  } else if (kind == 53) {
    maidB_ = (maidB_ + 1) % 2;
    // Alternates effects 20 and 19, beginning with 20.
    PlayEffect(19 + maidB_);
  } else if (kind == 16) {
    std::snprintf(name, sizeof name, "effect_fish%d_%d", 17, Random() % 3 + 1);
    PlayNamed(name);
  } else if ((kind >= 9 && kind <= 15) || kind == 20 || kind == 48) {
    // Voice names count from one, so kind 9 plays "effect_fish10_2" and then "effect_fish10_1".
    // The turn is shared by all kinds of this branch, so another kind's catch in between shifts
    // it.
    variant_ = (variant_ + 1) % 2;
    std::snprintf(name, sizeof name, "effect_fish%d_%d", kind + 1, variant_ + 1);
    PlayNamed(name);
  } else if (kind == 19) {
    std::snprintf(name, sizeof name, "effect_fish%d", 20);
    PlayNamed(name);
  }
}
