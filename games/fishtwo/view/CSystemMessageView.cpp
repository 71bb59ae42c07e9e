/*
 * Queues texts and moves the front one across the screen. Update only advances the offset; Render
 * draws the text at screen width minus that offset and, because the width is measured there, also
 * removes the finished message. Both therefore have to be called for the queue to move on.
 */
#include "CSystemMessageView.h"

#include "hgeResourceCache.h"
#include "hgeSprite.h"

CSystemMessageView::CSystemMessageView(HGE* hge, FontSprite* font, std::function<std::uint32_t()> clock)
    : hge_(hge), font_(font), clock_(std::move(clock)) {
  if (font_) {
    font_->SetColor(0xFFFF00FF);
    font_->SetDepth(0.1f);
  }
}

CSystemMessageView::~CSystemMessageView() {
  if (font_) font_->Release();
}

FontSprite* CSystemMessageView::CreateDefaultFont() {
  return CreateSystemFont({"SimSun-bold.ttf", "simhei.ttf", "simsun.ttc"}, 30);
}

bool CSystemMessageView::LoadResources(hgeResourceCache& cache) {
  background_ = cache.GetSprite("message_bg");
  if (background_) {
    background_->SetDepth(0.1f);
    background_->SetColor(0x7F000000);
  }
  return true;
}

void CSystemMessageView::AddMessage(const std::u16string& text) {
  if (text.find(u"被大侠") != std::u16string::npos) return;
  // Longer texts are cut at kMaxText UTF-16 units, and without a clock the tick is 0.
  queue_.push_back({clock_ ? clock_() : 0u, text.substr(0, kMaxText)});
}

void CSystemMessageView::Update(float sx) {
  // The offset is a whole number, so each step drops the fraction: from 0 at sx 0.5, 2.5 becomes
  // 2.
  if (!queue_.empty()) offset_ = static_cast<int>(static_cast<float>(offset_) + 5 * sx);
}

void CSystemMessageView::Render(float hs, float vs) {
  if (queue_.empty()) return;
  const float W = hge_ ? static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH)) : 1601.0f;
  int width = 0, height = 0;
  const Message& front = queue_.front();
  if (font_) {
    font_->MeasureText(&width, &height, front.text.c_str());
    font_->SetColor(0xFFFFFFFF);
    font_->RenderScaled(W - static_cast<float>(offset_), 2 * vs, front.text.c_str(), vs);
  }
  // With a measured width of 200, hs 1 and a 1601 screen, the message goes once the offset passes
  // 1801. The reference front dies with the pop, so nothing may read it afterwards.
  if (static_cast<float>(offset_) > static_cast<float>(width) * hs + W) {
    queue_.pop_front();
    offset_ = 0;
  }
}
