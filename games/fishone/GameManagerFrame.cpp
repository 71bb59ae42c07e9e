// One game step of 1/30 s and one drawing pass.
#include <cmath>
#include <cstdio>

#include "FishOneWindows.h"
#include "GameManager.h"
#include "HudTexts.h"
#include "KernelLog.h"
#include "SeatLayout.h"
#include "SoundSetting.h"
#include "MP_Manager.h"
#include "clock.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
constexpr int kKeyF4 = 0x73;
constexpr int kKeyF6 = 0x75;
constexpr int kKeyF7 = 0x76;
constexpr int kKeyF8 = 0x77;
// Steps between two shots, indexed by fireLevel_, which the code here keeps within 2 to 4. Level 2
// gives 8 steps of 1/30 s, about 0.27 s, and level 4 gives 6 steps.
constexpr int kShotInterval[5] = {10, 9, 8, 7, 6};
constexpr int kShotSound[7] = {10, 9, 8, 7, 6, 5, 5};
}  // namespace

bool GameManager::OnFrame(float dt) {
  // A true result ends the loop, so nothing is updated once closing has been requested.
  if (closeRequested_) return true;
  // The step count serves as the clock for shot intervals, shot sounds, the idle limit and the
  // pulse of the level display, so it advances exactly once per call.
  ++steps_;
  if (hud_.cursor) hud_.cursor->Update(dt);
  // This must come before UpdateOwnCannon, which reads the result to keep a mouse press taken here
  // from also firing a shot.
  lotteryTookMouse_ = windows_ && windows_->UpdateFirst(dt, sx_, sy_);
  UpdateButtonBar(dt);
  // The time is read once, so the checks in this step that take it as now compare against the same
  // instant.
  const std::uint32_t now = GetTickCount();
  const std::uint16_t chair = OwnChair();
  if (chair < 6 && hge_) {
    if (hge_->Input_KeyPressed(kKeyF7))
      autoFire_ = !autoFire_;
    else if (hge_->Input_KeyPressed('Q'))
      layers_.locks->ClearLock(chair);
    else if (hge_->Input_KeyPressed(kKeyF6))
      SendScoreSync(true);
    else if (hge_->Input_KeyPressed(HGEK_TAB))
      flipped_ = !flipped_;
  }
  if (windows_ && chair < 6 && hge_) {
    windows_->UpdateSettings(hge_->Input_KeyPressed(kKeyF4), hge_->Input_KeyHeld(HGEK_LBUTTON),
                             hge_->Input_KeyHeld(HGEK_SPACE));
    windows_->UpdateHelp(hge_->Input_KeyPressed(kKeyF8), now);
  } else if (windows_) {
    windows_->UpdateHelp(false, now);
  }
  // Announced fish: one tip every two seconds.
  if (now - lastTip_ >= 2000) {
    if (!arrivals_.empty()) {
      // A kind without a tip is dropped and lastTip_ stays as it was, so the next step can try the
      // next arrival at once. Only a tip whose sprite is found starts the two-second wait.
      if (int tip = ArrivalTip(arrivals_.front())) {
        char name[32];
        std::snprintf(name, sizeof(name), "fish_appear_tip_%d", tip);
        if ((tipSprite_ = cache_->GetSprite(name))) {
          tipSprite_->SetDepth(0.1f);
          shownTip_ = name;
          lastTip_ = now;
        }
      }
      arrivals_.erase(arrivals_.begin());
    } else {
      // This is reached with an empty queue at least two seconds after the last tip, so a tip
      // stays up for its full time before it disappears.
      tipSprite_ = nullptr;
      shownTip_.clear();
    }
  }
  UpdateChairTip(dt, now);
  // Watchers and users without one of the six chairs skip all cannon handling, including the time
  // sync sent from there.
  if (inputEnabled_ && chair < 6 && !kernel_.IsLookonMode()) UpdateOwnCannon(chair, now);
  UpdateScreenShake(dt);
  // Input is enabled when the scene reports true. UpdateOwnCannon has already run by then, so the
  // own cannon reacts from the next step on.
  if (scene_.Update(dt)) {
    layers_.fish->FinishSceneSwitch();
    inputEnabled_ = true;
  }
  layers_.fish->Update(dt, freeze_);
  layers_.cannons->Update(dt, flipped_);
  layers_.bullets->Update(dt, scene_.IsSwitching());
  layers_.locks->Update(dt);
  layers_.shows->Update(dt);
  layers_.effects->Update(dt);
  if (windows_) windows_->Update(dt, sx_);
  UpdateSystemCursor();
  if (cursorGlow_ && cursorRing_ && hge_) {
    float mx = 0, my = 0;
    hge_->Input_MousePosition(&mx, &my);
    cursorGlow_->SetScale(sy_ * cursorScale_ * 0.8f);
    cursorGlow_->Move(MP_POSITION{mx, my, 0.1f}, cursorGlow_->GetState() == MAGIC_STATE_STOP);
    const bool ringStopped = cursorRing_->GetState() == MAGIC_STATE_STOP;
    // The flag is true only if the ring has stopped and at least 1000 ms have passed since it was
    // last true. The next line records that moment under the same condition, so the two must stay
    // in agreement.
    cursorRing_->Move(MP_POSITION{mx, my, 0.1f}, ringStopped && now - ringRestart_ >= 1000);
    if (ringStopped && now - ringRestart_ >= 1000) ringRestart_ = now;
  }
  if (!kernel_.IsLookonMode() && !IsMatchMode()) {
    // Steps are converted at 33 ms each: 2121 steps give 69993 and stay, 2122 give 70026 and end
    // the loop. Only a newer lastShot_ puts this off; moving the mouse or changing the multiple
    // does not.
    if ((steps_ - lastShot_) * 33u >= 70000u) {
      WriteKernelLog("OnFrame EXIT: kickout g_hit=%u last_fire=%u", steps_, lastShot_);
      return true;
    }
  }
  return false;
}

