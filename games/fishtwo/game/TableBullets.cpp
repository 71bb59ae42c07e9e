/*
 * Tests the table's bullets against the fish of a roster and reports the hits of the own chair.
 * The bullet manager gets this object as its world and asks it for lock points and touches.
 * TouchesFish and ReportHit share one test, Touches, so they agree on what a bullet meets. The
 * roster is held by reference and must outlive this object.
 */
#include "TableBullets.h"

#include "CHitBox.h"

TableBullets::TableBullets(const FishRoster& fish, float sx, float sy, HitReport report)
    : fish_(fish), sx_(sx), sy_(sy), report_(std::move(report)) {
  // There is no cache yet; SetCache attaches the same world again with one.
  manager_.Attach(this, nullptr);
}

bool TableBullets::Touches(const TableFish& fish, float x, float y) const {
  PathPoint p;
  // A leaving fish can no longer be touched, though GetLockPoint still gives its point.
  if (!fish.IsHittable() || fish.IsLeaving() || !fish.GetHitPoint(p, sx_, sy_)) return false;
  CHitBox box;
  // The kind's hit size, scaled as the configuration gives it.
  box.SetRotatedRect(fish.HitWidth(), fish.HitHeight(), p.x, p.y, p.direction);
  return box.Contains(x, y);
}

bool TableBullets::GetLockPoint(std::uint32_t fishID, float& x, float& y) {
  const TableFish* fish = fish_.Find(fishID);
  PathPoint p;
  if (fish == nullptr || !fish->IsHittable() || !fish->GetHitPoint(p, sx_, sy_)) return false;
  x = p.x;
  y = p.y;
  return true;
}

bool TableBullets::TouchesFish(const CBullet& bullet) {
  float x, y;
  bullet.GetPosition(x, y);
  for (const auto& fish : fish_.All()) {
    // Lock id 0 means no lock; a locked bullet passes over every fish but its own.
    if (bullet.GetLockFishID() != 0 && bullet.GetLockFishID() != fish->GetFishID()) continue;
    if (Touches(*fish, x, y)) return true;
  }
  return false;
}

void TableBullets::ReportHit(const CBullet& bullet) {
  if (bullet.GetChair() != ownChair_ || !report_) return;
  float x, y;
  bullet.GetPosition(x, y);
  DWORD ids[2] = {};
  DWORD n = 0;
  for (const auto& fish : fish_.All()) {
    // The array holds two ids, so the first two touched fish in roster order are reported and a
    // third is left out.
    if (n == 2) break;
    if (bullet.GetLockFishID() != 0 && bullet.GetLockFishID() != fish->GetFishID()) continue;
    if (Touches(*fish, x, y)) ids[n++] = fish->GetFishID();
  }
  if (n > 0)
    report_(ids, n, bullet.GetChair(), bullet.GetBulletID(), static_cast<DWORD>(bullet.GetKind()),
            static_cast<DWORD>(bullet.GetMultiple()));
}
