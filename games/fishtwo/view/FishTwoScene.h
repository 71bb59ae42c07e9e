// Fish game two's scene: three backgrounds, the wave optional; a switch stops every sound
// and plays the scene music, its end drops the staged catch effects. Main thread only.
#pragma once

#include <memory>

#include "CEffectManager.h"
#include "CSceneManager.h"
#include "CSoundManager.h"

inline constexpr int kFishTwoBackgrounds = 3;

inline std::unique_ptr<CSceneManager> MakeFishTwoScene(HGE* hge, CSoundManager& sound, CEffectManager* effects) {
  auto scene = std::make_unique<CSceneManager>(hge, kFishTwoBackgrounds, false);
  scene->onSwitchStart = [&sound] {
    sound.StopAll();
    sound.PlaySceneMusic();
  };
  scene->onSwitchEnd = [effects] {
    if (effects) effects->Reset();
  };
  return scene;
}
