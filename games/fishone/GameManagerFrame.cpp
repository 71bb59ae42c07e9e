// One game step of 1/30 s and one drawing pass.
#include <cmath>

#include "GameManager.h"
#include "KernelLog.h"
#include "MP_Manager.h"
#include "clock.h"
#include "hgeAnimation.h"
#include "hgeSprite.h"

namespace {
constexpr float kStep = 1.0f / 30.0f;
constexpr int kKeyF6 = 0x75;
constexpr int kKeyF7 = 0x76;
constexpr int kShotInterval[5] = {10, 9, 8, 7, 6};
constexpr int kShotSound[7] = {10, 9, 8, 7, 6, 5, 5};
}  // namespace

bool GameManager::OnFrame(float dt) {
  if (closeRequested_) return true;
  ++steps_;
  if (cursor_) cursor_->Update(dt);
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
  if (inputEnabled_ && chair < 6 && !kernel_.IsLookonMode()) UpdateOwnCannon(chair, now);
  UpdateScreenShake(dt);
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
  if (cursorGlow_ && cursorRing_ && hge_) {
    float mx = 0, my = 0;
    hge_->Input_MousePosition(&mx, &my);
    cursorGlow_->SetScale(sy_ * cursorScale_ * 0.8f);
    cursorGlow_->Move(MP_POSITION{mx, my, 0.1f}, cursorGlow_->GetState() == MAGIC_STATE_STOP);
    const bool ringStopped = cursorRing_->GetState() == MAGIC_STATE_STOP;
    cursorRing_->Move(MP_POSITION{mx, my, 0.1f}, ringStopped && now - ringRestart_ >= 1000);
    if (ringStopped && now - ringRestart_ >= 1000) ringRestart_ = now;
  }
  if (!kernel_.IsLookonMode() && !IsMatchMode()) {
    if ((steps_ - lastShot_) * 33u >= 70000u) {
      WriteKernelLog("OnFrame EXIT: kickout g_hit=%u last_fire=%u", steps_, lastShot_);
      return true;
    }
  }
  return false;
}

void GameManager::UpdateOwnCannon(std::uint16_t chair, std::uint32_t now) {
  auto pressed = [&](int key) { return hge_ && hge_->Input_KeyPressed(key); };
  auto held = [&](int key) { return hge_ && hge_->Input_KeyHeld(key); };
  if ((pressed(HGEK_UP) || pressed(HGEK_DOWN)) && ownType_ < 4) {
    ownMultiple_ = pressed(HGEK_UP) ? MultipleUp(ownMultiple_, minMultiple_, maxMultiple_)
                                    : MultipleDown(ownMultiple_, minMultiple_, maxMultiple_);
    ownType_ = 4 * (ownType_ / 4) + Band(ownMultiple_);
    layers_.cannons->SetCannonType(chair, ownType_);
    layers_.cannons->SetCannonMultiple(chair, ownMultiple_);
    layers_.sounds->PlayEffect(0);
  } else if (!pressed(HGEK_UP) && !pressed(HGEK_DOWN)) {
    if (pressed(HGEK_LEFT) || (held(HGEK_LEFT) && now - leftRepeat_ > 160)) {
      leftRepeat_ = now;
      SendScoreSync(false);
    } else if (pressed(HGEK_RIGHT) || (held(HGEK_RIGHT) && now - rightRepeat_ > 160)) {
      rightRepeat_ = now;
      SendScoreSync(true);
    }
    if (!held(HGEK_LEFT)) leftRepeat_ = 0;
  }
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
  if (now - lastTimeSync_ >= 1000) {
    lastTimeSync_ = now;
    CMD_C_TimeSync sync{now, lastServerTick_, latency_};
    SendGameMessage(SUB_C_TIME_SYNC, &sync, sizeof(sync));
  }
  float mx = 0, my = 0;
  if (hge_) hge_->Input_MousePosition(&mx, &my);
  SeatPoint aim{mx, my};
  if (flipped_) aim = MirrorPoint(mx, my);
  if (layers_.locks->GetLockFishID(chair) != 0) aim = layers_.locks->GetLockPoint(chair);
  SeatPoint pivot = layers_.cannons->GetCannonPosition(chair);
  const bool allowed = CanFire(chair) && layers_.bullets->CanFire();
  float angle = GetLineAngle(aim.x, aim.y, pivot.x, pivot.y);
  layers_.cannons->SetCannonAngle(chair, angle);
  const bool band = aim.y > 38 * sy_ && aim.y < 862 * sy_;
  const bool mouseFire = held(HGEK_LBUTTON) && band;
  const bool rightFire = held(HGEK_RBUTTON) && band;
  const bool space = held(HGEK_SPACE);
  const bool pastDeadline = deadline_ == 0 || now > deadline_;
  if (!(focused_ && allowed && pastDeadline && (mouseFire || space || autoFire_))) {
    cursorScale_ = 1.0f;
    return;
  }
  if (ownMultiple_ < minMultiple_ || ownMultiple_ > maxMultiple_) {
    ownMultiple_ = minMultiple_;
    ownType_ = 4 * (ownType_ / 4) + Band(ownMultiple_);
    layers_.cannons->SetCannonType(chair, ownType_);
    layers_.cannons->SetCannonMultiple(chair, ownMultiple_);
  }
  if (layers_.cannons->GetSeatScore(chair) < ownMultiple_) {
    cursorScale_ = 1.0f;
    return;
  }
  int a = fireLevel_, b = fireLevel_;
  if (fireLevel_ > 2 && !mouseFire && !space && !rightFire) {
    a = 2;
    b = 3;
  }
  if (steps_ - lastShot_ >= static_cast<std::uint32_t>(kShotInterval[a])) {
    layers_.cannons->SetCannonTypeBlink(chair, ownType_);
    std::uint32_t lock = layers_.locks->GetLockFishID(chair);
    SendFire(ownType_, angle, ownMultiple_, lock);
    SeatPoint muzzle{};
    layers_.cannons->GetCannonPosition(chair, &muzzle);
    const int kind = ownType_ & 7;
    layers_.bullets->AddBullet(muzzle.x, muzzle.y, angle, kind, fireCounter_, ownMultiple_, chair,
                               bulletTable_[kind].speed, bulletTable_[kind].netRadius, bulletTag_, lock);
    lastShot_ = steps_;
  }
  if (steps_ - lastShotSound_ > static_cast<std::uint32_t>(kShotSound[b])) {
    layers_.sounds->PlayEffect(ownType_ < 4 ? 3 : 9);
    lastShotSound_ = steps_;
  }
}

