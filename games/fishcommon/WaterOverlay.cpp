/*
 * Steps one sprite through the textures at a fixed rate. The sprite is fetched only after every
 * texture was found, so a null sprite_ also marks an incomplete load.
 */
#include "WaterOverlay.h"

#include <cstdio>

#include "hgeResourceCache.h"
#include "hgeSprite.h"

void WaterOverlay::LoadResources(hgeResourceCache& cache) {
  for (int i = 0; i < 16; ++i) {
    char name[24];
    std::snprintf(name, sizeof(name), "scene_water%d", i + 1);
    if (!(textures_[i] = cache.GetTexture(name))) return;
  }
  if ((sprite_ = cache.GetSprite("scene_water"))) sprite_->SetDepth(0.9f);
}

void WaterOverlay::Update(float dt) {
  // The first call only starts the clock. Later ones carry the remainder: from 0, a dt of 0.15
  // advances two frames and leaves 0.025.
  timer_ = timer_ < 0 ? 0 : timer_ + dt;
  while (timer_ >= 0.0625f) {
    timer_ -= 0.0625f;
    frame_ = (frame_ + 1) % 16;
    if (sprite_) {
      sprite_->SetTexture(textures_[frame_]);
      sprite_->SetDepth(0.9f);
    }
  }
}

void WaterOverlay::Render(float x, float y, float, float) {
  if (!sprite_ || !hge_) return;
  sprite_->RenderBetween(x, y, static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH)),
                         static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT)));
}
