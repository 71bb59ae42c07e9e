// Fish game one's stunt effects over its game manager's engine and cache.
#include <memory>

#include "CStuntEffects.h"
#include "GameManager.h"

namespace {
std::unique_ptr<CStuntEffects> g_owned;
}  // namespace

CStuntEffects& CStuntEffects::GetInstance() {
  if (!instance_) {
    GameManager* game = GameManager::GetInstance();
    g_owned = std::make_unique<CStuntEffects>(hgeCreate(HGE_VERSION), game->GetResourceCache());
    instance_ = g_owned.get();
    // The engine reference taken here is given back with the program.
    g_owned->hge_->System_Release();
  }
  return *instance_;
}

