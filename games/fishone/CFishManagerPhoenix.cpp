// The phoenix's large death: an entry per kind 54 fish that follows it while it swims
// and plays "fish55_die" five times its size where it was caught.
#include <algorithm>
#include <cstdio>

#include "CFishManager.h"
#include "FishDraw.h"
#include "HGE.h"
#include "hgeAnimation.h"

// Called again for a fish already entered, it moves the entry to the present draw point and renews
// its time; a kind other than 54, an unhittable fish or one without a draw point changes nothing.
void CFishManager::RegisterPhoenixEffect(const Fish& fish) {
  PathPoint p;
  if (fish.GetKind() != 54 || !fish.IsHittable() || !fish.GetDrawPoint(p)) return;
  PhoenixEffect& e = phoenix_[fish.GetFishID()];
  // Once started, the effect holds the point of the catch and no longer follows the fish.
  if (e.started) return;
  e.x = p.x;
  e.y = p.y;
  e.direction = p.direction;
  e.scale = 5.0f;
  e.time = phoenixClock_;
}

bool CFishManager::PlayPhoenixEffect(std::uint32_t id) {
  auto it = phoenix_.find(id);
  if (it == phoenix_.end() || !world_.animation) return false;
  PhoenixEffect& e = it->second;
  // A repeated call answers true without playing again, even after the animation has ended, for as
  // long as the entry is kept.
  if (e.started) return true;
  e.animation = PlayingDeathCopy(world_.animation("fish55_die"));
  if (!e.animation) return false;
  e.started = true;
  e.time = phoenixClock_;
  return true;
}

bool CFishManager::HasPhoenixEffect(std::uint32_t id) const {
  auto it = phoenix_.find(id);
  return it != phoenix_.end() && it->second.started;
}

void CFishManager::StartPhoenixEffect(const Fish& fish) {
  if (fish.GetKind() != 54) return;
  // Read before playing, so a second catch of the same fish writes no second log line.
  const bool was = HasPhoenixEffect(fish.GetFishID());
  RegisterPhoenixEffect(fish);
  char line[160];
  if (PlayPhoenixEffect(fish.GetFishID())) {
    if (was) return;
    std::snprintf(line, sizeof(line),
                  "Phoenix effect COMPAT_20260924 started, fish=%d, frames=88, fps=25, frame=480x270, scale=5",
                  static_cast<int>(fish.GetFishID()));
  } else {
    std::snprintf(line, sizeof(line), "Phoenix effect COMPAT_20260924 unavailable, fish=%d, error=%s",
                  static_cast<int>(fish.GetFishID()), hge_ ? hge_->System_LastError() : "");
  }
  Log(line);
}

void CFishManager::UpdatePhoenixEffects(float dt) {
  if (dt <= 0) return;
  phoenixClock_ += dt;
  for (auto it = phoenix_.begin(); it != phoenix_.end();) {
    PhoenixEffect& e = it->second;
    if (e.animation) {
      // The step is capped so a stall cannot skip the death: a dt of 2 moves the clock by 2 s but
      // the animation by 0.1 s.
      e.animation->Update(std::min(dt, 0.1f));
      if (!e.animation->IsPlaying()) e.animation.reset();
    }
    // An ended effect keeps its entry until 30 s after its start, so HasPhoenixEffect stays true
    // and Fish::Render leaves out the small death. An entry never started goes 30 s after its last
    // registration.
    if (!e.animation && phoenixClock_ - e.time > 30.0)
      it = phoenix_.erase(it);
    else
      ++it;
  }
}

void CFishManager::RenderPhoenixEffects(float dx, float dy, float hscale, float vscale, bool flipped) {
  bool opened = false;
  for (auto& [id, e] : phoenix_) {
    if (!e.animation) continue;
    // Done once per call, and only when there is something to draw; if either blend gets no batch,
    // the whole pass draws nothing.
    if (!opened) {
      if (hge_ == nullptr) return;
      int max = 0;
      for (int blend : {6, 2}) {
        if (hge_->Gfx_OpenBatch(HGEPRIM_QUADS, 0, blend, &max) == nullptr) return;
        hge_->Gfx_CloseBatch(0);
      }
      opened = true;
    }
    float x = e.x + dx, y = e.y + dy, r = e.direction;
    // A half turn about the screen's centre: at width 1600, x 400 with dx 0 becomes 1200.
    if (flipped) {
      x = world_.width - e.x - dx;
      y = world_.height - e.y - dy;
      r = RotateHalfTurn(r);
    }
    e.animation->RenderTransformed(x, y, r, hscale * e.scale, vscale * e.scale);
  }
}

void CFishManager::ClearPhoenixEffects() { phoenix_.clear(); }
