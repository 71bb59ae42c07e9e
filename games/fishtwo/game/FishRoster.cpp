/*
 * Keeps the fish in one vector, searched by id from the front, and replaces a fish in its own slot
 * so the order of arrival holds. That order decides which fish a lock moves to and which ones an
 * area catch takes before its cap. Pointers from Find are borrowed: a removal, replacement or
 * Update may end the fish unless someone else shares it.
 */
#include "FishRoster.h"

#include <algorithm>

std::vector<FishRoster::FishPtr>::const_iterator FishRoster::At(DWORD id) const {
  return std::find_if(fish_.begin(), fish_.end(), [id](const FishPtr& f) { return f->GetFishID() == id; });
}

FishRoster::FishPtr FishRoster::Add(DWORD id, int kind, int multiple, float speed, DWORD dish, float hitWidth,
                                    float hitHeight) {
  auto fish = std::make_shared<TableFish>(kind, id, multiple, speed, dish, hitWidth, hitHeight);
  auto found = At(id);
  if (found != fish_.end())
    fish_[static_cast<std::size_t>(found - fish_.begin())] = fish;  // the server's id names one fish
  else
    fish_.push_back(fish);
  return fish;
}

TableFish* FishRoster::Find(DWORD id) const {
  auto found = At(id);
  return found == fish_.end() ? nullptr : found->get();
}

bool FishRoster::Remove(DWORD id) {
  auto found = At(id);
  if (found == fish_.end()) return false;
  fish_.erase(found);
  return true;
}

void FishRoster::Transform(DWORD id, int kind) {
  auto found = At(id);
  if (found == fish_.end() || !ValidFishKind(kind)) return;
  TableFish& old = **found;
  auto fish = std::make_shared<TableFish>(kind, id, kind == 20 ? 40 : 1, old.GetSpeed(), 0, old.HitWidth(),
                                          old.HitHeight());
  // Must run before the slot is overwritten, which may destroy the old fish.
  fish->TakePlaceOf(old);
  fish_[static_cast<std::size_t>(found - fish_.begin())] = fish;
}

void FishRoster::SetMultiple(DWORD id, int multiple) {
  TableFish* fish = Find(id);
  if (fish == nullptr) return;
  const int kind = fish->GetKind();
  // Requests for other kinds are dropped without notice.
  if (kind == 20 || kind == 41 || kind == 42) fish->SetMultiple(multiple);
}

void FishRoster::MarkLeaving() {
  for (const FishPtr& fish : fish_) fish->SetLeaving();
}

void FishRoster::RemoveLeaving() {
  std::erase_if(fish_, [](const FishPtr& fish) { return fish->IsLeaving(); });
}

void FishRoster::Update(float dt, bool frozen) {
  // The predicate itself moves the fish; erase_if calls it once for each, so none steps twice.
  std::erase_if(fish_, [&](const FishPtr& fish) { return !fish->Update(dt, frozen, sx_, sy_); });
}

bool FishRoster::Lockable(const TableFish& fish) const {
  return !fish.IsLeaving() && LockableKind(fish.GetKind()) && (!lockTest_ || lockTest_(fish));
}

std::pair<DWORD, int> FishRoster::GetNextLockFish(DWORD current) const {
  std::vector<const TableFish*> candidates;
  for (const FishPtr& f : fish_)
    if (Lockable(*f)) candidates.push_back(f.get());
  if (candidates.empty()) return {0, kNoFishKind};
  std::size_t next = 0;
  // With candidates 5, 9 and 12, current 9 gives 12 and current 12 wraps to 5; a sole candidate
  // follows itself, and an unknown id or 0 gives the first.
  for (std::size_t k = 0; k < candidates.size(); ++k)
    if (current != 0 && candidates[k]->GetFishID() == current) next = (k + 1) % candidates.size();
  return {candidates[next]->GetFishID(), candidates[next]->GetKind()};
}

std::vector<DWORD> FishRoster::AreaCatch(DWORD id, int bound, const FishTest& candidate,
                                         const FishTest& inBombArea) const {
  std::vector<DWORD> ids;
  const TableFish* special = Find(id);
  if (special == nullptr) return ids;
  const AreaCatchRule rule = AreaCatchRuleOfKind(special->GetKind());
  for (const FishPtr& fish : fish_) {
    // Checked before each fish, so a cap of 0 takes none.
    if (ids.size() >= rule.cap) break;
    if (fish.get() == special || fish->IsLeaving() || !candidate(*fish)) continue;
    bool take = false;
    switch (rule.how) {
      // Without a bomb test nothing is taken.
      case AreaCatch::Bomb: take = inBombArea && inBombArea(*fish); break;
      case AreaCatch::WholeScreen: take = true; break;
      // A special fish of kind 33 takes the fish of kind 3.
      case AreaCatch::SameBase: take = fish->GetKind() == special->GetKind() - 30; break;
      case AreaCatch::Bounded: take = fish->GetMultiple() <= bound; break;
      case AreaCatch::None: break;
    }
    if (take) ids.push_back(fish->GetFishID());
  }
  return ids;
}
