/*
 * Draws a match room's display from the state passed to each Render call. Render picks the
 * count-down or start mark by comparing ticks, and adds the rank panel once there are points. Both
 * count-downs share RenderCountDown, and the numbers go through RenderDigits, which maps
 * characters to strip frames. Pictures, strips and font may each be missing, so drawing checks
 * them for null.
 */
#include "MatchHud.h"

#include "FontSprite.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"
#include "text.h"

namespace {

// In the order of the Picture enum, which indexes both this list and pictures_.
const char* const kPictureNames[] = {"match_bg_rank",   "match_bg_time_left", "match_end_left_time",
                                     "match_left_time", "match_start",        "match_start_left_time"};
constexpr DWORD kColour = 0xFFE9C883;
constexpr float kDepth = 0.0999f;
constexpr DWORD kLastSeconds = 10000;

}  // namespace

// The font is given back through its own Release, not delete.
void MatchHud::FontRelease::operator()(FontSprite* font) const { font->Release(); }

bool MatchHud::LoadResources(hgeResourceCache& cache, FontSprite* font) {
  // Takes ownership; a font held from an earlier load is released here.
  font_.reset(font);
  if (font_) {
    font_->SetColor(kColour);
    font_->SetDepth(kDepth);
  }
  // A missing picture or strip does not stop the loading; the rest still load and draw.
  bool complete = true;
  for (int i = 0; i < kPictures; ++i) {
    pictures_[i] = cache.GetSprite(kPictureNames[i]);
    if (pictures_[i]) pictures_[i]->SetDepth(0.1f);
    else complete = false;
  }
  rankDigits_ = cache.GetAnimation("match_num_rank");
  timeDigits_ = cache.GetAnimation("match_num_time");
  for (hgeAnimation* strip : {rankDigits_, timeDigits_})
    if (strip) strip->SetDepth(0.1f);
    else complete = false;
  return complete;
}

// 3661 gives 01:01:01. The hours are not wrapped at a day, so 90000 gives 25:00:00.
std::u16string MatchHud::Clock(DWORD seconds) {
  return FormatString(u"%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

int MatchHud::DigitColumn(char16_t c, bool slash) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c == u':' || c == u'\uFF1A') return 10;
  if (slash && c == u'/') return 11;
  return -1;
}

void MatchHud::RenderDigits(hgeAnimation* strip, const std::u16string& text, float x, float y, float sx, float sy,
                            bool slash) {
  if (strip == nullptr) return;
  const float cell = strip->GetWidth();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int column = DigitColumn(text[i], slash);
    // A character without a frame is skipped but keeps its cell, since x follows the index i.
    if (column < 0 || column >= strip->GetFrames()) continue;
    strip->SetFrame(column);
    strip->RenderTransformed(x + static_cast<float>(i) * cell * sx, y, 0, sx, sy);
  }
}

void MatchHud::RenderCountDown(hgeSprite* heading, DWORD seconds, float w, float h, float sx, float sy) {
  if (pictures_[kBgTimeLeft]) pictures_[kBgTimeLeft]->RenderTransformed(w / 2, h / 2, 0, sx, sy);
  if (heading) heading->RenderTransformed(w / 2, h / 2 - 50 * sx, 0, sx, sy);
  if (pictures_[kLeftTime]) pictures_[kLeftTime]->RenderTransformed(w / 2 - 175 * sx, h / 2 + 15 * sy, 0, sx, sy);
  RenderDigits(timeDigits_, Clock(seconds), w / 2, h / 2 + 17 * sy, sx, sy, false);
}

void MatchHud::Render(const MatchHudState& s, float w, float h, float sx, float sy) {
  // The ticks are unsigned, so the order is tested before subtracting; otherwise the difference
  // would wrap.
  if (s.start != 0 && s.now < s.start) {
    // Whole seconds, rounded down: 1999 ms left shows 00:00:01, and the last 999 ms show 00:00:00.
    RenderCountDown(pictures_[kStartLeftTime], (s.start - s.now) / 1000, w, h, sx, sy);
  } else if (s.start != 0 && s.now - s.start < 1000) {
    // g is the time left of the mark's one second. The mark grows from half to full size while g
    // falls from 1000 to 800, rests in the middle, then rises from 500 on: at g = 250 it is at h /
    // 4.
    const float g = static_cast<float>(s.start + 1000 - s.now);
    float y = h / 2, m = 1;
    if (g <= 500) y = h / 2 * g / 500;
    else if (g > 800) m = (1000 - g) / 400 + 0.5f;
    if (pictures_[kStart]) pictures_[kStart]->RenderTransformed(w / 2, y, 0, sx * m, sy * m);
    // The background moves with the mark but does not grow, so m is left out.
    if (pictures_[kBgTimeLeft]) pictures_[kBgTimeLeft]->RenderTransformed(w / 2, y, 0, sx, sy);
  }
  if (s.now < s.end && s.end - s.now <= kLastSeconds)
    RenderCountDown(pictures_[kEndLeftTime], (s.end - s.now) / 1000, w, h, sx, sy);
  // The panel reads points.front() for the best points, so an empty list must not get there.
  if (!s.points.empty()) RenderRankPanel(s, sx, sy);
}

void MatchHud::RenderRankPanel(const MatchHudState& s, float sx, float sy) {
  hgeSprite* panel = pictures_[kBgRank];
  const float pw = panel ? panel->GetWidth() : 0;
  // Five design pixels stay free at the right: a panel 300 wide starts at 1601 - 300 - 5 = 1296,
  // times sx.
  const float bx = (1601 - pw - 5) * sx, by = 40 * sy;
  if (panel) panel->RenderTransformed(bx, by, 0, sx, sy);
  const std::u16string values[4] = {
      FormatString(u"%u/%u", unsigned{s.rank}, unsigned{s.players}),
      FormatString(u"%lld", static_cast<long long>(s.personalPoints)),
      FormatString(u"%lld", static_cast<long long>(s.points.front())),
      Clock(s.now < s.end ? (s.end - s.now) / 1000 : 0),
  };
  const char16_t* const labels[4] = {u"当前排名:", u"个人积分:", u"最 高 分:", u"剩余时间:"};
  if (font_) {
    int tw = 0, th = 0;
    font_->SetColor(kColour);
    font_->MeasureText(&tw, &th, s.roomName.c_str());
    // The measured width is multiplied by sx because the text is drawn at that scale; half of what
    // remains centres it.
    font_->RenderScaled(bx + (pw * sx - static_cast<float>(tw) * sx) / 2, by + 5 * sy, s.roomName.c_str(), sx);
  }
  for (int row = 0; row < 4; ++row) {
    const float y = by + 30 + 25 * static_cast<float>(row) * sy;
    if (font_) font_->RenderScaled(bx + 5, y, labels[row], sx);
    // Row 3 is the clock, with its own strip; the slash is allowed on the others because row 0
    // holds rank/players.
    RenderDigits(row == 3 ? timeDigits_ : rankDigits_, values[row], bx + 5 + 75 * sx, y, sx, sy, row != 3);
  }
}
