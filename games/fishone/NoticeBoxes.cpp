/*
 * Sorts notices into three queues by what their text contains and scrolls one notice per queue.
 * AddNotice picks the lane, Update moves a lane only while it holds something, and Render draws
 * the front notice and drops it once it has passed the left edge. A lane therefore empties only
 * while Render is being called.
 */
#include "NoticeBoxes.h"

#include "clock.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

NoticeBoxes::NoticeBoxes(HGE* hge, FontSprite* font) : hge_(hge), font_(font) {
  if (font_) {
    font_->SetColor(0xFFFF00FF);
    font_->SetDepth(0.1f);
  }
}

NoticeBoxes::~NoticeBoxes() {
  if (font_) font_->Release();
}

bool NoticeBoxes::LoadResources(hgeResourceCache& cache) {
  band_ = cache.GetSprite("message_bg");
  if (!band_) return false;
  band_->SetDepth(0.1f);
  band_->SetColor(0x7F000000);
  return true;
}

void NoticeBoxes::AddNotice(const WCHAR* text) {
  Notice notice{GetTickCount(), std::u16string(text ? text : u"")};
  if (notice.text.size() > kMaxText) notice.text.resize(kMaxText);
  int lane = 0;
  if (notice.text.find(u"被大侠") != std::u16string::npos || notice.text.find(u"-NVY") != std::u16string::npos) {
    // Lane 2 is taken when it is empty or shorter than lane 1, otherwise lane 1: sizes 1 and 1
    // give lane 1, sizes 2 and 1 (lanes 1 and 2) give lane 2.
    lane = lanes_[2].empty() || lanes_[2].size() < lanes_[1].size() ? 2 : 1;
  }
  lanes_[lane].push_back(std::move(notice));
}

bool NoticeBoxes::Update(float sx) {
  for (int i = 0; i < 3; ++i)
    if (!lanes_[i].empty()) position_[i] = static_cast<int>(static_cast<float>(position_[i]) + 5.0f * sx);
  return false;
}

bool NoticeBoxes::Render(float sx, float sy) {
  const float W = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
  const float H = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT));
  for (int i = 0; i < 3; ++i) {
    if (lanes_[i].empty()) continue;
    const WCHAR* text = lanes_[i].front().text.c_str();
    int w = 0, h = 0;
    if (font_) font_->MeasureText(&w, &h, text);
    const float x = W - static_cast<float>(position_[i]);
    if (i == 0) {
      if (font_) {
        font_->SetColor(0xFFFFFFFF);
        font_->RenderScaled(x, 2.0f * sy, text, sy);
      }
    } else {
      // Lane 1 gets 0 and lane 2 one text height plus 15, so a height of 20 puts it 35 pixels
      // lower.
      const float step = static_cast<float>(h + 15) * static_cast<float>(i - 1);
      if (band_) band_->RenderTransformed(W / 2.0f, H / 4.0f + step, 0.0f, sx, 0.5f * sy);
      if (font_) {
        font_->SetColor(0xFFFF00FF);
        font_->RenderScaled(x, H / 4.0f - static_cast<float>(h / 2) - 4.0f + step, text, sy);
      }
    }
    // The measured width is unscaled, hence the factor sx: with W 800, w 200 and sx 0.5 the notice
    // goes after 900 pixels. Resetting the position starts the next one at the right edge.
    if (static_cast<float>(position_[i]) > static_cast<float>(w) * sx + W) {
      lanes_[i].pop_front();
      position_[i] = 0;
    }
  }
  return false;
}
