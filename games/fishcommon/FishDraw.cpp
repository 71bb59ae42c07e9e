#include "FishDraw.h"

#include "hgeAnimation.h"

bool IsDrawable(const hgeAnimation* a) {
  if (a == nullptr || a->GetTexture() == 0 || a->GetFrames() < 1) return false;
  float w = a->GetWidth(), h = a->GetHeight();
  float strip = static_cast<float>(a->GetStripWidth());
  return w >= 1 && h > 0 && strip > 0 && w <= strip && a->GetTextureWidth() > 0 && a->GetTextureHeight() > 0;
}

bool RenderIfPlaying(hgeAnimation* a, float x, float y, float rotation, float hscale, float vscale) {
  if (!IsDrawable(a)) return false;
  a->RenderTransformed(x, y, rotation, hscale, vscale);
  return true;
}
