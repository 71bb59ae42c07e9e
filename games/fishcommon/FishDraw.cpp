/*
 * Puts a check of texture, frame count and sizes in front of each draw; the death copy tests the
 * texture alone and leaves the shared animation untouched.
 */
#include "FishDraw.h"

#include "hgeAnimation.h"

bool IsDrawable(const hgeAnimation* a) {
  if (a == nullptr || a->GetTexture() == 0 || a->GetFrames() < 1) return false;
  float w = a->GetWidth(), h = a->GetHeight();
  float strip = static_cast<float>(a->GetStripWidth());
  // These bounds ensure that at least one whole frame fits across the strip.
  return w >= 1 && h > 0 && strip > 0 && w <= strip && a->GetTextureWidth() > 0 && a->GetTextureHeight() > 0;
}

bool RenderIfPlaying(hgeAnimation* a, float x, float y, float rotation, float hscale, float vscale) {
  if (!IsDrawable(a)) return false;
  a->RenderTransformed(x, y, rotation, hscale, vscale);
  return true;
}

std::unique_ptr<hgeAnimation> PlayingDeathCopy(const hgeAnimation* shared) {
  if (shared == nullptr || shared->GetTexture() == 0) return nullptr;
  auto copy = std::make_unique<hgeAnimation>(*shared);
  copy->SetColor(0xFFFFFFFF);
  copy->SetDepth(0.45f);
  copy->SetFrame(0);
  copy->Play();
  return copy;
}
