#include "TableView.h"

#include <string>

namespace {

// The kinds drawn from "fish%d" of the base (the others' pictures are their own classes').
int PictureOfKind(int kind) {
  if (kind <= 23) return kind + 1;
  if (kind == 40 || kind == 43) return kind + 1;
  return 0;
}

}  // namespace

bool TableView::Load(HGE* hge, const std::string& dataPrefix) {
  cache_ = std::make_unique<hgeResourceCache>((dataPrefix + "Dunmere\\content.txt").c_str());
  scene_ = std::make_unique<CSceneManager>(hge, 3, false);
  if (!scene_->LoadResources(*cache_)) return false;
  for (int kind = 0; kind < kFishTwoKinds; ++kind) {
    const int picture = PictureOfKind(kind);
    if (picture == 0) continue;
    fish_[kind] = cache_->GetAnimation(("fish" + std::to_string(picture)).c_str());
    if (fish_[kind] == nullptr) return false;
    fish_[kind]->Play();
  }
  hud_.LoadResources(cache_.get());
  title_ = std::make_unique<TitleBar>(hge, MakeEngineDesktop(hge));
  return title_->LoadResources(*cache_);
}

void TableView::UpdateTitle(GameManager& game, float sx, float sy, FrameInput& input) {
  if (!title_) return;
  title_->Update(sx, sy);
  game.ApplyHudClicks(hud_.Update(input.mouseX, input.mouseY, input.leftButtonHeld, game.AutoFire(), sx, sy));
  if (title_->IsSettingClicked()) input.f4Pressed = true;
  if (title_->IsHelpClicked()) input.f8Pressed = true;
}

void TableView::Update(GameManager& game, float dt) {
  if (!scene_) return;
  scene_->SetBackground(static_cast<int>(game.Background()));
  scene_->Update(dt);
  for (hgeAnimation* animation : fish_)
    if (animation) animation->Update(dt);
  game.UpdateSeats(dt);
}

void TableView::Render(GameManager& game, float sx, float sy) {
  if (!scene_) return;
  const bool flipped = game.Flipped();
  scene_->Render(0, 0, sx, sy, false, flipped);
  for (const auto& fish : game.Fish().All()) {
    hgeAnimation* animation = fish_[fish->GetKind()];
    PathPoint p;
    if (animation == nullptr || !fish->GetPathPosition(p)) continue;
    float x = p.x, y = p.y, rotation = p.direction;
    if (flipped) {
      x = 1601.0f * sx - x;
      y = 900.0f * sy - y;
      rotation += kPi;
    }
    animation->RenderTransformed(x, y, rotation, sx, sy);
  }
  game.Bullets().Render(0, 0, sx, sy, flipped);
  game.Cannons().Render(sx, sy, flipped);
  game.Coins().Render(0, 0, sx, sy, flipped);
  game.Bingo().Render(0, 0, sx, sy, flipped);
  hud_.Render(game.AutoFire(), sx, sy);
  if (title_) title_->Render(sx, sy);
}
