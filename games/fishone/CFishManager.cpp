/*
 * Owns the fish on screen and carries out what happens to them: aiming locks, bullet hits, catches
 * and area catches. Fish enter through CreateFish and leave in Update, which also moves locks,
 * sorts for drawing, resends pending area catches and places particle emitters. List order is draw
 * order, and lookups and hit tests walk the same list. During a scene switch mark_ counts the old
 * fish at the front of the list, and until FinishSceneSwitch removes them nothing may be erased or
 * reordered by Update.
 */
#include "CFishManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CBullet.h"
#include "PathGeometry.h"
#include "CHitBox.h"
#include "FishKinds.h"
#include "HGE.h"
#include "hgeAnimation.h"

namespace {
// Kinds 0 to 14 and the three exceptions can be neither locked nor picked with the pointer.
bool LockableKind(int kind) { return kind > 14 && kind != 44 && kind != 45 && kind != 51; }
}  // namespace

// Fish made by CreateFish are given the address of world_, and reach this manager through it.
CFishManager::CFishManager() { world_.manager = this; }

CFishManager::~CFishManager() {
  ClearPhoenixEffects();
  fish_.clear();
}

void CFishManager::Log(const char* text) const {
  if (world_.log)
    world_.log(text);
  else if (hge_)
    hge_->System_WriteLog("%s", text);
}

bool CFishManager::LoadResources(std::atomic<int>* progress) {
  auto has = [this](const char* name) { return world_.animation && world_.animation(name) != nullptr; };
  char name[32];
  for (int kind = 0; kind <= 54; ++kind) {
    // Resource names count from one, so kind 22 needs "fish23" and "fish23_die". The kinds skipped
    // here are 20, 24 to 43, 48, 50, 52 and 53.
    const bool plain = kind <= 19 || (kind >= 21 && kind <= 23) || (kind >= 44 && kind <= 47) || kind == 49 ||
                       kind == 51 || kind == 54;
    if (!plain) continue;
    std::snprintf(name, sizeof(name), "fish%d", kind + 1);
    if (!has(name)) return false;
    std::snprintf(name, sizeof(name), "fish%d_die", kind + 1);
    if (!has(name)) return false;
    // A full load adds 23 steps: 5 here, for kinds 0, 6, 12, 18 and 54, and 18 from the counted
    // frame sets below. A progress bar sized to this total depends on both loops.
    if (progress && kind % 6 == 0) ++*progress;
  }
  struct Frames {
    const char* format;
    int count;
    bool counted;
  } frames[] = {{"fish21_%d", 25, false},  {"fish49_%d", 25, true},   {"fish21_d_%d", 16, false},
                {"fish49_d_%d", 16, true}, {"fish53_%d", 16, true},   {"fish53_d_%d", 15, true},
                {"fish55_%d", 19, true}};
  for (const Frames& f : frames)
    for (int i = 0; i < f.count; ++i) {
      std::snprintf(name, sizeof(name), f.format, i + 1);
      if (world_.sprite) world_.sprite(name);  // missing frames are left out
      if (progress && f.counted && i % 6 == 0) ++*progress;
    }
  for (const char* a : {"dish", "dish_die", "halo", "halo_die", "score_num", "score_num_small"})
    if (!has(a)) return false;
  return true;
}

// The new fish goes to the end of the list and stays there until the next sort in Update. The list
// shares ownership with the caller, and a null from NewFish is passed on without being stored.
std::shared_ptr<Fish> CFishManager::CreateFish(int kind, std::uint32_t id, int multiple, float speed,
                                               float hitWidth, float hitHeight, float fifth) {
  auto fish = NewFish(kind, id, multiple, speed, hitWidth, hitHeight, fifth, &world_);
  if (fish) fish_.push_back(fish);
  return fish;
}

// Sees hittable fish only, so the fish of a coming scene, or one already made unhittable, are not
// found. FindAnyFish has no such limit.
Fish* CFishManager::FindFish(std::uint32_t id) {
  for (auto& fish : fish_)
    if (fish->IsHittable() && fish->GetFishID() == id) return fish.get();
  return nullptr;
}

