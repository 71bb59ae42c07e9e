// Where the table's sounds go: the effects by index and the music. Any hook may be empty
// (headless play). Main thread only.
#pragma once

#include <functional>

// Effect indices of the game's sound table.
enum GameEffect : int {
  kEffectCannonSwitch = 0,
  kEffectCasting = 1,
  kEffectFire = 3,
  kEffectBingo = 5,
  kEffectIonFire = 9,
  kEffectIonGet = 10,
  kEffectCoin = 11,
  kEffectSceneSwitchEnd = 13,
};

struct GameSounds {
  std::function<void(int)> effect;
  std::function<void()> nextMusic, sceneMusic, stopAll;

  void Effect(int index) const {
    if (effect) effect(index);
  }
  // The shot of a cannon type: the ion cannons (4 and above) have their own.
  void Fire(int cannonType) const { Effect(cannonType < 4 ? kEffectFire : kEffectIonFire); }
  void NextMusic() const {
    if (nextMusic) nextMusic();
  }
  // Every channel stops, then the music starts.
  void RestartMusic(bool scene) const {
    if (stopAll) stopAll();
    if (scene) {
      if (sceneMusic) sceneMusic();
    } else {
      NextMusic();
    }
  }
};
