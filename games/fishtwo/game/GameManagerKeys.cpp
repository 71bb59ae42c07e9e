// The own seat's keys: locking by mouse (Ctrl or the right button), S and Q for the next
// lock and none, F4 the sound settings, F8 the help, Tab the turned view; the HUD buttons.
#include <cmath>

#include "GameManager.h"

namespace {
constexpr DWORD kHelpShownMs = 30000;
}  // namespace

const TableFish* GameManager::LockableFishAt(float x, float y) const {
  for (const auto& fish : fish_.All()) {
    if (!LockableKind(fish->GetKind()) || !IsCandidate(*fish)) continue;
    PathPoint p;
    if (!fish->GetHitPoint(p, sx_, sy_)) continue;
    // The point in the fish's own frame against its hit rectangle.
    const float dx = x - p.x, dy = y - p.y;
    const float c = std::cos(p.direction), s = std::sin(p.direction);
    const float along = dx * c + dy * s, across = -dx * s + dy * c;
    if (std::fabs(along) <= fish->HitWidth() / 2 && std::fabs(across) <= fish->HitHeight() / 2)
      return fish.get();
  }
  return nullptr;
}

void GameManager::StepKeys(const FrameInput& in) {
  const WORD chair = OwnChair();
  if (!ValidChair(chair)) return;
  SeatState& seat = seats_[chair];
  if ((in.ctrlHeld || in.rightButtonPressed) && !sceneSwitching_) {
    float x = in.mouseX, y = in.mouseY;
    if (flipped_) {
      x = 1601.0f * sx_ - x;
      y = 900.0f * sy_ - y;
    }
    if (const TableFish* fish = LockableFishAt(x, y)) {
      seat.lockID = fish->GetFishID();
      seat.lockKind = fish->GetKind();
      lockByMouse_ = true;
    } else if (in.leftButtonPressed || in.rightButtonPressed) {
      seat.lockID = 0;
      seat.lockKind = kNoFishKind;
    }
  }
  if (in.f4Pressed) {
    soundSettingShown_ = !soundSettingShown_;
  } else if (in.f7Pressed) {
    // auto fire: the own seat's step
  } else if (in.sPressed) {
    if (!sceneSwitching_) {
      auto [id, kind] = fish_.GetNextLockFish(seat.lockID);
      seat.lockID = id;
      seat.lockKind = kind;
      lockByMouse_ = false;
    }
  } else if (in.qPressed) {
    seat.lockID = 0;
    seat.lockKind = kNoFishKind;
  } else if (in.f8Pressed) {
    helpShown_ = !helpShown_;
    helpShownAt_ = now_;
  } else if (in.f6Pressed) {
    // the score sync: the own seat's step
  } else if (in.tabPressed) {
    flipped_ = !flipped_;
    bullets_.SetFlipped(flipped_);
    UpdateEffectPositions();
  }
  // A click or Space beside the sound setting window closes it.
  if (soundSettingShown_ && in.fireHeld && !in.mouseInSettingColumn) soundSettingShown_ = false;
  if (helpShown_ && now_ - helpShownAt_ >= kHelpShownMs) {
    helpShown_ = false;
    helpShownAt_ = now_;
  }
}

void GameManager::ApplyHudClicks(const HudClicks& clicks) {
  if (LookingOn()) return;
  if (clicks.allIn && !kernel_.IsStandalone() && ValidChair(OwnChair())) commands_.SendScoreSync(1);
  if (clicks.autoFireOn) autoFire_ = true;
  if (clicks.autoFireOff) autoFire_ = false;
}