void GameManager::UpdateChairTip(float dt, std::uint32_t now) {
  if (!showChairTip_ || (windows_ && windows_->Help().IsShown())) return;
  // Zero means not started. Since the shown help returns above, the three seconds begin at the
  // first step without it; help opened later does not stop the count.
  if (chairTipStart_ == 0) {
    chairTipStart_ = now;
    if (!chairTip_) {
      if (hgeAnimation* shared = cache_->GetAnimation("chair_tip")) {
        // A private copy keeps this tip's playback apart from the animation held by the cache, and
        // the reset below destroys only the copy.
        chairTip_ = std::make_unique<hgeAnimation>(*shared);
        chairTip_->Play();
      }
    }
  }
  if (now - chairTipStart_ > 3000) {
    chairTip_.reset();
    showChairTip_ = false;
  }
  if (chairTip_) chairTip_->Update(dt);
}

void GameManager::RenderChairTip(float sx, float sy, float H) {
  if (!showChairTip_ || chairTipStart_ == 0 || kernel_.IsLookonMode() || !chairTip_) return;
  const std::uint16_t chair = OwnChair();
  if (chair >= 6) return;
  const float t = static_cast<float>(GetTickCount() - chairTipStart_);
  // The sine completes a cycle every 560 ms, because 560 / 140 * pi / 2 is 2 pi. It drives both
  // the swing of the seat tip and the bobbing of the level tip.
  const float s = std::sin(t / 140 * kPi / 2);
  auto rotation = [](int c) {
    if (c == 2) return -kPi / 2;
    if (c == 3 || c == 4) return 0.0f;
    if (c == 5) return kPi / 2;
    return kPi;
  };
  float dx = 0, dy = 0;
  // The offset moves the tip away from the seat towards the table and swings it by 30 either way.
  // For chair 2, dx runs from -50 to -110.
  if (chair == 2)
    dx = -(30 * s + 80);
  else if (chair == 3 || chair == 4)
    dy = -(30 * s + 130);
  else if (chair == 5)
    dx = 30 * s + 80;
  else
    dy = 30 * s + 130;
  // The tip points at the own seat.
  const SeatPoint anchor = seat::kSeatPoints[chair];
  // Seat points and offsets are in unscaled layout units. They are scaled to window pixels before
  // MirrorPoint, which works on window pixels here as it does for the mouse in UpdateOwnCannon.
  SeatPoint at{(anchor.x + dx) * sx, (anchor.y + dy) * sy};
  float angle = rotation(chair);
  if (flipped_) {
    at = MirrorPoint(at.x, at.y);
    angle = rotation((chair + 3) % 6);  // the seat across the table
  }
  chairTip_->RenderTransformed(at.x, at.y, angle, sx, sy);
  if (levelTip_) levelTip_->RenderTransformed(755 * sx, H - (100 - 15 * s) * sy, 0, sx, sy);
  if (levelPrompt_) levelPrompt_->RenderTransformed(755 * sx, H - 180 * sy, 0, sx, sy);
}

