/*
 * Shows queued texts one at a time, the front of queue_ being the one on screen. Push starts a
 * slide when none is running. The slide's last action removes the front text, and Update then
 * either starts a new slide for the next one or drops slide_, so that a later Push starts afresh.
 */
#include "MessageBanner.h"

#include "hgeResourceCache.h"
#include "hgeTrueTypeFont.h"
#include "hgeSprite.h"

namespace slot {

namespace {
MessageBanner* g_banner = nullptr;
// Where the fonts folder's face lives on this system.
constexpr const char* kBannerFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}  // namespace

MessageBanner::MessageBanner() = default;
MessageBanner::~MessageBanner() = default;

MessageBanner& MessageBanner::GetInstance() {
  if (g_banner == nullptr) g_banner = new MessageBanner();
  return *g_banner;
}

void MessageBanner::DestroyInstance() {
  delete g_banner;
  g_banner = nullptr;
}

void MessageBanner::SetResources(hgeResourceCache* cache) {
  background_ = cache ? cache->GetSprite("msg_bg") : nullptr;
  // The font is made once; a later call changes just the background.
  if (!font_) {
    font_ = std::make_unique<hgeTrueTypeFont>(kBannerFont, 20.0f);
    font_->SetColor(0xFFFFFFFF);
  }
}

void MessageBanner::Push(const std::u16string& text) {
  queue_.push_back(text);
  if (!slide_) StartSlide();
}

void MessageBanner::StartSlide() {
  // One message takes 0.5 + 4 + 0.5 = 5 seconds, with y going from -40 to 0 and back.
  slide_ = MakeSequence(std::make_unique<ActionMoveTo>(0.5f, 0.0f, -40.0f, 0.0f, 0.0f),
                        std::make_unique<ActionDelay>(4.0f),
                        std::make_unique<ActionMoveTo>(0.5f, 0.0f, 0.0f, 0.0f, -40.0f),
                        std::make_unique<ActionFunc>([this](int32_t) {
                          // This only pops. Replacing slide_ here would destroy the sequence while
                          // it is still running this action, so Update does that afterwards.
                          if (!queue_.empty()) queue_.pop_front();
                        }));
  slide_->Reset();
}

void MessageBanner::Update(float dt) {
  if (queue_.empty() || !slide_) return;
  slide_->Update(dt);
  if (!slide_->IsDone()) return;
  if (!queue_.empty()) {
    StartSlide();
  } else {
    slide_.reset();
  }
}

std::u16string MessageBanner::Text() const {
  if (queue_.empty()) return {};
  std::u16string text = u"系统消息: " + queue_.front();
  // The limit includes the prefix of 6 units, which leaves 1017 for the message itself.
  if (text.size() > 1023) text.resize(1023);
  return text;
}

void MessageBanner::Render() {
  if (!IsShowing()) return;
  if (background_) background_->Render(0.0f, Y());
  if (font_ && font_->IsLoaded()) {
    std::u16string text = Text();
    SIZE size{};
    font_->MeasureText(&size, text.c_str());
    // Centred on the 1280 wide layout: a text 400 wide starts at x = 440.
    font_->RenderText((1280.0f - static_cast<float>(size.cx)) / 2.0f, Y() + 5.0f, text.c_str());
  }
}

}  // namespace slot
