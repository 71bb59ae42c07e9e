/*
 * Keeps the table's overlay in step with the game and the mouse, then draws it in layers. Load and
 * AttachCursor fill the pictures, fonts and emitters; Update then works out what the drawing
 * needs, above all the hovered chair and the chair tip's private animation, and the Render methods
 * read that state. Positions are given in layout units and multiplied by sx and sy. Apart from the
 * frame and the cursor, a picture that is missing just leaves its part undrawn.
 */
#include "TableHud.h"

#include <cmath>
#include <string>

#include "HGE.h"
#include "HudTexts.h"
#include "MP_Manager.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {

// In HGE a smaller depth is nearer the viewer, so texts at 0.0999 lie just in front of pictures at
// 0.1.
constexpr float kHudDepth = 0.1f;
constexpr float kTextDepth = 0.0999f;

void DrawDigits(hgeAnimation* strip, const std::vector<DigitPlace>& row, float angle, float hs, float vs) {
  for (const DigitPlace& d : row) {
    strip->SetFrame(d.digit);
    strip->RenderTransformed(d.x, d.y, angle, hs, vs);
  }
}

}  // namespace

TableHud::~TableHud() = default;

bool TableHud::Load(hgeResourceCache& cache, FontSprite* middle, FontSprite* large) {
  cache_ = &cache;
  // The HUD owns both fonts from here on: reset releases a font held before, and the deleter is
  // not called for a null one.
  middle_.reset(middle);
  large_.reset(large);
  if (middle_) {
    middle_->SetColor(0xFFE9C883);
    middle_->SetDepth(kTextDepth);
  }
  if (large_) {
    large_->SetColor(0xFFFF0000);
    large_->SetDepth(kTextDepth);
  }
  sprites_.Load(cache);  // only the frame and the cursor are needed
  return sprites_.frame != nullptr && sprites_.cursor != nullptr;
}

void TableHud::AttachCursor(MP_Manager* particles, float sx) {
  glow_ = particles ? particles->GetEmitterByName("Cursor14") : nullptr;
  ring_ = particles ? particles->GetEmitterByName("WebRing") : nullptr;
  if (glow_) glow_->SetScale(sx * 0.6f);
  if (ring_) ring_->SetScale(sx * 0.4f);
  for (MP_Emitter* e : {glow_, ring_}) {
    if (e == nullptr) continue;
    e->Move(MP_POSITION{-100, -100, kHudDepth});
    e->SetState(MAGIC_STATE_UPDATE);
  }
}

void TableHud::Update(GameManager& game, HGE* hge, float dt, bool overTitleBar) {
  // The cursor's animation and the chair tip need no engine, so they advance even when hge is
  // null.
  if (sprites_.cursor) sprites_.cursor->Update(dt);
  UpdateChairTip(game, dt);
  if (hge == nullptr) return;
  float mx = 0, my = 0;
  hge->Input_MousePosition(&mx, &my);
  // All eight entries start false and the loop indexes without a check, so kFishTwoChairs must not
  // exceed eight.
  std::array<bool, 8> occupied{};
  for (int chair = 0; chair < kFishTwoChairs; ++chair)
    occupied[static_cast<std::size_t>(chair)] = game.Seat(chair).active;
  // The chair hovered so far goes in with the mouse position, and the result replaces it for
  // RenderUserLines.
  hovered_ = HoveredChair(hovered_, game.OwnChair(), mx, my, occupied, game.Flipped(), game.ScaleX(), game.ScaleY());
  hge->State_SetFlag(HGE_HIDEMOUSE, HidesSystemCursor(overTitleBar, game.HelpShown(), game.SoundSettingShown()));
  const DWORD now = game.Now();
  if (glow_) {
    glow_->SetScale(game.CursorPulse() * game.ScaleY() * 0.8f);
    glow_->Move(MP_POSITION{mx, my, kHudDepth}, glow_->GetState() == MAGIC_STATE_STOP);
  }
  if (ring_) {
    // A finished ring waits until 1000 ticks have passed since its last restart: restarted at 5000
    // and stopped at 5400, it starts again at 6000. The unsigned difference stays right when the
    // tick count wraps.
    const bool restart = ring_->GetState() == MAGIC_STATE_STOP && now - ringRestart_ >= 1000;
    ring_->Move(MP_POSITION{mx, my, kHudDepth}, restart);
    if (restart) ringRestart_ = now;
  }
}

void TableHud::UpdateChairTip(GameManager& game, float dt) {
  ChairTipState& tip = game.ChairTip();
  if (!tip.pending || game.HelpShown()) return;
  const DWORD now = game.Now();
  // A start of 0 marks a tip that has not begun. The first step with the help closed stamps the
  // time and copies the cached animation, so playing it leaves the shared one untouched.
  if (tip.start == 0) {
    tip.start = now;
    hgeAnimation* shared = cache_ ? cache_->GetAnimation("chair_tip") : nullptr;
    chairTip_ = shared ? std::make_unique<hgeAnimation>(*shared) : nullptr;
    if (chairTip_) chairTip_->Play();
  }
  // The tip ends even when its animation is missing. With a start of 10000 it still runs at 13000
  // and ends at 13001; time spent under the open help counts too, as only this check is held back.
  if (now - tip.start > 3000) {
    chairTip_.reset();
    tip.pending = false;
  } else if (chairTip_) {
    chairTip_->Update(dt);
  }
}

void TableHud::RenderFrame(float sx, float sy) {
  if (sprites_.frame) sprites_.frame->RenderTransformed(0, 0, 0, sx, sy);
}

