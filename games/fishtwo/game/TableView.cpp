#include "TableView.h"

#include <string>

#include "CSoundManager.h"
#include "FishLooks.h"
#include "KernelLog.h"
#include "MP_Manager.h"

bool TableView::Load(HGE* hge, const std::string& dataPrefix) {
  cache_ = std::make_unique<hgeResourceCache>((dataPrefix + "Dunmere\\content.txt").c_str());
  scene_ = std::make_unique<CSceneManager>(hge, 3, false);
  if (!scene_->LoadResources(*cache_)) return false;
  for (int kind = 0; kind < kFishTwoKinds; ++kind) {
    const int picture = FishPictureOfKind(kind);
    if (picture == 0) continue;
    if (cache_->GetAnimation(("fish" + std::to_string(picture)).c_str()) == nullptr) return false;
  }
  return true;
}

void TableView::Attach(GameManager& game, MP_Manager* particles) {
  CatchServices services;
  services.playEffect = [](int index) { CSoundManager::GetInstance().PlayEffect(index); };
  services.playFishSound = [](int kind) { CSoundManager::GetInstance().PlayFishSound(kind); };
  services.burst = [particles, &game](const char* name, float x, float y) {
    MP_Emitter* e = particles ? particles->GetEmitterByName(name) : nullptr;
    if (e == nullptr) return false;
    const float sx = game.ScaleX();
    if (game.Flipped()) {
      x = 1601.0f * sx - x;
      y = 900.0f * game.ScaleY() - y;
    }
    e->Move(MP_POSITION{x, y, 0.45f});
    e->SetScale(sx);
    e->SetState(MAGIC_STATE_STOP);
    e->SetState(MAGIC_STATE_UPDATE);
    return true;
  };
  services.log = [](const std::string& line) { WriteKernelLog("%s", line.c_str()); };
  looks_.Bind(cache_.get(), std::move(services));
  game.SetCatchListener([this](const TableFish* fish, DWORD id, WORD chair, LONGLONG score, bool big) {
    looks_.OnCatch(fish, id, chair, score, big);
  });
}

void TableView::Update(GameManager& game, float dt) {
  if (!scene_) return;
  scene_->SetBackground(static_cast<int>(game.Background()));
  scene_->Update(dt);
  looks_.Update(game.Fish(), dt);
}

void TableView::Render(GameManager& game, float sx, float sy) {
  if (!scene_) return;
  const bool flipped = game.Flipped();
  scene_->Render(0, 0, sx, sy, false, flipped);
  looks_.Render(game.Fish(), sx, sy, flipped);
  game.Bullets().Render(0, 0, sx, sy, flipped);
  game.Coins().Render(0, 0, sx, sy, flipped);
}