// The game draws its own cursor except over the title bar and the two windows.
void GameManager::UpdateSystemCursor() {
  if (!hge_) return;
  bool system = false;
  if (windows_) {
    SoundSetting* settings = windows_->Settings();
    // The settings window may be null, so it is tested before its visibility is asked for.
    system = windows_->Title().IsMouseOverBar() || windows_->Help().IsShown() ||
             (settings && settings->IsVisible());
  }
  hge_->State_SetFlag(hgeState::FlagHideCursor, !system);
}

void GameManager::UpdateOwnCannon(std::uint16_t chair, std::uint32_t now) {
  // Both helpers answer false without an engine, so the key checks below need no test of their
  // own.
  auto pressed = [&](int key) { return hge_ && hge_->Input_KeyPressed(key); };
  auto held = [&](int key) { return hge_ && hge_->Input_KeyHeld(key); };
  if ((pressed(HGEK_UP) || pressed(HGEK_DOWN)) && ownType_ < 4) {
    // Up wins when both keys go down in the same step.
    ownMultiple_ = pressed(HGEK_UP) ? MultipleUp(ownMultiple_, minMultiple_, maxMultiple_)
                                    : MultipleDown(ownMultiple_, minMultiple_, maxMultiple_);
    // The group of four is kept and only the place within it follows the multiple. A type of 6
    // would stay in the group starting at 4, whatever Band returns from 0 to 3.
    ownType_ = 4 * (ownType_ / 4) + Band(ownMultiple_);
    layers_.cannons->SetCannonType(chair, ownType_);
    layers_.cannons->SetCannonMultiple(chair, ownMultiple_);
    layers_.sounds->PlayEffect(0);
  } else if (!pressed(HGEK_UP) && !pressed(HGEK_DOWN)) {
    // A fresh press sends at once; holding the key repeats the send whenever more than 160 ms have
    // passed since the last one.
    if (pressed(HGEK_LEFT) || (held(HGEK_LEFT) && now - leftRepeat_ > 160)) {
      leftRepeat_ = now;
      SendScoreSync(false);
    } else if (pressed(HGEK_RIGHT) || (held(HGEK_RIGHT) && now - rightRepeat_ > 160)) {
      rightRepeat_ = now;
      SendScoreSync(true);
    }
    if (!held(HGEK_LEFT)) leftRepeat_ = 0;
  }
  // The keys 3, 4 and 5 select levels 2, 3 and 4. Page Up and Page Down stop at the same ends,
  // which keeps the level a valid index into the shot tables.
  if (pressed('3'))
    fireLevel_ = 2;
  else if (pressed('4'))
    fireLevel_ = 3;
  else if (pressed('5'))
    fireLevel_ = 4;
  else if (pressed(HGEK_PGUP) && fireLevel_ < 4)
    ++fireLevel_;
  else if (pressed(HGEK_PGDN) && fireLevel_ > 2)
    --fireLevel_;
  // About once a second the client sends its own tick together with the last server tick and
  // latency it holds.
  if (now - lastTimeSync_ >= 1000) {
    lastTimeSync_ = now;
    CMD_C_TimeSync sync{now, lastServerTick_, latency_};
    SendGameMessage(SUB_C_TIME_SYNC, &sync, sizeof(sync));
  }
  float mx = 0, my = 0;
  if (hge_) hge_->Input_MousePosition(&mx, &my);
  SeatPoint aim{mx, my};
  // Cannon and lock positions are kept unflipped, so the mouse point is mirrored back before an
  // angle is taken. The lock point replaces it afterwards and must not be mirrored.
  if (flipped_) aim = MirrorPoint(mx, my);
  if (layers_.locks->GetLockFishID(chair) != 0) aim = layers_.locks->GetLockPoint(chair);
  SeatPoint pivot = layers_.cannons->GetCannonPosition(chair);
  const bool allowed = CanFire(chair) && layers_.bullets->CanFire();
  float angle = GetLineAngle(aim.x, aim.y, pivot.x, pivot.y);
  // The cannon turns towards the aim even when the checks below allow no shot.
  layers_.cannons->SetCannonAngle(chair, angle);
  // Mouse shots need an aim between 38 and 862 layout units, which leaves out the button row drawn
  // at 863. With a locked fish it is the fish's point that is tested. Space and auto-fire ignore
  // this band.
  const bool band = aim.y > 38 * sy_ && aim.y < 862 * sy_;
  const bool mouseFire = !lotteryTookMouse_ && held(HGEK_LBUTTON) && band;
  const bool rightFire = held(HGEK_RBUTTON) && band;
  const bool space = held(HGEK_SPACE);
  // Zero means no deadline; otherwise firing resumes only once the tick has passed it.
  const bool pastDeadline = deadline_ == 0 || now > deadline_;
  if (!(focused_ && allowed && pastDeadline && (mouseFire || space || autoFire_))) {
    cursorScale_ = 1.0f;
    return;
  }
  // A multiple outside the limits falls back to the minimum, even when it was too high: with
  // limits 100 to 9900, 10000 becomes 100. Type and cannon display are updated with it, before the
  // score check and the shot use the value.
  if (ownMultiple_ < minMultiple_ || ownMultiple_ > maxMultiple_) {
    ownMultiple_ = minMultiple_;
    ownType_ = 4 * (ownType_ / 4) + Band(ownMultiple_);
    layers_.cannons->SetCannonType(chair, ownType_);
    layers_.cannons->SetCannonMultiple(chair, ownMultiple_);
  }
  if (windows_ && windows_->BlocksFire()) return;  // no shots through the help or the settings
  // The seat must hold at least one shot's multiple; an equal score is enough.
  if (layers_.cannons->GetSeatScore(chair) < ownMultiple_) {
    cursorScale_ = 1.0f;
    return;
  }
  int a = fireLevel_, b = fireLevel_;
  // Auto-fire on its own is slowed to the level 2 pace. At level 4 it shoots every 8 steps instead
  // of 6, and the sound, using entry 3, also becomes due after 8. Holding the right button starts
  // no shot but keeps auto-fire at the chosen level's pace.
  if (fireLevel_ > 2 && !mouseFire && !space && !rightFire) {
    a = 2;
    b = 3;
  }
  if (steps_ - lastShot_ >= static_cast<std::uint32_t>(kShotInterval[a])) {
    layers_.cannons->SetCannonTypeRecoil(chair, ownType_);
    std::uint32_t lock = layers_.locks->GetLockFishID(chair);
    SendFire(ownType_, angle, ownMultiple_, lock);
    SeatPoint muzzle{};
    layers_.cannons->GetCannonPosition(chair, &muzzle);
    // The low three bits of the cannon type give the bullet kind, which also selects speed and net
    // radius from bulletTable_.
    const int kind = ownType_ & 7;
    layers_.bullets->AddBullet(muzzle.x, muzzle.y, angle, kind, fireCounter_, ownMultiple_, chair,
                               bulletTable_[kind].speed, bulletTable_[kind].netRadius, bulletTag_, lock);
    // This restarts both the shot interval and the idle time that OnFrame and Render measure.
    lastShot_ = steps_;
  }
  // The sound has its own timer and a strict comparison: at level 2 shots come every 8 steps, but
  // the sound needs 9.
  if (steps_ - lastShotSound_ > static_cast<std::uint32_t>(kShotSound[b])) {
    layers_.sounds->PlayEffect(ownType_ < 4 ? 3 : 9);
    lastShotSound_ = steps_;
  }
}