void TableHud::RenderTexts(GameManager& game, HGE* hge, float sx, float sy) {
  if (hge == nullptr) return;
  const float width = static_cast<float>(hge->State_GetValue(HGE_SCREENWIDTH));
  const float height = static_cast<float>(hge->State_GetValue(HGE_SCREENHEIGHT));
  RenderIdleWarning(game, sx, sy);
  RenderUserLines(game, sx, sy, height);
  if (large_ && StockLineShown(game.Kernel().GetOwnAttribute().dwUserRight, game.StockText())) {
    int w = 0, h = 0;
    // The measured height sets the line on the window's bottom edge: a text 50 high in a window of
    // 900 is drawn at 850.
    large_->MeasureText(&w, &h, game.StockText().c_str());
    large_->Render(0, height - static_cast<float>(h), game.StockText().c_str());
  }
  if (game.OffSeason() && cache_) banner_.Render(*cache_, width, height, game.Now(), game.OffSeasonEnd());
  RenderChairTip(game, sx, sy);
}

void TableHud::RenderIdleWarning(GameManager& game, float sx, float sy) {
  if (game.InMatchRoom()) return;
  // Idle time is counted in frames, each worth 33, so 100 frames without an own shot give 3300. A
  // negative countdown means there is nothing to warn of yet.
  const int seconds = IdleCountdown((game.FrameCounter() - game.LastOwnShotFrame()) * 33u);
  if (seconds < 0) return;
  if (sprites_.tipLeave) sprites_.tipLeave->RenderTransformed(800 * sx, 450 * sy, 0, sx, sy);
  if (sprites_.countdown) {
    const float hs = DigitRowScale(DecimalDigits(seconds), sx);
    // The step is the scaled digit width, so neighbours touch: a width of 40 at scale 0.5 gives
    // 20.
    const float step = sprites_.countdown->GetWidth() * hs;
    DrawDigits(sprites_.countdown, PlaceDigits(seconds, 590 * sx, 450 * sy, 0, step, false), 0, hs, sy);
  }
}

void TableHud::RenderUserLines(GameManager& game, float sx, float sy, float height) {
  if (hovered_ >= kFishTwoChairs) return;
  IGameUserItem* user = game.Kernel().GetTableUserItem(hovered_);
  // The room's top line is drawn further down, so an empty or unhovered chair leaves it out as
  // well.
  if (user == nullptr) return;
  if (middle_ && user->GetNickName()) middle_->Render(70 * sx, height - 32 * sy, user->GetNickName());
  // The own line shows the score the game keeps moving; another's its lobby score.
  const LONGLONG score = user == game.Kernel().GetMeUserItem() ? game.OwnDisplayedScore() : user->GetUserScore();
  if (sprites_.scoreDigits && score >= 0) {
    const float hs = DigitRowScale(DecimalDigits(score), sx);
    // Taking 10 off the width before scaling moves the digits closer together: a width of 30 at
    // scale 0.8 gives a step of 16, not 24.
    const float step = (sprites_.scoreDigits->GetWidth() - 10) * hs;
    DrawDigits(sprites_.scoreDigits, PlaceDigits(score, 500 * sx, height - 19 * sy, 0, step, true), 0, hs, sy);
  }
  if (middle_) {
    const tagServerAttributeBlock& server = game.Kernel().GetServerAttribute();
    // The array's size goes along with the name, which keeps the reading of it within the buffer.
    const std::u16string top = TopLine(server.szServerName, std::size(server.szServerName),
                                       game.Kernel().GetOwnAttribute().wTableID, game.Latency());
    middle_->Render(90 * sx, 10 * sy, top.c_str());
  }
}

void TableHud::RenderChairTip(GameManager& game, float sx, float sy) {
  const ChairTipState& tip = game.ChairTip();
  const WORD chair = game.OwnChair();
  // A start of 0 means UpdateChairTip has not begun the tip, so there is no elapsed time to place
  // it by.
  if (!tip.pending || tip.start == 0 || !chairTip_ || game.Kernel().IsLookonMode() || chair >= kFishTwoChairs) return;
  const ChairTipPlace at = PlaceChairTip(chair, game.Now() - tip.start, game.Flipped(), sx, sy);
  chairTip_->RenderTransformed(at.x, at.y, at.rotation, sx, sy);
}

void TableHud::RenderCursor(GameManager& game, HGE* hge, float sx, float sy) {
  if (hge == nullptr) return;
  const float width = static_cast<float>(hge->State_GetValue(HGE_SCREENWIDTH));
  const float height = static_cast<float>(hge->State_GetValue(HGE_SCREENHEIGHT));
  float mx = 0, my = 0;
  hge->Input_MousePosition(&mx, &my);
  if (mx > 0 && mx < width && my > 0 && my < height) {
    MP_POSITION at{mx, my, 0};
    // The cursor is drawn where the glow is, which keeps the two together; without a glow the
    // mouse position stands.
    if (glow_) glow_->GetPosition(at);
    const float pulse = game.CursorPulse() * 0.5f;
    if (sprites_.cursor) sprites_.cursor->RenderTransformed(at.x, at.y, 0, sx * pulse, sy * pulse);
  } else if (sprites_.tipCursor) {
    // With the mouse on or beyond the window's edge, a hint in the middle takes the cursor's
    // place.
    sprites_.tipCursor->RenderTransformed(800 * sx, 450 * sy, 0, sx, sy);
  }
}