void GameManager::UpdateScreenShake(float dt) {
  if (!shakeActive_) return;
  shakeTimer_ = shakeTimer_ < 0 ? 0 : shakeTimer_ + dt;
  while (shakeTimer_ >= kStep) {
    shakeTimer_ -= kStep;
    if (shakeSteps_ + 1 == shakeLimit_) {
      shakeActive_ = false;
      shakeX_ = shakeY_ = 0;
      return;
    }
    ++shakeSteps_;
    auto offset = [&]() {
      bool side = hge_ && hge_->Rand_IntRange(0, 1) == 1;
      float r = hge_ ? hge_->Rand_FloatRange(side ? -5.0f : 0.0f, side ? 0.0f : 5.0f) : 0.0f;
      return side ? r - 10 : r + 10;
    };
    shakeX_ = offset();
    shakeY_ = offset();
  }
}

void GameManager::Render(float sx, float sy) {
  if (hge_ == nullptr) return;
  const float W = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
  const float H = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT));
  const bool closed = deadline_ != 0 && GetTickCount() <= deadline_;
  scene_.Render(shakeX_, shakeY_, sx, sy, false, flipped_);
  if (!closed) {
    layers_.fish->Render(shakeX_, shakeY_, sx, sy, flipped_);
    scene_.Render(shakeX_, shakeY_, sx, sy, true, flipped_);
    layers_.bullets->Render(shakeX_, shakeY_, sx, sy, flipped_);
    layers_.locks->Render(shakeX_, shakeY_, sx, sy, flipped_);
  }
  layers_.cannons->Render(0, 0, sx, sy, flipped_);
  if (!closed) layers_.shows->Render(shakeX_, shakeY_, sx, sy, flipped_);
  layers_.effects->Render(sx, sy, flipped_);
  if (!closed) layers_.cannons->RenderCenterEffect(sx, sy);
  if (frame_) frame_->RenderTransformed(0, 0, 0, sx, sy);
  if (buttons_[0]) buttons_[0]->RenderTransformed(520 * sx, 863 * sy, 0, sx, sy);
  if (hgeAnimation* b = autoFire_ ? buttons_[1] : buttons_[2]) b->RenderTransformed(625 * sx, 863 * sy, 0, sx, sy);
  if (!IsMatchMode()) {
    std::uint32_t g = (steps_ - lastShot_) * 33u;
    if (g > 60000 && g - 60000 < 10000 && tipLeave_) tipLeave_->RenderTransformed(800 * sx, 450 * sy, 0, sx, sy);
  }
  // The own balance, right-aligned, digits overlapping by 10 pixels.
  if (scoreDigits_ && balance_ >= 0) {
    std::int64_t v = balance_;
    int digits = 1;
    for (std::int64_t t = v; t >= 10; t /= 10) ++digits;
    float k = digits >= 15 ? 14.0f / static_cast<float>(digits) * sx : sx;
    float x = 478 * sx;
    for (int i = 0; i < digits; ++i, v /= 10) {
      scoreDigits_->SetFrame(static_cast<int>(v % 10));
      scoreDigits_->RenderTransformed(x, H - 19 * sy, 0, k, sy);
      x -= (scoreDigits_->GetWidth() - 10) * k;
    }
  }
  layers_.fish->RenderCatchEffects(shakeX_, shakeY_, sx, sy, flipped_);
  if (levelFrame_) levelFrame_->RenderTransformed(733 * sx, H - 34 * sy, 0, sx, sy);
  if (levels_) {
    levels_->SetFrame(fireLevel_);
    levels_->SetColor((static_cast<DWORD>(195 - 60 * std::sin(static_cast<float>(steps_) / 30 * kPi)) << 24) |
                      0xFFFFFF);
    levels_->RenderTransformed(733 * sx, H - 34 * sy, 0, sx, sy);
  }
  float mx = 0, my = 0;
  hge_->Input_MousePosition(&mx, &my);
  if (mx > 0 && mx < W && my > 0 && my < H) {
    MP_POSITION at{mx, my, 0};
    if (cursorGlow_) cursorGlow_->GetPosition(at);
    if (cursor_) cursor_->RenderTransformed(at.x, at.y, 0, sx * cursorScale_ * 0.5f, sy * cursorScale_ * 0.5f);
  } else if (tipCursor_) {
    tipCursor_->RenderTransformed(800 * sx, 450 * sy, 0, sx, sy);
  }
}
