/*
 * Keeps the live fish of a table in a map by id and makes the records that describe them to
 * clients. Every new fish passes through Born, which gives it its id, birth tick and multiple;
 * Spawn then adds a trace, while formations and rings list their fish in a record of their own.
 * Hit and Grow draw on the same random source as the births, so the order of calls decides the
 * outcome for a given seed.
 */
#include "FishPond.h"

#include <algorithm>
#include <cstring>

#include "FishLines.h"
#include "FishRules.h"

namespace {

constexpr int kTablePaths = 208;  // the client's path table

// The kinds a masked king may carry: the small and middle fish and the area catchers.
constexpr INT kInnerKinds[] = {1, 3, 5, 8, 10, 12, 15, 18, 22, 23, 52, 30, 35, 39, 50};

}  // namespace

// Out of 100 draws, 65 give kinds 0 to 9, 20 give kinds 10 to 19, and 15 give one from 20 up.
INT FishPond::BeatKind() {
  const int band = Random() % 100;
  if (band < 65) return Random() % 10;
  if (band < 85) return 10 + Random() % 10;
  return 20 + Random() % (kFishKinds - 20);
}

PondFish& FishPond::Born(INT kind, DWORD tick, INT inner) {
  PondFish fish;
  fish.kind = kind;
  // Ids start at 1 and are not reused when a fish leaves, so a late message about an old fish does
  // not reach a new one.
  fish.id = nextID_++;
  fish.born = tick;
  fish.multiple = fishrules::Multiple(kind);
  if (kind == fishrules::kMaskKing)
    fish.inner = inner >= 0 ? inner : kInnerKinds[Random() % (sizeof kInnerKinds / sizeof kInnerKinds[0])];
  return fish_[fish.id] = fish;
}

void FishPond::LineOrCurve(PondFish& fish) {
  CMD_S_FishTrace& t = fish.points;
  t.count = fishlines::LineOrCurve([this] { return Random(); }, t.points);
  // Three points make a curve; any other count is sent as a straight line.
  const bool curve = t.count == 3;
  t.kind = fish.kind;
  t.fishID = fish.id;
  t.pathKind = curve ? 1 : 0;
  t.creationTick = fish.born;
  fish.trace = PondFish::Trace::Points;
}

FishPond::Traces FishPond::Spawn(int count, DWORD tick) {
  Traces born;
  for (int i = 0; i < count; ++i) {
    PondFish& fish = Born(BeatKind(), tick);
    // One fish in three follows the path table. The trace set in either branch tells Swimming
    // which record to send again.
    if (Random() % 3 == 0) {
      CMD_S_FishTraceTimed& t = fish.table;
      t.kind = fish.kind;
      t.fishID = fish.id;
      t.pathIndex = Random() % kTablePaths;
      t.pathKind = 2;
      t.creationTick = tick;
      fish.trace = PondFish::Trace::Table;
      born.table.push_back(t);
    } else {
      LineOrCurve(fish);
      born.points.push_back(fish.points);
    }
  }
  return born;
}

FishPond::Traces FishPond::Swimming() const {
  Traces all;
  for (const auto& [id, fish] : fish_) {
    if (fish.trace == PondFish::Trace::Points) all.points.push_back(fish.points);
    if (fish.trace == PondFish::Trace::Table) all.table.push_back(fish.table);
  }
  return all;
}

std::vector<BYTE> FishPond::Formation(int index, INT background, DWORD tick) {
  fish_.clear();
  const INT formation = index % kFormations;
  const INT count = kFormationCounts[formation];
  // Twelve bytes of header, 8 per fish and 4 for the tick. Formation 3 has 64 fish: 528 bytes,
  // with kinds at 12, ids at 268 and the tick at 524.
  std::vector<BYTE> record(16 + 8 * std::size_t(count), 0);
  std::memcpy(&record[0], &formation, 4);
  std::memcpy(&record[4], &background, 4);
  std::memcpy(&record[8], &count, 4);
  for (INT i = 0; i < count; ++i) {
    const PondFish& fish = Born(Random() % 10, tick);
    std::memcpy(&record[12 + 4 * std::size_t(i)], &fish.kind, 4);
    std::memcpy(&record[12 + 4 * std::size_t(count + i)], &fish.id, 4);
  }
  std::memcpy(&record[12 + 8 * std::size_t(count)], &tick, 4);
  return record;
}

CMD_S_FishCircle FishPond::Circle(DWORD tick) {
  CMD_S_FishCircle ring{};
  ring.centreX = 400 + static_cast<float>(Random() % 800);
  ring.centreY = 250 + static_cast<float>(Random() % 400);
  ring.delayStep = 1;
  ring.speed = 2;
  // Gives 20 up to kCircleFish fish, so the ring's arrays are not overrun.
  ring.count = 20 + Random() % (kCircleFish - 19);
  for (INT i = 0; i < ring.count; ++i) {
    // Small fish lead the ring; every fourth is a bigger one that starts later.
    const PondFish& fish = Born(i % 4 == 3 ? 8 + Random() % 8 : Random() % 8, tick);
    ring.kinds[i] = fish.kind;
    ring.ids[i] = fish.id;
  }
  ring.creationTick = tick;
  return ring;
}

DWORD FishPond::Add(INT kind, DWORD tick, INT inner) { return Born(kind, tick, inner).id; }

const PondFish* FishPond::Find(DWORD fishID) const {
  auto found = fish_.find(fishID);
  return found == fish_.end() ? nullptr : &found->second;
}

INT FishPond::KindOf(DWORD fishID) const {
  const PondFish* fish = Find(fishID);
  return fish ? fish->kind : -1;
}

bool FishPond::Hit(DWORD fishID) {
  const PondFish* fish = Find(fishID);
  // Chance and pay balance out: multiple 5 is caught one time in 5 and pays five times the stake.
  return fish != nullptr && Random() % fish->multiple == 0;
}

INT FishPond::Grow(DWORD fishID) {
  auto found = fish_.find(fishID);
  if (found == fish_.end() || !fishrules::IsMultipleFish(found->second.kind)) return 0;
  // Kind 20 starts at 22, grows by 1 to 3 per miss and stops at 66. Each step also makes it harder
  // to catch.
  PondFish& fish = found->second;
  // Up to three times what it started with.
  fish.multiple = std::min(fish.multiple + 1 + Random() % 3, 3 * fishrules::Multiple(fish.kind));
  return fish.multiple;
}

void FishPond::Expire(DWORD tick) {
  // The unsigned difference stays right when the tick counter wraps. A fish exactly 40000 ms old
  // still stays.
  for (auto it = fish_.begin(); it != fish_.end();)
    it = tick - it->second.born > kLifeMs ? fish_.erase(it) : std::next(it);
}