Fish* CFishManager::FindAnyFish(std::uint32_t id) {
  for (auto& fish : fish_)
    if (fish->GetFishID() == id) return fish.get();
  return nullptr;
}

bool CFishManager::IsLockCandidate(const Fish& fish) const {
  PathPoint p;
  return fish.IsHittable() && fish.GetState() == kFishSwimming && LockableKind(fish.GetKind()) &&
         fish.GetHitPoint(p) && IsInPlayArea(p.x, p.y, world_.width, world_.height);
}

// Steps through the candidates in list order and wraps round: with ids 7, 9 and 12, current 9
// gives 12 and current 12 gives 7. A current id that is not a candidate gives the first one. With
// no candidates the result is 0 and the kind is 55, one above the last real kind.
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

Fish* CFishManager::FindFishAtPoint(float x, float y) {
  const std::uint32_t now = Now();
  // The search direction flips when more than 300 ms have passed since the last flip, so repeated
  // clicks on overlapping fish can reach both the front and the back one. The first call only
  // starts the timer. The unsigned difference stays right when the tick count wraps.
  if (!pickStarted_) {
    pickStarted_ = true;
    pickFlip_ = now;
  } else if (now - pickFlip_ > 300) {
    pickFront_ = !pickFront_;
    pickFlip_ = now;
  }
  auto test = [&](Fish& fish) {
    return fish.IsHittable() && fish.GetState() == kFishSwimming && LockableKind(fish.GetKind()) &&
           fish.TestPointHit(x, y);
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
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  for (std::uint16_t chair = 0; chair < 6; ++chair)
    if (locks_->GetLockFishID(chair) == id) {
      locks_->ClearLock(chair);
      if (chair == own) ownLost = true;
    }
}

// Moves the lock line of each chair aiming at this fish, or clears the lock once the fish stops
// swimming or leaves the play area. ownLost is only ever set, never reset, so Update can gather it
// over all fish and choose a new target once.
void CFishManager::KeepLocks(Fish& fish, bool& ownLost) {
  if (locks_ == nullptr) return;
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  for (std::uint16_t chair = 0; chair < 6; ++chair) {
    if (locks_->GetLockFishID(chair) != fish.GetFishID()) continue;
    PathPoint p;
    if (fish.GetState() == kFishSwimming && fish.GetHitPoint(p) && IsInPlayArea(p.x, p.y, world_.width, world_.height)) {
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
    if (fish->IsHittable() && fish->GetHitPoint(p) && IsInPlayArea(p.x, p.y, world_.width, world_.height))
      return true;
  }
  return false;
}

std::vector<std::uint32_t> CFishManager::GetVisibleFishIds() {
  std::vector<std::uint32_t> ids;
  for (auto& fish : fish_) {
    PathPoint p;
    if (fish->IsHittable() && fish->GetHitPoint(p) && IsInPlayArea(p.x, p.y, world_.width, world_.height))
      ids.push_back(fish->GetFishID());
  }
  return ids;
}

void CFishManager::CatchVisibleFish() {
  for (std::size_t i = 0; i < fish_.size(); ++i) {
    // The copy keeps the fish alive through Catch, and the index loop stays valid if the list
    // grows meanwhile.
    std::shared_ptr<Fish> fish = fish_[i];
    PathPoint p;
    if (fish->IsHittable() && fish->GetHitPoint(p) && IsInPlayArea(p.x, p.y, world_.width, world_.height))
      fish->Catch(4, 100000, false);
  }
}

void CFishManager::Update(float dt, bool frozen) {
  UpdatePhoenixEffects(dt);
  bool ownLost = false;
  for (std::size_t i = 0; i < fish_.size();) {
    // This copy is needed after the erase below, where the fish's id is still read to clear its
    // locks.
    std::shared_ptr<Fish> fish = fish_[i];
    RegisterPhoenixEffect(*fish);
    // A finished fish stays in the list while mark_ is set, because removing it would shift the
    // border between old and new fish. It is taken out by a later Update or by FinishSceneSwitch.
    if (fish->Update(dt, frozen) && mark_ == 0) {
      fish->SettleCatch();
      fish_.erase(fish_.begin() + static_cast<std::ptrdiff_t>(i));
      ClearLocksOf(fish->GetFishID(), ownLost);
      continue;
    }
    KeepLocks(*fish, ownLost);
    ++i;
  }
  if (mark_ == 0)
    std::stable_sort(fish_.begin(), fish_.end(),
                     [](const std::shared_ptr<Fish>& a, const std::shared_ptr<Fish>& b) {
                       return a->GetDepth() > b->GetDepth();
                     });
  // No new target is chosen for a player who only looks on or while retargeting is disabled; the
  // lost lock then simply stays cleared.
  if ((locks_ && locks_->IsRetargetDisabled()) || (lookingOn_ && lookingOn_())) ownLost = false;
  if (locks_ && ownLost) {
    const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
    int kind = 55;
    const std::uint32_t next = GetNextLockFish(&kind, 0);
    locks_->SetLockFish(own, next);
    locks_->SetLockFishKind(own, kind);
  }
  const std::uint32_t now = Now();
  for (std::size_t k = 0; k < pending_.size();) {
    PendingCatch& p = pending_[k];
    if (p.attempts < 5 && FindFish(p.id)) {
      // A record is sent no sooner than 700 ms after its creation and then at least 700 ms apart.
      // It is dropped after five counted attempts, or as soon as its fish can no longer be found.
      if (now - p.created >= 700 && now - p.lastTry >= 700) {
        p.lastTry = now;
        PendingCatch copy = p;  // the send may add records
        SendAreaCatch(copy.chair, copy.id, copy.kind);
      }
      ++k;
    } else {
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  for (auto& fish : fish_) PlaceEmitters(*fish);
}

void CFishManager::PlaceEmitters(Fish& fish) {
  FishParticles* kit = world_.particles;
  if (kit == nullptr || fish.GetEffectIds().empty()) return;
  const bool live = fish.IsActive() && fish.GetState() != kFishDying;
  PathPoint p;
  fish.GetPathPosition(p);
  const float sx = world_.sx(), sy = world_.sy();
  const bool flipped = world_.IsFlipped();
  const float d = p.direction, dd = flipped ? RotateHalfTurn(d) : d;
  const int kind = fish.GetKind();
  int k = 0;
  for (int handle : fish.GetEffectIds()) {
    // Counts skipped handles too, so each emitter keeps its own offset when an earlier one is
    // missing.
    const int index = k++;
    if (handle == -1 || !kit->Exists(handle)) continue;
    if (!live) {
      if (kit->GetState(handle) != 0) kit->SetState(handle, 0);
      continue;
    }
    // For these kinds the emitters are only started here; their position is not set.
    if (kind >= 27 && kind <= 29) {
      if (kit->GetState(handle) == 0) kit->SetState(handle, 1);
      continue;
    }
    float x = p.x, y = p.y, z = 0.549f;
    bool turn = false;
    if (kind == 49 || kind == 54) {
      // Offsets run along the unflipped heading and are mirrored afterwards with the whole point.
      // At heading 0 and scale 1 the emitter sits 75 to the right of the fish's path position.
      x += 75 * sx * std::cos(d);
      y += 70 * sy * std::sin(d);
      turn = true;
    } else if (kind == 12) {
      x -= 40 * sx * std::cos(d);
      y -= 40 * sy * std::sin(d);
      turn = true;
    } else if (kind == 47) {
      turn = true;
    } else if (kind >= 24 && kind <= 26) {
      // Spreads the emitters along the body: index 0 lies 120 ahead, index 1 at the path position
      // and index 2 120 behind.
      const float o = 120.0f - 120.0f * static_cast<float>(index);
      x += o * sx * std::cos(d);
      y += o * sx * std::sin(d);
      z = 0.55f;
    } else if (kind == 52) {
      z = 0.546f;
    }
    PathPoint at = flipped ? world_.Mirror(x, y) : PathPoint{x, y, 0};
    if (kind == 52 && flipped) at.y += 100 * sy;
    kit->Move(handle, at.x, at.y, z, false);
    // Turns the heading from radians into the kit's degrees with the zero moved by a quarter turn:
    // heading 0 becomes 90, and a heading of pi/2 becomes 0.
    if (turn) kit->SetDirection(handle, (kPi / 2 - dd) * 180 / kPi);
    if (kind == 52) kit->SetDirection(handle, 0);
    // Started only after the move, so that it does not begin at its former place.
    if (kit->GetState(handle) == 0) kit->SetState(handle, 1);
  }
}

void CFishManager::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  for (auto& fish : fish_) fish->Render(dx, dy, hscale, vscale, flipped);
  RenderPhoenixEffects(dx, dy, hscale, vscale, flipped);
}

void CFishManager::RenderCatchEffects(float dx, float dy, float hscale, float vscale, bool flipped) {
  for (auto& fish : fish_) {
    Fish* shown = fish.get();
    if (fish->GetKind() == 53 && fish->GetLinkedFish()) shown = fish->GetLinkedFish();
    shown->RenderCatchEffect(dx, dy, hscale, vscale, flipped);
  }
}

void CFishManager::Clear() {
  ClearPhoenixEffects();
  fish_.clear();
  pending_.clear();
  // With the list empty, a leftover mark would keep Update from removing or sorting the next fish.
  mark_ = 0;
}

// Replaces a fish by one of another kind under the same id. The old one stays in the list, renamed
// and set to the last point of its path, while the new one takes over its position and state.
Fish* CFishManager::TransformFish(std::uint32_t id, int kind) {
  Fish* old = FindAnyFish(id);
  if (old == nullptr || kind < 0 || kind > 54) return nullptr;
  const int multiple = kind == 20 ? 40 : kind == 48 ? 80 : 1;
  const KindValues v = kindValues_ ? kindValues_(kind) : KindValues{};
  PathPoint at{-500, -500, 0};
  old->GetPathPosition(at);
  const int state = old->GetState();
  // Must come before the new fish is created: the old one stands earlier in the list, and a search
  // by id would otherwise still find it.
  old->SetFishID(kReplacedFish);
  if (!old->GetPath().empty()) old->SetPathIndex(static_cast<int>(old->GetPath().size()) - 1);
  auto fish = CreateFish(kind, id, multiple, v.speed, v.hitWidth, v.hitHeight, v.fifth);
  // A path of one point with a pause on it makes the new fish stand where the old one was, or at
  // -500, -500 if the old one had no position.
  fish->GetPath().assign(1, at);
  fish->SetPathPause(0, 2000);
  fish->SetState(state);
  fish->SetHittable(true);
  return fish.get();
}

void CFishManager::ReleaseOwnLock(std::uint32_t id) {
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  if (locks_ == nullptr || own > 5 || locks_->GetLockFishID(own) != id) return;
  if (locks_->IsRetargetDisabled()) {
    locks_->SetLockFish(own, 0);
    locks_->SetLockFishKind(own, 55);
    return;
  }
  int kind = 55;
  // Starting from the caught id moves the aim to the next fish in the list. If the caught fish no
  // longer counts as a candidate, the search falls back to the first one.
  const std::uint32_t next = GetNextLockFish(&kind, id);
  locks_->SetLockFish(own, next);
  locks_->SetLockFishKind(own, kind);
}

void CFishManager::GiveCoins(Fish& fish, std::uint16_t chair, std::int64_t score, bool atHitPoint) {
  if (!coins_ || chair > 5) return;
  PathPoint p;
  const bool on = atHitPoint ? fish.GetHitPoint(p) : fish.GetPathPosition(p);
  if (on) coins_(fish.GetKind(), p, chair, score);
}

void CFishManager::CatchFish(std::uint16_t chair, std::uint32_t id, std::int64_t score, bool big) {
  Fish* f = FindFish(id);
  if (f == nullptr) {
    PlayPhoenixEffect(id);  // a phoenix already gone still shows its death
    return;
  }
  // A fish of kind 54 that is off its path gets only the separate effect. It returns before Catch,
  // the lock change and the coins.
  if (f->GetKind() == 54 && !f->IsOnPath()) {
    StartPhoenixEffect(*f);
    return;
  }
  if (f->GetKind() == 53) f = f->GetLinkedFish();
  if (f == nullptr) return;
  f->Catch(chair, score, big);
  ReleaseOwnLock(f->GetFishID());
  GiveCoins(*f, chair, score, false);
  if (f->GetKind() == 21 && freeze_) freeze_(true);
}

void CFishManager::OnFishCaught(std::uint16_t chair, std::uint32_t id, std::uint32_t, std::int64_t score,
                                const std::uint32_t* ids, const std::int32_t* scores, int n) {
  // Cannon types 4 to 7 count as big.
  const bool big = cannonType_ && chair < 6 && cannonType_(chair) > 3;
  if (Fish* f = FindFish(id)) {
    if (f->GetState() != kFishDying) CatchFish(chair, id, score, big);
    if (f->GetKind() == 53) {
      Fish* inner = f->GetLinkedFish();
      if (inner && inner->GetState() != kFishDying) inner->Catch(chair, score, big);
    }
    // Reached by fish that CatchFish did not leave dying, such as kind 54 off its path, for which
    // CatchFish gave no coins. Without a path position the coins start from the default point.
    if (f->GetState() != kFishDying) {
      PathPoint p;
      if (!f->GetPathPosition(p)) p = PathPoint{};
      if (coins_ && chair < 6) coins_(f->GetKind(), p, chair, score);
    }
  }
  for (int i = 0; i < n; ++i) {
    Fish* m = FindFish(ids[i]);
    if (m == nullptr || m->GetState() == kFishDying) continue;
    m->Catch(chair, static_cast<std::int64_t>(scores[i]), big);
    GiveCoins(*m, chair, score, true);
  }
}

void CFishManager::SetFishMultiple(std::uint16_t, std::uint32_t id, int multiple) {
  Fish* fish = FindAnyFish(id);
  if (fish && (fish->GetKind() == 20 || fish->GetKind() == 48)) fish->SetMultiple(multiple);
}

// Only records the catch for kinds 20 and 48; nothing is sent here. Update does the sending, and
// the record's attempt count decides what SendAreaCatch puts in it.
void CFishManager::AddPendingCatch(std::uint16_t chair, std::uint32_t id, int kind) {
  Fish* fish = FindFish(id);
  if (fish == nullptr || (kind != 20 && kind != 48)) return;
  PendingCatch p;
  p.chair = chair;
  p.id = id;
  p.kind = kind;
  fish->GetPathPosition(p.position);
  p.created = Now();
  pending_.push_back(p);
}

CFishManager::PendingCatch* CFishManager::FindPendingCatch(std::uint32_t id) {
  for (PendingCatch& p : pending_)
    if (p.id == id) return &p;
  return nullptr;
}

// Builds the list of fish caught along with this one and hands it to sendArea_. The kind is read
// from the fish itself, and for kind 53 from its linked fish, while the record keeps the id that
// was asked for. Each kind sets a test in take, and the common loop applies it to the other
// swimming, hittable fish in the play area.
bool CFishManager::SendAreaCatch(std::uint16_t chair, std::uint32_t id, int) {
  Fish* f = FindFish(id);
  if (f && f->GetKind() == 53) f = f->GetLinkedFish();
  if (f == nullptr) return false;
  const float sx = world_.sx(), sy = world_.sy();
  PathPoint centre;
  const bool onPath = f->GetHitPoint(centre);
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
    // Each of these kinds gathers one plain kind: 30 to 39 take 0 to 9, so 34 takes kind 4, and 50
    // takes 45.
    const int base = kind == 50 ? 45 : kind - 30;
    take = [base](const Fish& c, const PathPoint&) { return c.GetKind() == base; };
  } else if (kind == 20 || kind == 48) {
    if (!onPath) return false;
    limit = 10;
    if (kind == 20)
      area.SetRotatedRect(680 * sx, 400 * sy, centre.x, centre.y - 50 * sy, 0);
    else
      area.SetRotatedRect(630 * sx, 350 * sy, centre.x, centre.y - 205 * sy, 0);
    // The first send of a pending catch carries no fish. Only later ones collect, up to ten inside
    // the area and within the multiple bound, leaving out kinds 22 and 23.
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
    if (!other->GetHitPoint(p) || !IsInPlayArea(p.x, p.y, world_.width, world_.height) || !take(*other, p)) continue;
    // Keeps the count within the ids array; fish later in the list are left out.
    if (static_cast<int>(record.count) >= limit) break;
    record.ids[record.count++] = other->GetFishID();
  }
  const bool firstOfPending = (kind == 20 || kind == 48) && pending && pending->attempts == 0;
  // An empty record goes out for kinds 20 and 48 only as the first send. Later empty tries return
  // before the attempt is counted, so the record stays pending until fish come into the area or
  // its own fish is gone.
  if (record.count == 0 && (kind == 20 || kind == 48) && !firstOfPending) return false;
  if (!sendArea_) return false;
  // Counted when handed over: a link that is down does not make it resend forever.
  if (pending) ++pending->attempts;
  return sendArea_(record);
}

void CFishManager::FinishSceneSwitch() {
  // The bound protects the erase below in case the list is now shorter than the mark.
  const std::size_t old = std::min(mark_, fish_.size());
  // A caught masked king of the old scene still pays its seat.
  for (std::size_t i = 0; i < old; ++i)
    fish_[i]->SettleCatch();
  fish_.erase(fish_.begin(), fish_.begin() + static_cast<std::ptrdiff_t>(old));
  mark_ = 0;
  pending_.clear();
  const float k = 1.5f * world_.sx();
  if (FishParticles* kit = world_.particles) {
    const float at[2][2] = {{world_.width / 2, world_.height}, {world_.width / 2, world_.height * 2 / 5}};
    const char* names[2] = {"Fireworks3", "Fireworks11"};
    for (int i = 0; i < 2; ++i)
      if (const int handle = kit->Find(names[i])) {
        kit->Move(handle, at[i][0], at[i][1], 0.45f, false);
        kit->SetScale(handle, k);
        // Stopping before starting makes the fireworks begin anew even if they are still running.
        kit->SetState(handle, 0);
        kit->SetState(handle, 1);
      }
  }
  world_.Effect(25);
  // Fish of the new scene become targets only now, after the old ones are gone.
  for (auto& fish : fish_) fish->SetHittable(true);
}

bool CFishManager::TestBulletCollision(const CBullet& bullet) {
  for (auto& fish : fish_)
    if (fish->TestBulletCollision(bullet)) return true;
  return false;
}

// Lets one bullet hit at most two fish, in list order, which also keeps within the two places in
// ids. When looking on, hits are still counted and returned, but no ids are reported.
int CFishManager::CollectBulletHits(const CBullet& bullet, bool lookingOn, std::uint32_t ids[2], int* idCount) {
  const std::uint16_t own = ownChair_ ? ownChair_() : 0xFFFF;
  int hits = 0;
  *idCount = 0;
  for (auto& fish : fish_) {
    if (!fish->TestBulletHit(bullet)) continue;
    ++hits;
    if (bullet.GetChair() == own) {
      fish->StartHitFlash(true);
      const int kind = fish->GetKind();
      // Own hits are counted per kind, not per fish, and the sound comes on the 30th, 60th and so
      // on. The count stands before the test for the sound callback, so it advances even without
      // one.
      if ((kind == 49 || kind == 53 || kind == 20 || kind == 48 || kind == 19) && ++ownHits_[kind] % 30 == 0 &&
          world_.playFishSound)
        world_.playFishSound(kind);
    }
    if (!lookingOn) ids[(*idCount)++] = fish->GetFishID();
    if (hits == 2) break;
  }
  return hits;
}
