/*
 * Keeps a list of bullets per chair and runs each through its life: AddBullet appends it, Update
 * moves it, bounces it or turns it into a net and reports the hit, then drops it when the net has
 * played. own_ counts the local player's shots for CanFire, going up in AddBullet and down at the
 * touch. Attach must supply a world first, or Update and Render do nothing.
 */
#include "CBulletManager.h"

#include "PathGeometry.h"

std::int64_t CBulletManager::AddBullet(float x, float y, float angle, int kind, std::uint32_t id, int multiple,
                                       std::uint16_t chair, float speed, float netRadius,
                                       std::uint16_t reportingChair, std::uint32_t lockFishID) {
  if (chair >= chairs_) return 0;
  auto bullet = std::make_unique<CBullet>(cache_, kind, id, multiple, chair, ownChair_, netRadius);
  bullet->SetReportingChair(reportingChair);
  bullet->SetLockFishID(lockFishID);
  bullet->SetPosition(x, y);
  bullet->SetSpeed(speed);
  bullet->SetAngle(angle);
  lists_[chair].push_back(std::move(bullet));
  if (world_ && chair == world_->GetMeChairID()) ++own_;
  return id;
}

void CBulletManager::ConfirmBullet(std::uint16_t chair, std::uint32_t id, int kind, float speed) {
  if (chair >= chairs_) return;
  for (auto& old : lists_[chair]) {
    if (!old || old->GetBulletID() != id) continue;
    auto bullet = std::make_unique<CBullet>(cache_, kind, id, old->GetMultiple(), chair, ownChair_, old->GetNetRadius());
    bullet->SetReportingChair(old->GetReportingChair());
    bullet->SetLockFishID(old->GetLockFishID());
    float x, y;
    old->GetPosition(x, y);
    bullet->SetPosition(x, y);
    bullet->SetAngle(old->GetAngle());
    bullet->SetSpeed(speed);
    // Everything carried over is read before this line, because the assignment destroys the old
    // bullet. own_ stays as it is, since AddBullet counted the shot.
    old = std::move(bullet);
    return;
  }
}

void CBulletManager::Update(float dt, bool switching) {
  if (world_ == nullptr) return;
  for (auto& list : lists_) {
    for (std::size_t i = 0; i < list.size();) {
      CBullet* bullet = list[i].get();
      if (bullet == nullptr) {
        // i stays, because the next bullet slides into this place.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (bullet->Update(dt, *world_, switching)) {
        if (bullet->GetState() == CBullet::kFlying) {
          BounceBullet(*bullet);
          ++i;
        } else {
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
        continue;
      }
      if (bullet->GetState() == CBullet::kFlying && !switching && world_->TouchesFish(*bullet)) {
        // The count drops when the net opens, not when it has played, so the net doesn't hold up
        // the next shot.
        if (bullet->GetChair() == world_->GetMeChairID() && own_ > 0) --own_;
        bullet->CastNet(*world_);
        world_->ReportHit(*bullet);
      }
      ++i;
    }
  }
}

void CBulletManager::BounceBullet(CBullet& bullet) const {
  const float w = world_ ? world_->Width() : 1601, h = world_ ? world_->Height() : 900;
  const float s = h / 900;
  float x, y;
  bullet.GetPosition(x, y);
  float angle = bullet.GetAngle();
  // Reflects the overshoot at each edge: with a height of 900, y = 40 becomes 48 at the upper line
  // of 44, and y = 860 becomes 850 at the lower line of 855. The x test is separate, so a corner
  // turns both directions.
  if (y <= 44 * s) {
    y = 88 * s - y;
    angle = -angle;
  } else if (y >= h - 45 * s) {
    y = 2 * (h - 45 * s) - y;
    angle = -angle;
  }
  if (x <= 0) {
    x = -x;
    angle = kPi - angle;
  } else if (x >= w) {
    x = 2 * w - x;
    angle = kPi - angle;
  }
  bullet.SetAngle(angle);
  bullet.SetPosition(x, y);
}

void CBulletManager::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  if (world_ == nullptr) return;
  for (int i = 0; i < chairs_; ++i) {
    // Changes only the order of drawing, 3, 4, 5, 0, 1, 2 for six chairs; CBullet::Render mirrors
    // the points itself.
    int chair = flipped ? (i + chairs_ / 2) % chairs_ : i;
    for (auto& bullet : lists_[static_cast<std::size_t>(chair)])
      if (bullet) bullet->Render(dx, dy, hscale, vscale, *world_);
  }
}

void CBulletManager::Clear() {
  for (auto& list : lists_) list.clear();
  own_ = 0;
}
