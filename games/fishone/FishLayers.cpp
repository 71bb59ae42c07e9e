/*
 * Keeps the list of live fish and answers questions about it by id, screen point or bullet. Update
 * advances the fish, drops the finished ones, moves the chairs' lock lines, retries pending area
 * catches and last of all finds a new target for the own chair. A catch only marks a fish as
 * dying, and the next Update takes it off the list. List order matters: the first mark_ entries
 * belong to the old scene until FinishSceneSwitch removes them.
 */
#include "FishLayers.h"

#include <algorithm>
#include <cmath>

#include "CHitBox.h"
#include "PathGeometry.h"
#include "SeatLayout.h"

// New fish must go to the back, because mark_ counts the old scene's fish from the front.
std::shared_ptr<Fish> CFishManager::CreateFish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth,
                                               float hitHeight, float fifth) {
  auto fish = std::make_shared<Fish>(kind, id, multiple, speed, hitWidth, hitHeight, fifth);
  fish_.push_back(fish);
  return fish;
}

Fish* CFishManager::FindFish(std::uint32_t id) {
  for (auto& fish : fish_)
    if (fish->GetFishID() == id) return fish.get();
  return nullptr;
}

namespace {
// Kinds 0 to 14 can be neither locked nor picked by hand, so 15 is the lowest that can.
bool LockableKind(int kind) { return kind > 14 && kind != 44 && kind != 45 && kind != 51; }
}  // namespace

bool CFishManager::IsLockCandidate(const Fish& fish) const {
  PathPoint p;
  // Hit points are scaled from the 1601 by 900 design size to the actual screen.
  return fish.IsHittable() && fish.GetState() == kFishSwimming && LockableKind(fish.GetKind()) &&
         fish.GetHitPoint(p, width_ / 1601, height_ / 900) && IsInPlayArea(p.x, p.y, width_, height_);
}

// Steps through the candidates in list order and wraps round: with 7, 9 and 12, a current of 12
// gives index 3 % 3 = 0, so fish 7. A current that is no candidate gives the first one, and a sole
// candidate gives itself. With none, the id is 0 and the kind 55, one past the last real kind.
std::uint32_t CFishManager::GetNextLockFish(int* kind, std::uint32_t current) {
  std::vector<Fish*> candidates;
  for (auto& fish : fish_)
    if (IsLockCandidate(*fish)) candidates.push_back(fish.get());
  if (candidates.empty()) {
    if (kind) *kind = 55;
    return 0;
  }
  Fish* chosen = candidates.front();
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i]->GetFishID() == current) {
      chosen = candidates[(i + 1) % candidates.size()];
      break;
    }
  if (kind) *kind = chosen->GetKind();
  return chosen->GetFishID();
}

// Searches from the front or the back of the list and swaps the direction once more than 300 ticks
// have passed since the last swap. Where fish overlap, a later pick can thus reach the other one.
// Without a clock the direction stays as it is.
Fish* CFishManager::FindFishAtPoint(float x, float y) {
  const std::uint32_t now = clock_ ? clock_() : 0;
  if (!pickStarted_) {
    pickStarted_ = true;
    pickFlip_ = now;
  } else if (now - pickFlip_ > 300) {
    pickFront_ = !pickFront_;
    pickFlip_ = now;
  }
  const float sx = width_ / 1601, sy = height_ / 900;
  auto test = [&](Fish& fish) {
    return fish.IsHittable() && fish.GetState() == kFishSwimming && LockableKind(fish.GetKind()) &&
           fish.TestPointHit(x, y, sx, sy);
  };
  if (pickFront_) {
    for (auto& fish : fish_)
      if (test(*fish)) return fish.get();
  } else {
    for (auto it = fish_.rbegin(); it != fish_.rend(); ++it)
      if (test(**it)) return it->get();
  }
  return nullptr;
}

void CFishManager::ClearLocksOf(std::uint32_t id, bool& ownLost) {
  if (locks_ == nullptr) return;
  // 0xFFFF matches none of the six chairs, so without an own chair ownLost is left alone.
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  for (std::uint16_t chair = 0; chair < 6; ++chair)
    if (locks_->GetLockFishID(chair) == id) {
      locks_->ClearLock(chair);
      if (chair == own) ownLost = true;
    }
}

// Moves the lock lines to the fish's present hit point, or clears the locks once it stops swimming
// or leaves the play area. ownLost is only ever raised, so one flag can gather the result over
// many fish.
void CFishManager::KeepLocks(Fish& fish, bool& ownLost) {
  if (locks_ == nullptr) return;
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  for (std::uint16_t chair = 0; chair < 6; ++chair) {
    if (locks_->GetLockFishID(chair) != fish.GetFishID()) continue;
    PathPoint p;
    if (fish.GetState() == kFishSwimming && fish.GetHitPoint(p, width_ / 1601, height_ / 900) &&
        IsInPlayArea(p.x, p.y, width_, height_)) {
      locks_->SetLockLine(chair, p.x, p.y);
    } else {
      locks_->ClearLock(chair);
      if (chair == own) ownLost = true;
    }
  }
}

