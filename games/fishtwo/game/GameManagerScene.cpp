/*
 * Ends a scene switch: leaving fish go first, so only the rest become hittable.
 */
#include "GameManager.h"

void GameManager::FinishSceneSwitch() {
  fish_.RemoveLeaving();
  for (const auto& fish : fish_.All()) fish->SetHittable(true);
  catches_.Effects().Reset();
  sounds_.Effect(kEffectSceneSwitchEnd);
  sceneReady_ = true;
}