void GameManager::UpdateScreenShake(float dt) { shake_.Update(dt); }

void GameManager::UpdateButtonBar(float) {
  if (!hge_ || !focused_) return;
  float mx = 0, my = 0;
  hge_->Input_MousePosition(&mx, &my);
  const bool held = hge_->Input_KeyHeld(HGEK_LBUTTON);
  // All-in always; auto-fire while it is off, cancel-auto while it is on.
  const int shown[2] = {0, autoFire_ ? 1 : 2};
  // These positions are in layout units and must match those in Render, or the clickable areas
  // drift from the drawn buttons.
  const float at[2][2] = {{520, 863}, {625, 863}};
  bool clicked[3] = {};
  for (int k = 0; k < 2; ++k) {
    const int i = shown[k];
    hgeAnimation* b = buttons_[i];
    if (!b) continue;
    const float x = at[k][0], y = at[k][1], w = b->GetWidth(), h = b->GetHeight();
    const bool inside = mx > x * sx_ && mx < (x + w) * sx_ && my > y * sy_ && my < (y + h) * sy_;
    if (!inside) {
      buttonFrame_[i] = 0;
    } else if (buttonFrame_[i] == 1 && held) {
      // Frame 0 is outside, 1 is hovering and 2 is pressed. A click counts only from frame 1, so a
      // press that began outside and was dragged in does nothing, and a held press counts once
      // until the mouse button is released.
      buttonFrame_[i] = 2;
      clicked[i] = true;
    } else if (buttonFrame_[i] != 1 && !held) {
      buttonFrame_[i] = 1;
    }
    b->SetFrame(buttonFrame_[i]);
  }
  // Watchers still see the buttons react to the mouse, but their clicks have no effect.
  if (kernel_.IsLookonMode()) return;
  if (clicked[0]) SendScoreSync(true);
  if (clicked[2]) autoFire_ = true;
  if (clicked[1]) autoFire_ = false;
  const float H = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT));
  if (hge_->Input_KeyPressed(HGEK_LBUTTON) && mx > 733 * sx_ && mx < 777 * sx_ && my > H - 34 * sy_ &&
      my < H - 4 * sy_) {
    // Each click on the indicator raises the level by one and wraps from 4 back to 2.
    if (++fireLevel_ > 4) fireLevel_ = 2;
  }
}

