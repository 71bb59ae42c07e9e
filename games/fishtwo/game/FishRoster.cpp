#include "FishRoster.h"

const RosterFish* FishRoster::Find(DWORD id) const {
  auto found = fish_.find(id);
  return found == fish_.end() ? nullptr : &found->second;
}

void FishRoster::Transform(DWORD id, int kind) {
  auto found = fish_.find(id);
  if (found == fish_.end() || !ValidFishKind(kind)) return;
  found->second = {kind, kind == 20 ? 40 : 1, 0, found->second.leaving};
}

void FishRoster::SetMultiple(DWORD id, int multiple) {
  auto found = fish_.find(id);
  if (found == fish_.end()) return;
  const int kind = found->second.kind;
  if (kind == 20 || kind == 41 || kind == 42) found->second.multiple = multiple;
}

void FishRoster::MarkLeaving() {
  for (auto& [id, fish] : fish_) fish.leaving = true;
}

void FishRoster::RemoveLeaving() {
  std::erase_if(fish_, [](const auto& entry) { return entry.second.leaving; });
}

std::pair<DWORD, int> FishRoster::GetNextLockFish(DWORD current) const {
  auto lockable = [](const auto& entry) { return !entry.second.leaving && LockableKind(entry.second.kind); };
  for (auto it = fish_.upper_bound(current); it != fish_.end(); ++it)
    if (lockable(*it)) return {it->first, it->second.kind};
  for (auto it = fish_.begin(); it != fish_.end() && it->first <= current; ++it)
    if (lockable(*it)) return {it->first, it->second.kind};
  return {0, kNoFishKind};
}

std::vector<DWORD> FishRoster::AreaCatch(DWORD id, int bound, const std::function<bool(DWORD)>& inBombArea) const {
  std::vector<DWORD> ids;
  const RosterFish* special = Find(id);
  if (special == nullptr) return ids;
  const AreaCatchRule rule = AreaCatchRuleOfKind(special->kind);
  for (const auto& [other, fish] : fish_) {
    if (ids.size() >= rule.cap) break;
    if (other == id || fish.leaving) continue;
    bool take = false;
    switch (rule.how) {
      case AreaCatch::Bomb: take = inBombArea && inBombArea(other); break;
      case AreaCatch::WholeScreen: take = true; break;
      case AreaCatch::SameBase: take = fish.kind == special->kind - 30; break;
      case AreaCatch::Bounded: take = fish.multiple <= bound; break;
      case AreaCatch::None: break;
    }
    if (take) ids.push_back(other);
  }
  return ids;
}
