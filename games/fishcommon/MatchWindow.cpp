/*
 * Shows a match's title and awards with a sign-up and a close button, and reports clicks through
 * hooks. Update turns the mouse and screen size into arguments for UpdateWith, which keeps the
 * button frames; Render draws from the record copied by SetMatchInfo. Positions are in a 1601 by
 * 900 design space. Update and Render return false in every case, so the result says nothing about
 * clicks.
 */
#include "MatchWindow.h"

#include <cstring>

#include "clock.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"
#include "text.h"
#include "window.h"

namespace {

// The centres of the sign-up and close buttons, in that order; hit test and drawing both use them.
const float kCentres[2][2] = {{650, 700}, {950, 700}};

// The record is packed: its characters are read byte-wise.
std::u16string FieldText(const void* field, std::size_t chars) {
  std::u16string text;
  const auto* bytes = static_cast<const unsigned char*>(field);
  for (std::size_t i = 0; i < chars; ++i) {
    char16_t c;
    std::memcpy(&c, bytes + 2 * i, 2);
    // Stops at the first zero or at the field's full length, so a field without a terminator is
    // still read within bounds.
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

}  // namespace

// The window takes over the caller's reference to the font and releases it in the destructor or
// when SetFont replaces it. A null font is allowed: the texts are then left out.
MatchWindow::MatchWindow(HGE* hge, FontSprite* font, Hooks hooks) : hge_(hge), font_(font), hooks_(std::move(hooks)) {
  if (font_) {
    font_->SetColor(0xFFFF0000);
    font_->SetDepth(0.1f);
  }
}

MatchWindow::~MatchWindow() {
  if (font_) font_->Release();
}

void MatchWindow::SetFont(FontSprite* font) {
  if (font_) font_->Release();
  font_ = font;
  if (font_) {
    font_->SetColor(0xFFFF0000);
    font_->SetDepth(0.1f);
  }
}

std::u16string MatchWindow::Heading(const CMD_S_MatchInfo& info) { return FieldText(info.title, 128); }

void MatchWindow::LoadResources(hgeResourceCache& cache) {
  if ((background_ = cache.GetSprite("match_bg_awards"))) background_->SetDepth(0.1f);
  buttons_[0] = cache.GetAnimation("match_btn_sign_up");
  buttons_[1] = cache.GetAnimation("match_btn_close");
  for (hgeAnimation* b : buttons_) {
    if (!b) continue;
    b->SetDepth(0.1f);
    // Both buttons share one size, that of the last one found, so their pictures should be equally
    // large.
    buttonW_ = b->GetWidth();
    buttonH_ = b->GetHeight();
  }
}

// Copies the record, so the caller need not keep it; null clears it.
void MatchWindow::SetMatchInfo(const CMD_S_MatchInfo* info) { info_ = info ? *info : CMD_S_MatchInfo{}; }

// The order matters: the member line must stay last, because Render finds it by position to shift
// it left.
std::vector<std::u16string> MatchWindow::AwardLines(const CMD_S_MatchInfo& info) {
  std::vector<std::u16string> lines;
  if (info.beans != 0) lines.push_back(FormatString(u"%d乐豆", info.beans));
  if (info.love > 0) {
    lines.push_back(FormatString(u"%d爱心值", info.love));
    lines.push_back(FieldText(info.further, 96));
  }
  if (info.playTime == 2) lines.push_back(u"(您累计在线时间超过3小时,游戏收益减半)");
  if (info.playTime == 4) lines.push_back(u"(您累计在线时间超过5小时,游戏收益为0)");
  if (info.member != 0) lines.push_back(u"(VIP会员乐豆和爱心值奖励翻倍)");
  return lines;
}

bool MatchWindow::Update() {
  if (!visible_ || !hge_) return false;
  float mx = 0, my = 0;
  hge_->Input_MousePosition(&mx, &my);
  const float sx = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH)) / 1601.0f;
  const float sy = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT)) / 900.0f;
  return UpdateWith(mx, my, hge_->Input_KeyHeld(HGEK_LBUTTON), sx, sy);
}

// Button frames are 0 away, 1 hovered and 2 pressed. A click counts at the press, and only from
// frame 1, so holding the button fires once and dragging in with it held fires nothing.
bool MatchWindow::UpdateWith(float mx, float my, bool held, float sx, float sy) {
  if (!visible_) return false;
  for (int i = 0; i < 2; ++i) {
    // Turns a centre into a scaled top left corner: at scale 1 a button 100 wide centred on 650
    // spans 600 to 700.
    const float left = (kCentres[i][0] - buttonW_ / 2) * sx, top = (kCentres[i][1] - buttonH_ / 2) * sy;
    const bool over = mx > left && mx < left + buttonW_ * sx && my > top && my < top + buttonH_ * sy;
    bool clicked = false;
    if (!over) {
      frame_[i] = 0;
    } else if (frame_[i] == 1 && held) {
      frame_[i] = 2;
      clicked = true;
    } else if (frame_[i] != 1 && !held) {
      frame_[i] = 1;
    }
    if (buttons_[i]) buttons_[i]->SetFrame(frame_[i]);
    if (!clicked) continue;
    if (i == 0) {
      // The hook runs while the window is still visible, and must not destroy it, since visible_
      // is written afterwards.
      if (hooks_.signUp) hooks_.signUp();
      visible_ = false;
      return false;
    }
    // Unlike signing up, this leaves visible_ unchanged.
    if (hooks_.close) hooks_.close();
  }
  return false;
}

bool MatchWindow::Render(float sx, float sy) {
  if (!visible_) return false;
  const float ox = 800 * sx, oy = 190 * sy;
  if (background_) background_->RenderTransformed(ox, oy, 0, 0.9f * sx, 0.9f * sy);
  for (int i = 0; i < 2; ++i)
    if (buttons_[i]) buttons_[i]->RenderTransformed(kCentres[i][0] * sx, kCentres[i][1] * sy, 0, sx, sy);
  if (!font_) return false;
  // Set on each drawing because the date line below leaves the font black.
  font_->SetColor(0xFFFF0000);
  if (hooks_.nickName) font_->RenderScaled(ox - 205 * sx, oy + 166 * sy, hooks_.nickName().c_str(), sx);
  font_->RenderScaled(ox - 150 * sx, oy + 200 * sy, Heading(info_).c_str(), sx);
  const std::vector<std::u16string> lines = AwardLines(info_);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const bool vip = info_.member != 0 && k + 1 == lines.size();
    // Lines are 30 design pixels apart from 275 down, so the third stands at 335.
    font_->RenderScaled(ox - (vip ? 200 : 160) * sx, oy + (275 + 30 * static_cast<float>(k)) * sy, lines[k].c_str(), sx);
  }
  font_->SetColor(0xFF000000);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::u16string room = hooks_.roomName ? hooks_.roomName() : std::u16string();
  const std::u16string date = FormatString(u"%s %d-%02d-%02d", room.c_str(), now.wYear, now.wMonth, now.wDay);
  font_->RenderScaled(ox - 10 * sx, oy + 395 * sy, date.c_str(), sx);
  return false;
}
