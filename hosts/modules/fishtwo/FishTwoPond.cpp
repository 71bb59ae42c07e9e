#include "FishTwoPond.h"

#include <cstring>

#include "crand.h"

std::vector<CMD_S_FishTraceTimed> FishTwoPond::Spawn(int count, DWORD tick) {
  std::vector<CMD_S_FishTraceTimed> born;
  for (int i = 0; i < count; ++i) {
    CMD_S_FishTraceTimed t{};
    // Small fish mostly, a big one now and then.
    t.kind = win32::Random() % 8 == 0 ? 10 + win32::Random() % 10 : win32::Random() % 10;
    t.fishID = nextID_++;
    t.pathIndex = win32::Random() % 208;
    t.pathKind = 2;
    t.creationTick = tick;
    fish_[t.fishID] = t;
    born.push_back(t);
  }
  return born;
}

std::vector<CMD_S_FishTraceTimed> FishTwoPond::Swimming() const {
  std::vector<CMD_S_FishTraceTimed> all;
  for (const auto& [id, t] : fish_) all.push_back(t);
  return all;
}

std::vector<BYTE> FishTwoPond::Formation(int index, INT background, DWORD tick) {
  fish_.clear();
  const INT formation = index % kFormations;
  const INT count = kFishTwoSceneCounts[formation];
  std::vector<BYTE> record(16 + 8 * std::size_t(count), 0);
  std::memcpy(&record[0], &formation, 4);
  std::memcpy(&record[4], &background, 4);
  std::memcpy(&record[8], &count, 4);
  for (INT i = 0; i < count; ++i) {
    CMD_S_FishTraceTimed t{};
    t.kind = win32::Random() % 10;
    t.fishID = nextID_++;
    t.pathKind = 3;  // held by the formation, not by a path
    t.creationTick = tick;
    fish_[t.fishID] = t;
    std::memcpy(&record[12 + 4 * std::size_t(i)], &t.kind, 4);
    std::memcpy(&record[12 + 4 * std::size_t(count + i)], &t.fishID, 4);
  }
  std::memcpy(&record[12 + 8 * std::size_t(count)], &tick, 4);
  return record;
}

INT FishTwoPond::KindOf(DWORD fishID) const {
  auto found = fish_.find(fishID);
  return found == fish_.end() ? -1 : found->second.kind;
}

bool FishTwoPond::Hit(DWORD fishID) {
  INT kind = KindOf(fishID);
  return kind >= 0 && win32::Random() % Multiple(kind) == 0;
}

void FishTwoPond::Expire(DWORD tick) {
  for (auto it = fish_.begin(); it != fish_.end();)
    it = tick - it->second.creationTick > kLifeMs ? fish_.erase(it) : std::next(it);
}
