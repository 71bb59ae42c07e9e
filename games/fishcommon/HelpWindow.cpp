/*
 * Draws the help window and reads the mouse in the same pass, with positions in a 1601 by 900
 * design space scaled by sx and sy. Tab states are 0 idle, 1 hovered and 2 or more selected; they
 * pick both the strip frame in UpdateFrames and the page in Page. LoadResources must succeed
 * before the window is drawn.
 */
#include "HelpWindow.h"

#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
// The order must match the sprite enum in the class, since the index is used for both.
const char* const kNames[] = {"bg_help",        "tab_fish",  "tab_operation",  "tab_game", "btn_close_help",
                              "help_fish",      "help_operation", "help_game", "tip_close"};
}

bool HelpWindow::LoadResources(hgeResourceCache& cache) {
  for (int i = 0; i < kCount; ++i) {
    hgeSprite* s = cache.GetSprite(kNames[i]);
    if (!s) s = cache.GetAnimation(kNames[i]);  // a strip declared as frames
    if (!s) return false;
    s->SetDepth(0.1f);
    sprites_[i] = s;
  }
  return true;
}

void HelpWindow::UpdateFrames() {
  if (!shown_ || !sprites_[kBg]) return;
  const int states[4] = {tabs_[0], tabs_[1], tabs_[2], close_};
  const int ids[4] = {kTabFish, kTabOperation, kTabGame, kClose};
  for (int k = 0; k < 4; ++k) {
    hgeSprite* s = sprites_[ids[k]];
    const float w = s->GetWidth(), h = s->GetHeight();
    // States lie side by side in the strip: with frames 110 wide, state 3 starts at 330.
    s->SetSourceRect(static_cast<float>(states[k]) * w, 0, w, h);
  }
}

int HelpWindow::Page() const {
  for (int i = 0; i < 3; ++i)
    if (tabs_[i] >= 2) return i;
  return -1;
}

void HelpWindow::Render(float sx, float sy) {
  if (!shown_ || !sprites_[kBg]) return;
  hgeSprite* bg = sprites_[kBg];
  // Centres the background in the design space: one 1201 wide starts at x 200.
  const float ox = (1601 - bg->GetWidth()) / 2, oy = (900 - bg->GetHeight()) / 2 + 3;
  auto draw = [&](int id, float x, float y) { sprites_[id]->RenderTransformed(x * sx, y * sy, 0, sx, sy); };
  draw(kBg, ox, oy);
  for (int i = 0; i < 3; ++i) draw(kTabFish + i, ox + 45 + 115 * i, oy + 43);
  draw(kClose, ox + 1175, oy + 10);
  draw(kTip, ox + 975, oy + 16);

  float mouseX = 0, mouseY = 0;
  bool held = false;
  if (hge_) {
    hge_->Input_MousePosition(&mouseX, &mouseY);
    held = hge_->Input_KeyHeld(HGEK_LBUTTON);
  }
  const float mx = mouseX - ox * sx, my = mouseY - oy * sy;
  int hit = -1;
  if (my > 43 * sy && my < 85 * sy && mx > 0 && mx < tabRowWidth_ * sx) {
    // Each tab is 115 wide and takes its left edge but not its right: at scale 1, mx 160 belongs
    // to tab 1.
    for (int i = 0; i < 3 && hit < 0; ++i)
      if (mx >= (45 + 115 * i) * sx && mx < (160 + 115 * i) * sx) hit = i;
  }
  if (hit >= 0) {
    if (held) {
      for (int i = 0; i < 3; ++i) tabs_[i] = i == hit ? 2 : 0;
    } else {
      // Hovering only switches between 0 and 1, so the selected tab keeps its state and its page.
      for (int i = 0; i < 3; ++i) {
        if (i == hit && tabs_[i] == 0) tabs_[i] = 1;
        else if (i != hit && tabs_[i] == 1) tabs_[i] = 0;
      }
    }
  }
  if (mx > 1175 * sx && mx < 1212 * sx && my > 10 * sy && my < 47 * sy) {
    if (!held) {
      // Closes on release over the button. State 2 is reached only from hover, so a press begun
      // elsewhere and dragged here does not close the window.
      if (close_ == 2) shown_ = false;
      close_ = 1;
    } else if (close_ == 1) {
      close_ = 2;
    }
  } else {
    close_ = 0;
  }
  if (hit < 0) {
    for (int& t : tabs_)
      if (t == 1) t = 0;
    if (my > 70 * sy && my < 853 * sy && held) shown_ = false;  // a click on the page closes it
  }
  const int page = Page();
  if (page >= 0) draw(kPageFish + page, ox, oy);
}
