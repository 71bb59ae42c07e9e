#include "guiProgressBar.h"

#include <algorithm>

namespace gui {

ProgressBar::ProgressBar(int _id, hgeSprite* back, hgeSprite* _bar, float x, float y) : background(back), bar(_bar) {
  id = _id;
  bStatic = true;
  const float w = back ? back->GetWidth() : 0.0f, h = back ? back->GetHeight() : 0.0f;
  rect.Set(x, y, x + w, y + h);
}

void ProgressBar::Render() {
  if (background) background->Render(rect.x1, rect.y1);
  if (!bar) return;
  // An empty range or a value outside it would give a bar of no or negative width.
  const float span = fMax - fMin;
  const float share = span > 0.0f ? std::clamp((fValue - fMin) / span, 0.0f, 1.0f) : 0.0f;
  const float texWidth = static_cast<float>(hge->Texture_Width(bar->GetTexture(), false));
  bar->SetSourceRect(0.0f, 0.0f, texWidth * share, bar->GetHeight());
  bar->Render(rect.x1, rect.y1);
}

}  // namespace gui