void GameManager::Render(float sx, float sy) {
  if (hge_ == nullptr) return;
  const float W = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
  const float H = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT));
  // Until the deadline passes, fish, bullets, locks and shows are left out, while the scene's
  // first pass, the cannons and the effects are still drawn.
  const bool closed = deadline_ != 0 && GetTickCount() <= deadline_;
  scene_.Render(shake_.X(), shake_.Y(), sx, sy, false, flipped_);
  if (!closed) {
    layers_.fish->Render(shake_.X(), shake_.Y(), sx, sy, flipped_);
    // The scene is drawn in two passes around the fish, so what this pass draws lies over them and
    // under the bullets.
    scene_.Render(shake_.X(), shake_.Y(), sx, sy, true, flipped_);
    layers_.bullets->Render(shake_.X(), shake_.Y(), sx, sy, flipped_);
    layers_.locks->Render(shake_.X(), shake_.Y(), sx, sy, flipped_);
  }
  layers_.cannons->Render(sx, sy, flipped_);
  if (!closed) layers_.shows->Render(shake_.X(), shake_.Y(), sx, sy, flipped_);
  layers_.effects->Render(sx, sy, flipped_);
  if (!closed) layers_.cannons->RenderCenterEffect(sx, sy);
  if (hud_.frame) hud_.frame->RenderTransformed(0, 0, 0, sx, sy);
  if (buttons_[0]) buttons_[0]->RenderTransformed(520 * sx, 863 * sy, 0, sx, sy);
  if (hgeAnimation* b = autoFire_ ? buttons_[1] : buttons_[2]) b->RenderTransformed(625 * sx, 863 * sy, 0, sx, sy);
  if (!IsMatchMode() && IdleCountdown((steps_ - lastShot_) * 33u) >= 0) {
    if (hud_.tipLeave) hud_.tipLeave->RenderTransformed(800 * sx, 450 * sy, 0, sx, sy);
    if (hud_.countdown) {
      // The remaining seconds are used directly as the frame number.
      hud_.countdown->SetFrame(IdleCountdown((steps_ - lastShot_) * 33u));
      hud_.countdown->RenderTransformed(590 * sx, 450 * sy, 0, sx, sy);
    }
  }
  // The own balance, right-aligned, digits overlapping by 10 pixels.
  if (hud_.scoreDigits && balance_ >= 0) {
    const float k = DigitRowScale(DecimalDigits(balance_), sx);
    // The overlap is scaled with the digits, so a row shrunk by k keeps its proportions.
    const float step = (hud_.scoreDigits->GetWidth() - 10) * k;
    for (const DigitPlace& d : PlaceDigits(balance_, 478 * sx, H - 19 * sy, 0, step, true)) {
      hud_.scoreDigits->SetFrame(d.digit);
      hud_.scoreDigits->RenderTransformed(d.x, d.y, 0, k, sy);
    }
  }
  if (closed) RenderClosingCountdown(W, H, GetTickCount());
  RenderChairTip(sx, sy, H);
  layers_.fish->RenderCatchEffects(shake_.X(), shake_.Y(), sx, sy, flipped_);
  if (tipSprite_) tipSprite_->RenderTransformed(W / 2, H / 2, 0, sx, sy);
  if (levelFrame_) levelFrame_->RenderTransformed(733 * sx, H - 34 * sy, 0, sx, sy);
  if (levels_) {
    levels_->SetFrame(fireLevel_);
    // Only the alpha changes: it swings between 135 and 255 with a period of 60 steps, about two
    // seconds.
    levels_->SetColor((static_cast<DWORD>(195 - 60 * std::sin(static_cast<float>(steps_) / 30 * kPi)) << 24) |
                      0xFFFFFF);
    levels_->RenderTransformed(733 * sx, H - 34 * sy, 0, sx, sy);
  }
  if (windows_) windows_->Render(sx, sy, flipped_);
  float mx = 0, my = 0;
  hge_->Input_MousePosition(&mx, &my);
  if (mx > 0 && mx < W && my > 0 && my < H) {
    MP_POSITION at{mx, my, 0};
    // The sprite is drawn at the glow emitter's position, so the two stay together; without a glow
    // it uses the mouse point.
    if (cursorGlow_) cursorGlow_->GetPosition(at);
    if (hud_.cursor) hud_.cursor->RenderTransformed(at.x, at.y, 0, sx * cursorScale_ * 0.5f, sy * cursorScale_ * 0.5f);
  } else if (hud_.tipCursor) {
    hud_.tipCursor->RenderTransformed(800 * sx, 450 * sy, 0, sx, sy);
  }
}

std::u16string GameManager::RoomName(const std::u16string& name) { return RoomTitle(name); }

// The leading :: selects the free function; without it the member would call itself without end.
int GameManager::IdleCountdown(std::uint32_t g) { return ::IdleCountdown(g); }

int GameManager::ArrivalTip(int kind) {
  // Here the sprite number is the kind plus one, while kinds 40 to 43 borrow the tips of 17 and
  // 18. Kinds 17, 40 and 41 thus all show fish_appear_tip_18.
  if ((kind >= 17 && kind <= 20) || (kind >= 47 && kind <= 49) || kind == 52 || kind == 53 || kind == 54)
    return kind + 1;
  if (kind == 40 || kind == 41) return 18;
  if (kind == 42 || kind == 43) return 19;
  return 0;
}

void GameManager::RenderClosingCountdown(float width, float height, std::uint32_t now) {
  if (cache_) banner_.Render(*cache_, width, height, now, deadline_);
}
