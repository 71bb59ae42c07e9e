/*
 * Draws the sea floor and carries out the change from one background to the next. StartSwitch
 * leaves the idle state, Update then moves wave_ from 0 to the window width in fixed steps, and on
 * arrival incoming_ becomes current_ and the state is idle again. Render works in two passes: the
 * plain one draws the current background and the water, the switch pass draws the incoming
 * background and the wave, and only while a switch runs.
 */
#include "CSceneManager.h"

#include <cstdio>

#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
// A switch takes 180 of these steps, about six seconds.
constexpr float kStep = 1.0f / 30.0f;
constexpr float kPi = 3.14159265f;
}  // namespace

// The count is held between 1 and kMaxSceneBackgrounds, so loops over count_ stay inside
// backgrounds_ and index 0 is valid.
CSceneManager::CSceneManager(HGE* hge, int backgrounds, bool waveRequired)
    : hge_(hge), count_(backgrounds < 1 ? 1 : backgrounds > kMaxSceneBackgrounds ? kMaxSceneBackgrounds : backgrounds),
      waveRequired_(waveRequired), water_(hge) {}

bool CSceneManager::LoadResources(hgeResourceCache& cache) {
  for (int i = 0; i < count_; ++i) {
    char name[24];
    std::snprintf(name, sizeof(name), "scene_bg%d", i + 1);
    backgrounds_[i] = cache.GetSprite(name);
    if (backgrounds_[i] == nullptr) return false;
    backgrounds_[i]->SetDepth(0.9f);
  }
  water_.LoadResources(cache);
  waveAnimation_ = cache.GetAnimation("scene_wave");
  if (waveAnimation_ == nullptr) return !waveRequired_;
  waveAnimation_->SetDepth(0.5f);
  return true;
}

void CSceneManager::StartSwitch(int value, int incoming) {
  state_ = value;
  // With an index out of range the wave still runs, and the current background slides in over
  // itself.
  if (incoming >= 0 && incoming < count_)
    incoming_ = incoming;
  else
    incoming_ = current_;
  if (waveAnimation_) {
    waveAnimation_->SetFrame(0);
    waveAnimation_->Play();
  }
  if (onSwitchStart) onSwitchStart();
}

void CSceneManager::SetBackground(int index) {
  if (index >= 0 && index < count_) current_ = index;
}

bool CSceneManager::Update(float dt) {
  if (IsSwitching()) {
    // A negative timer marks a switch that has not moved yet: its first Update only sets the timer
    // to 0 and drops dt, so a long frame before it does not push the wave ahead.
    timer_ = timer_ < 0 ? 0 : timer_ + dt;
    const float width = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
    // A slow frame makes up its steps: a dt of 0.05 takes one step and leaves about 0.017 for the
    // next call.
    while (timer_ >= kStep) {
      timer_ -= kStep;
      wave_ += width / 180.0f;
      // State, wave and timer are reset before onSwitchEnd runs, so a switch started from that
      // callback begins from the right edge again.
      if (wave_ >= width) {
        previous_ = state_;
        current_ = incoming_;
        state_ = kSceneIdle;
        if (waveAnimation_) waveAnimation_->Stop();
        wave_ = 0;
        timer_ = -1.0f;
        if (onSwitchEnd) onSwitchEnd();
        return true;
      }
    }
  }
  water_.Update(dt);
  if (IsSwitching() && waveAnimation_) waveAnimation_->Update(dt);
  return false;
}

bool CSceneManager::Render(float x, float y, float sx, float sy, bool switchPass, bool flipped) {
  const float W = static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH));
  const float H = static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT));
  hgeSprite* incoming = backgrounds_[incoming_];
  if (incoming == nullptr) return false;
  // Both backgrounds are drawn with factors taken from the incoming one, so they need the same
  // size to fill the window alike.
  const float hs = W / incoming->GetWidth(), vs = H / incoming->GetHeight();
  if (!switchPass) {
    if (hgeSprite* current = backgrounds_[current_]) {
      if (flipped)
        current->RenderTransformed(W - x, H - y, kPi, hs, vs);
      else
        current->RenderTransformed(x, y, 0, hs, vs);
    }
    water_.Render(x, y, sx, sy);
    return false;
  }
  if (!IsSwitching()) return false;
  bool mx = false, my = false;
  if (waveAnimation_) waveAnimation_->GetMirror(&mx, &my);
  // Brought forward for this draw only; 0.9 is set again afterwards, because the same sprite later
  // serves as the current background.
  incoming->SetDepth(0.5f);
  if (!flipped) {
    // mx can be true only when GetMirror was called, so the animation exists here.
    if (mx) waveAnimation_->SetMirror(false, my);
    // At a width of 1280 and wave_ at 320 the left edge lies at 960, and the last 320 units show
    // the new background.
    incoming->RenderTransformed(x + W - wave_, y, 0, hs, vs);
    incoming->SetDepth(0.9f);
    water_.Render(x, y, sx, sy);
    if (waveAnimation_) waveAnimation_->RenderTransformed(x + W - wave_ - 80 * sx, y, 0, sx, sy);
  } else {
    if (waveAnimation_ && !mx) waveAnimation_->SetMirror(true, my);
    incoming->RenderTransformed(wave_, H + y, kPi, hs, vs);
    incoming->SetDepth(0.9f);
    water_.Render(x, y, sx, sy);
    if (waveAnimation_) waveAnimation_->RenderTransformed(wave_ - x - 360 * sx, y, 0, sx, sy);
  }
  return false;
}