bool CFishManager::HasVisibleFish() {
  for (auto& fish : fish_) {
    PathPoint p;
    if (fish->GetPathPosition(p) && p.x >= 0 && p.x <= width_ && p.y >= 0 && p.y <= height_) return true;
  }
  return false;
}

std::vector<std::uint32_t> CFishManager::GetVisibleFishIds() {
  std::vector<std::uint32_t> ids;
  for (auto& fish : fish_) {
    PathPoint p;
    if (fish->GetPathPosition(p) && p.x >= 0 && p.x <= width_ && p.y >= 0 && p.y <= height_)
      ids.push_back(fish->GetFishID());
  }
  return ids;
}

void CFishManager::Update(float dt, bool freeze) {
  std::size_t kept = 0;
  bool ownLost = false;
  std::vector<std::shared_ptr<Fish>> live;
  live.reserve(fish_.size());
  for (std::size_t i = 0; i < fish_.size(); ++i) {
    bool alive = fish_[i]->Update(dt, freeze) && fish_[i]->GetState() != kFishDying;
    if (alive) {
      live.push_back(fish_[i]);
      KeepLocks(*fish_[i], ownLost);
    } else {
      ClearLocksOf(fish_[i]->GetFishID(), ownLost);
    }
    // Recounts the old scene's survivors: if mark_ is 5 and two of the first five fish go, it
    // becomes 3.
    if (alive && i < mark_) ++kept;
  }
  fish_.swap(live);
  mark_ = kept;  // the old scene's fish stay in front
  const std::uint32_t now = clock_ ? clock_() : 0;
  for (std::size_t k = 0; k < pending_.size();) {
    PendingCatch& p = pending_[k];
    if (p.attempts < 5 && FindFish(p.id)) {
      if (now - p.created >= 700 && now - p.lastTry >= 700) {
        p.lastTry = now;
        PendingCatch copy = p;  // the send may add records
        SendAreaCatch(copy.chair, copy.id, copy.kind);
      }
      ++k;
    } else {
      // k stays put here, since the next record slides into this place.
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  // Runs after the swap, so the new target is chosen among the surviving fish.
  if (locks_ && ownLost && !locks_->IsRetargetDisabled() && !(lookingOn_ && lookingOn_())) {
    const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
    int kind = 55;
    std::uint32_t next = GetNextLockFish(&kind, 0);
    locks_->SetLockFish(own, next);
    locks_->SetLockFishKind(own, kind);
  }
}

void CFishManager::CatchFish(std::uint16_t chair, std::uint32_t id, std::int64_t score, bool) {
  Fish* fish = FindFish(id);
  if (fish == nullptr) return;
  PathPoint p;
  if (chair < 6 && coins_ && fish->GetPathPosition(p)) coins_(fish->GetKind(), p, chair, score);
  // Set before the lock moves on, as only a swimming fish is a candidate and the caught one must
  // not be chosen again.
  fish->SetState(kFishDying);
  // The own lock on a caught fish moves on, unless the fish was picked by hand.
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  if (locks_ && own < 6 && locks_->GetLockFishID(own) == id) {
    if (locks_->IsRetargetDisabled()) {
      locks_->SetLockFish(own, 0);
    } else {
      int kind = 55;
      std::uint32_t next = GetNextLockFish(&kind, id);
      if (next == id) next = 0;
      locks_->SetLockFish(own, next);
      locks_->SetLockFishKind(own, next ? kind : 55);
    }
  }
}

void CFishManager::OnFishCaught(std::uint16_t chair, std::uint32_t id, std::uint32_t, std::int64_t score,
                                const std::uint32_t* ids, const std::int32_t* scores, int n) {
  CatchFish(chair, id, score, false);
  // If the own lock has just moved to a fish that is also in ids, its turn here moves the lock
  // again.
  for (int i = 0; i < n; ++i) CatchFish(chair, ids[i], scores[i], false);
}

void CFishManager::SetFishMultiple(std::uint16_t, std::uint32_t id, int multiple) {
  if (Fish* fish = FindFish(id)) fish->SetMultiple(multiple);
}

void CFishManager::AddPendingCatch(std::uint16_t chair, std::uint32_t id, int kind) {
  Fish* fish = FindFish(id);
  if (fish == nullptr || (kind != 20 && kind != 48)) return;
  PendingCatch p;
  p.chair = chair;
  p.id = id;
  p.kind = kind;
  fish->GetPathPosition(p.position);
  p.created = clock_ ? clock_() : 0;
  pending_.push_back(p);
}

// The result points into pending_, so adding or erasing records can invalidate it.
CFishManager::PendingCatch* CFishManager::FindPendingCatch(std::uint32_t id) {
  for (PendingCatch& p : pending_)
    if (p.id == id) return &p;
  return nullptr;
}

// The fish's own kind picks the rule in take, and the loop then gathers matching swimming fish in
// list order up to limit. The carrier itself is named in fishID and left out of ids.
bool CFishManager::SendAreaCatch(std::uint16_t chair, std::uint32_t id, int) {
  Fish* f = FindFish(id);
  if (f == nullptr) return false;
  const float sx = width_ / 1601, sy = height_ / 900;
  PathPoint centre;
  const bool onPath = f->GetHitPoint(centre, sx, sy);
  CMD_C_SpecialCatch record{};
  record.chair = chair;
  record.fishID = id;
  const int kind = f->GetKind();
  CHitBox area;
  int limit = kMaxCatchIds;
  std::function<bool(const Fish&, const PathPoint&)> take;
  PendingCatch* pending = FindPendingCatch(id);
  if (kind == 22) {
    if (!onPath) return false;
    area.SetRotatedRect(bombWidth_, bombHeight_, centre.x, centre.y, centre.direction);
    take = [&](const Fish&, const PathPoint& p) { return area.Contains(p.x, p.y); };
  } else if (kind == 23) {
    take = [](const Fish&, const PathPoint&) { return true; };
  } else if (kind == 52) {
    limit = 30;
    take = [&](const Fish& c, const PathPoint&) { return c.GetMultiple() <= areaBound_; };
  } else if ((kind >= 30 && kind <= 39) || kind == 50) {
    // Kind 33 takes the fish of kind 3, and kind 50 those of kind 45.
    const int base = kind == 50 ? 45 : kind - 30;
    take = [base](const Fish& c, const PathPoint&) { return c.GetKind() == base; };
  } else if (kind == 20 || kind == 48) {
    if (!onPath) return false;
    limit = 10;
    if (kind == 20)
      area.SetRotatedRect(680 * sx, 400 * sy, centre.x, centre.y - 50 * sy, 0);
    else
      area.SetRotatedRect(630 * sx, 350 * sy, centre.x, centre.y - 205 * sy, 0);
    // The first send for a pending catch carries no ids; later ones collect the fish inside the
    // box.
    const bool collect = pending && pending->attempts > 0;
    take = [&, collect](const Fish& c, const PathPoint& p) {
      return collect && area.Contains(p.x, p.y) && c.GetMultiple() <= areaBound_ && c.GetKind() != 22 &&
             c.GetKind() != 23;
    };
  } else {
    return false;
  }
  for (auto& other : fish_) {
    if (other.get() == f || !other->IsHittable() || other->GetState() != kFishSwimming) continue;
    PathPoint p;
    if (!other->GetHitPoint(p, sx, sy) || !IsInPlayArea(p.x, p.y, width_, height_) || !take(*other, p)) continue;
    if (static_cast<int>(record.count) >= limit) break;
    record.ids[record.count++] = other->GetFishID();
  }
  const bool firstOfPending = (kind == 20 || kind == 48) && pending && pending->attempts == 0;
  // Kinds 20 and 48 may send an empty record only as that first one. A later try that finds
  // nothing returns before it is counted, so it uses up none of the five attempts.
  if (record.count == 0 && (kind == 20 || kind == 48) && !firstOfPending) return false;
  if (!sendArea_) return false;
  // Counted when handed over: a link that is down does not make it resend forever.
  if (pending) ++pending->attempts;
  // Comes after the count, because the callback may add pending records and so move the one
  // pending points to.
  return sendArea_(record);
}

void CFishManager::FinishSceneSwitch() {
  std::size_t old = std::min(mark_, fish_.size());
  // The new scene's fish move to the front, so mark_ must return to 0 or the next switch would
  // remove them too early.
  fish_.erase(fish_.begin(), fish_.begin() + static_cast<std::ptrdiff_t>(old));
  mark_ = 0;
  pending_.clear();
}

bool CFishManager::TestBulletCollision(const CBullet& bullet) {
  const float sx = width_ / 1601, sy = height_ / 900;
  for (auto& fish : fish_)
    if (fish->TestBulletHit(bullet, sx, sy)) return true;
  return false;
}

// Stops at two hits, which is all that ids can hold. For an onlooker the hits are still counted,
// but idCount stays 0.
int CFishManager::CollectBulletHits(const CBullet& bullet, bool lookingOn, std::uint32_t ids[2], int* idCount) {
  const float sx = width_ / 1601, sy = height_ / 900;
  int hits = 0;
  *idCount = 0;
  for (auto& fish : fish_) {
    if (!fish->TestBulletHit(bullet, sx, sy)) continue;
    ++hits;
    if (!lookingOn) ids[(*idCount)++] = fish->GetFishID();
    if (hits == 2) break;
  }
  return hits;
}
