// The game's own objects as the loading fills them, on the loading thread before the
// game runs.
#include "GameManager.h"

#include "clock.h"

bool GameManager::LoadCannons(hgeResourceCache* cache, MP_Manager* particles) {
  cannons_.Attach(cache, [] { return GetTickCount(); });
  cannons_.SetParticles(particles);
  return cannons_.LoadResources();
}

void GameManager::LoadBullets(hgeResourceCache* cache) { bullets_.SetCache(cache); }

bool GameManager::LoadCoins(hgeResourceCache* cache) { return coins_.LoadResources(cache); }

bool GameManager::LoadBingo(hgeResourceCache* cache) { return bingo_.LoadResources(cache); }

void GameManager::BuildFormations() {
  if (formationsBuilt_) return;
  paths_.BuildFormations(1601.0f * sx_, 900.0f * sy_);
  formationsBuilt_ = true;
}

bool GameManager::StartPathWorker() {
  if (worker_) return worker_->IsRunning();
  worker_ = std::make_unique<FishPathWorker>(paths_, clock_);
  return worker_->Start();
}
