/*
 * Draws the closing banner one slot of 60 pixels at a time, with the slots counted from 360 left
 * of the window's middle. Letters fill slots 0 to 9, the digits follow from slot 10 and sprite 11
 * comes last. One clock, counted from the first call, drives every bob.
 */
#include "OffSeasonBanner.h"

#include <cmath>
#include <cstdio>

#include "HudTexts.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

void OffSeasonBanner::Render(hgeResourceCache& cache, float width, float height, std::uint32_t now,
                             std::uint32_t end) {
  if (!taken_) {
    taken_ = true;
    start_ = now;
    for (int i = 0; i < 14; ++i) {
      char name[32];
      std::snprintf(name, sizeof(name), "fish_off_season_%d", i);
      sprites_[i] = cache.GetSprite(name);
      if (sprites_[i]) sprites_[i]->SetDepth(0.1f);
    }
  }
  for (hgeSprite* sprite : sprites_)
    if (sprite == nullptr) return;
  const float x0 = width / 2 - 360, y0 = height / 2;
  const float t = static_cast<float>(now - start_) / 1000.0f;
  for (int k = 0; k < 10; ++k) {
    const float v = BannerBob(t, k);
    if (k == 3 || k == 9) {
      hgeSprite* s = std::fabs(v) > 10 ? sprites_[k == 3 ? 12 : 13] : sprites_[k];
      s->Render(x0 + 60.0f * static_cast<float>(k), y0);
    } else {
      sprites_[k]->Render(x0 + 60.0f * static_cast<float>(k), y0 + v);
    }
  }
  // The comparison keeps the unsigned difference from wrapping once the end has passed; the count
  // then stays at 0.
  std::uint32_t left = end > now ? (end - now) / 1000 : 0;
  const int digits = DecimalDigits(left);
  hgeSprite* digit = sprites_[10];
  float u = 0, v = 0, w = 0, h = 0;
  digit->GetSourceRect(&u, &v, &w, &h);
  for (int j = 0; j < digits; ++j, left /= 10) {
    digit->SetSourceRect(u + static_cast<float>(left % 10) * w, v, w, h);
    digit->Render(x0 + static_cast<float>(digits - j + 9) * 60, y0 + BannerBob(t, j));
  }
  // The strip's first cell must be put back, since the next call reads its base rectangle from
  // this same sprite.
  digit->SetSourceRect(u, v, w, h);
  sprites_[11]->Render(x0 + 60.0f * static_cast<float>(digits) + 600, y0 + BannerBob(t, digits + 10));
}
