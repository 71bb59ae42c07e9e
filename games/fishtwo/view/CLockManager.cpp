/*
 * Keeps one lock per seat and, on each Update, turns the cannon of every locked seat towards the
 * end of its line. The fish id, its kind and the line are set by separate calls, and the line does
 * not follow the fish by itself: the caller rebuilds it as the fish moves. Render draws from this
 * stored state and asks the world only for the fish's looks and the mirrored points. Chairs
 * outside the eight seats are ignored by the setters.
 */
#include "CLockManager.h"

#include <cmath>
#include <cstdio>

#include "hgeResourceCache.h"
#include "hgeSprite.h"

bool CLockManager::LoadResources(hgeResourceCache& cache) {
  badge_ = cache.GetSprite("lock_bg");
  if (!badge_) return false;
  badge_->SetDepth(0.3f);
  dot_ = cache.GetSprite("lock_line");
  if (!dot_) return false;
  dot_->SetDepth(0.2f);
  // Sprite names count from 1 and seats from 0, so seat 0 takes "lock_flag_1".
  for (int i = 0; i < kFishTwoSeats; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "lock_flag_%d", i + 1);
    seats_[static_cast<std::size_t>(i)].flag = cache.GetSprite(name);
    if (!seats_[static_cast<std::size_t>(i)].flag) return false;
    seats_[static_cast<std::size_t>(i)].flag->SetDepth(0.2f);
  }
  return true;
}

// A new non-zero id leaves the previous line and kind in place until BuildLockLine and
// SetLockFishKind replace them.
void CLockManager::SetLockFish(int chair, std::uint32_t id) {
  if (!Valid(chair)) return;
  seats_[chair].id = id;
  if (id == 0) {
    seats_[chair].line.clear();
    seats_[chair].kind = kNoFishKind;
  }
}

void CLockManager::SetLockFishKind(int chair, int kind) {
  if (Valid(chair)) seats_[chair].kind = kind;
}

void CLockManager::ClearLock(int chair) {
  if (!Valid(chair)) return;
  seats_[chair].line.clear();
  seats_[chair].id = 0;
  seats_[chair].kind = kNoFishKind;
}

void CLockManager::ClearAll() {
  for (int i = 0; i < kFishTwoSeats; ++i) ClearLock(i);
}

void CLockManager::BuildLockLine(int chair, float x, float y) {
  if (!Valid(chair)) return;
  const FishTwoSeatRow& row = kFishTwoSeatRows[static_cast<std::size_t>(chair)];
  // The seat's origin is in design units and gets scaled, while (x, y) is already a window point.
  // The target goes last because GetLockPoint and the flag both use the line's final point.
  const float xs[2] = {row.lockX * sx_, x}, ys[2] = {row.lockY * sy_, y};
  BuildLinePoints(xs, ys, 2, seats_[chair].line, kLineStep);
}

PlainPoint CLockManager::GetLockPoint(int chair) const {
  if (!Valid(chair) || seats_[chair].line.empty()) return {0, 0};
  return seats_[chair].line.back();
}

// Build the line before this runs for a new lock: without one GetLockPoint gives (0, 0), and the
// cannon would turn to that corner.
void CLockManager::Update() {
  for (int i = 0; i < kFishTwoSeats; ++i) {
    if (seats_[static_cast<std::size_t>(i)].id == 0) continue;
    const PlainPoint target = GetLockPoint(i);
    const PlainPoint cannon = world_.CannonPosition(i);
    world_.SetCannonAngle(i, GetLineAngle(target.x, target.y, cannon.x, cannon.y));
  }
  // Ten degrees per call whatever the frame time, so a turn takes about 36 calls. Subtracting the
  // full turn keeps the remainder, and the motion stays even.
  spinner_ += 0.17453294f;
  if (spinner_ > 6.2831855f) spinner_ -= 6.2831855f;
}

// Shrinks large fish so that the longer checked side fits 135 units, height first: at scale 1 a
// fish 270 wide and 100 high gets 135 / 270 = 0.5, a small one 0.8.
float CLockManager::MiniatureScale(int kind, float hitWidth, float hitHeight, float hs, float vs) {
  float s = 0.8f * vs;
  // The width is compared unscaled, as the height is not.
  if (hitHeight >= 135 * hs)
    s = 135 * hs / hitHeight;
  else if (hitWidth >= 135)
    s = 135 * hs / hitWidth;
  // These kinds override the size-based result. Kind 23 has to be tested before the range 18 to
  // 29, which would otherwise give it 0.5.
  if (kind == 15 || kind == 16)
    s = 0.6f;
  else if (kind == 17)
    s = 0.4f;
  else if (kind == 23)
    s = 0.7f;
  else if (kind >= 18 && kind <= 29)
    s = 0.5f;
  return s;
}

void CLockManager::Render(float dx, float dy, float hs, float vs, bool flipped) {
  const int own = world_.OwnChair();
  for (int i = 0; i < kFishTwoSeats; ++i) {
    const Seat& seat = seats_[static_cast<std::size_t>(i)];
    if (seat.id == 0 || seat.line.empty()) continue;
    // The seat's own row still places the badge, which is then mirrored; only the miniature takes
    // its rotation from the opposite chair's row.
    const int drawn = flipped ? GetMirrorChair(i) : i;
    const FishTwoSeatRow& row = kFishTwoSeatRows[static_cast<std::size_t>(i)];
    float rotation = row.rotation;
    PlainPoint centre{(row.badgeX + 10 * std::cos(spinner_)) * hs, (row.badgeY + 10 * std::sin(spinner_)) * vs};
    if (flipped) {
      centre = world_.MirrorPoint(centre.x, centre.y);
      rotation = RotateHalfTurn(rotation);
    }
    if (badge_) badge_->RenderTransformed(centre.x, centre.y, rotation, 0.8f * hs, 0.8f * vs);
    int kind = 0;
    float hitW = 0, hitH = 0;
    // When the fish is gone only the miniature is left out; badge, line and flag stay until the
    // lock is cleared.
    if (world_.LockedFish(seat.id, kind, hitW, hitH)) {
      const float s = MiniatureScale(kind, hitW, hitH, hs, vs);
      world_.RenderFishAt(seat.id, centre.x, centre.y, kFishTwoSeatRows[static_cast<std::size_t>(drawn)].rotation,
                          s * hs * 0.5f, s * vs * 0.5f);
    }
    // All seats share the dot sprite, so its colour is set again for each one or the previous
    // seat's would carry over.
    const DWORD colour = i == own ? 0xFFFFD700 : 0xFFFFFFFF;
    if (seat.flag) seat.flag->SetColor(colour);
    if (dot_) dot_->SetColor(colour);
    const std::size_t last = seat.line.size() - 1;
    for (std::size_t j = 0; j <= last; ++j) {
      PlainPoint p{seat.line[j].x + dx, seat.line[j].y + dy};
      if (flipped) p = world_.MirrorPoint(p.x, p.y);
      hgeSprite* sprite = j == last ? seat.flag : dot_;
      if (sprite == nullptr) continue;
      // The two dots nearest the seat lie deeper than the badge's 0.3, the others in front of it.
      // The shared sprite keeps its last depth, hence the setting for each dot.
      if (sprite == dot_) dot_->SetDepth(j < 2 ? 0.501f : 0.2f);
      sprite->RenderTransformed(p.x, p.y, rotation, hs, hs);
    }
  }
}
