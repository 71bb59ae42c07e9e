/*
 * Keeps one target lock per chair and draws it. The setters fill in fish id, kind and line
 * separately, and a lock is drawn only when it has both an id and a line. Update turns the cannon
 * of each chair that holds an id toward the line's last point; Render then draws the circling
 * badge with the fish on it, the dots and the flag. The fish is looked up by id at each drawing,
 * so no pointer to it is kept.
 */
#include "CLockManager.h"

#include <cmath>
#include <cstdio>

#include "Fish.h"
#include "FishLayers.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"

namespace {
// Indexed by chair and unscaled: SetLockLine multiplies the origins by sx_ and sy_, Render the
// badge points by hscale and vscale.
constexpr PlainPoint kLineOrigin[6] = {{533, 100}, {1067, 100}, {1541, 450}, {1067, 801}, {533, 801}, {60, 450}};
constexpr PlainPoint kBadge[6] = {{593, 200}, {1127, 200}, {1441, 510}, {1007, 701}, {473, 701}, {160, 390}};
constexpr float kSeatAngle[6] = {kPi, kPi, -kPi / 2, 0, 0, kPi / 2};

// The badge picture's size factor of a kind, or the given one.
float KindFactor(int kind, float u) {
  switch (kind) {
    case 15: case 16: return 0.6f;
    case 17: case 40: case 41: case 46: return 0.4f;
    case 18: case 19: case 20: case 24: case 25: case 26: case 27: case 28: case 29:
    case 42: case 43: case 48: case 49: case 52: return 0.5f;
    case 23: return 0.7f;
    case 53: return 0.65f;
    default: return u;
  }
}
}  // namespace

void CLockManager::Attach(CCannonManager* cannons, hgeResourceCache* cache, std::function<Fish*(std::uint32_t)> findFish,
                          std::function<std::uint16_t()> ownChair, std::function<void(float&, float&)> mirror) {
  cannons_ = cannons;
  cache_ = cache;
  findFish_ = std::move(findFish);
  ownChair_ = std::move(ownChair);
  mirror_ = std::move(mirror);
}

bool CLockManager::LoadResources() {
  // Succeeds with every sprite still null, which is why Render tests each one before using it.
  if (cache_ == nullptr) return true;
  if (!(badge_ = cache_->GetSprite("lock_bg"))) return false;
  badge_->SetDepth(0.3f);
  if (!(dot_ = cache_->GetSprite("lock_line"))) return false;
  dot_->SetDepth(0.2f);
  for (int i = 0; i < 6; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "lock_flag_%d", i + 1);
    if (!(flags_[i] = cache_->GetSprite(name))) return false;
    flags_[i]->SetDepth(0.2f);
  }
  return true;
}

void CLockManager::SetLockFish(std::uint16_t chair, std::uint32_t id) {
  if (chair >= 6) return;
  if (id == 0) {
    ClearLock(chair);
    return;
  }
  locks_[chair].id = id;
}

void CLockManager::SetLockFishKind(std::uint16_t chair, int kind) {
  if (chair >= 6) return;
  if (kind == 40 || kind == 41) kind = 17;
  if (kind == 42 || kind == 43) kind = 18;
  locks_[chair].kind = kind;
}

void CLockManager::SetLockLine(std::uint16_t chair, float x, float y) {
  if (chair >= 6) return;
  // Only the origin is scaled here, so x and y must come in already scaled: with sx_ at 0.5, chair
  // 0's line starts at x 266.5.
  const float xs[2] = {kLineOrigin[chair].x * sx_, x}, ys[2] = {kLineOrigin[chair].y * sy_, y};
  BuildLinePoints(xs, ys, 2, locks_[chair].line, 64);
}

void CLockManager::ClearLock(std::uint16_t chair) {
  // A fresh Lock also empties the line and sets the kind back to kNoLockKind.
  if (chair < 6) locks_[chair] = {};
}

SeatPoint CLockManager::GetLockPoint(std::uint16_t chair) const {
  if (chair >= 6 || locks_[chair].line.empty()) return {0, 0};
  return {locks_[chair].line.back().x, locks_[chair].line.back().y};
}

void CLockManager::Update(float) {
  for (std::uint16_t chair = 0; chair < 6; ++chair) {
    if (locks_[chair].id == 0 || cannons_ == nullptr) continue;
    SeatPoint p = GetLockPoint(chair);
    SeatPoint seat = cannons_->GetSeatPoint(chair);
    cannons_->SetCannonAngle(chair, GetLineAngle(p.x, p.y, seat.x, seat.y));
  }
  // Ten degrees per call whatever time has passed, so the badge circles once in 36 calls.
  spinner_ += 0.17453294f;
  if (spinner_ > 2 * kPi) spinner_ -= 2 * kPi;
}

void CLockManager::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  for (int i = 0; i < 6; ++i) {
    const Lock& lock = locks_[static_cast<std::size_t>(i)];
    if (lock.id == 0 || lock.line.empty()) continue;
    // The opposite seat, where a flipped view shows this chair: 0 becomes 3 and 4 becomes 1. The
    // fish on the badge takes that seat's angle.
    const int d = flipped ? (i + 3) % 6 : i;
    float angle = kSeatAngle[i];
    float bx = (std::cos(spinner_) * 10 + kBadge[i].x) * hscale, by = (std::sin(spinner_) * 10 + kBadge[i].y) * vscale;
    if (flipped) {
      if (mirror_) mirror_(bx, by);
      angle += kPi;
    }
    if (badge_) badge_->RenderTransformed(bx, by, angle, 0.8f * hscale, 0.8f * vscale);
    if (Fish* fish = findFish_ ? findFish_(lock.id) : nullptr) {
      // Large fish are shrunk: at hscale 1 a hit height of 270 gives 135 / 270 = 0.5, halved again
      // to 0.25 when drawn. KindFactor replaces the result for the kinds it lists.
      float u = 0.8f * vscale;
      if (fish->GetHitHeight() >= 135 * hscale)
        u = 135 * hscale / fish->GetHitHeight();
      else if (fish->GetHitWidth() >= 135)
        u = 135 * hscale / fish->GetHitWidth();
      u = KindFactor(fish->GetKind(), u);
      // This is the same Fish object the table draws, so its depth must be put back after the
      // badge.
      const float depth = fish->GetDepth();
      fish->SetDepth(0.3f);
      fish->RenderAt(bx, by, kSeatAngle[d], hscale * u / 2, vscale * u / 2);
      fish->SetDepth(depth);
    }
    const DWORD colour = i == own ? 0xFFFFD700 : 0xFFFFFFFF;
    if (flags_[i]) flags_[i]->SetColor(colour);
    if (dot_) dot_->SetColor(colour);
    for (std::size_t j = 0; j < lock.line.size(); ++j) {
      float x = dx + lock.line[j].x, y = dy + lock.line[j].y;
      if (flipped && mirror_) mirror_(x, y);
      hgeSprite* s = j + 1 == lock.line.size() ? flags_[i] : dot_;
      if (s == nullptr) continue;
      // One sprite serves the dots of all lines, so its depth has to be set again for each dot.
      if (s == dot_) dot_->SetDepth(j < 2 ? 0.501f : 0.2f);
      s->RenderTransformed(x, y, angle, hscale, hscale);
    }
  }
}
