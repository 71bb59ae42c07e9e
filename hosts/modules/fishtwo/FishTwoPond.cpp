/*
 * Keeps a table's live fish in one map keyed by id and turns draws from the random source into
 * kinds, paths and catches. New fish enter through Born, which stores them before the caller fills
 * in how they swim and copies that into what clients are sent. Hits, growth and newcomers' traces
 * are later answered from the same map. Draw order matters: a seed or script repeats a table only
 * while the draws keep their sequence.
 */
#include "FishTwoPond.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "FishLines.h"
#include "FishTwoRules.h"

namespace {

constexpr int kTablePaths = 208;  // the client's path table

}  // namespace

// Takes two draws, band then kind: 70% give 0 to 9, 18% give 10 to 19, the rest 20 and up. Draws
// must not be negative, or the kind would be too.
INT FishTwoPond::BeatKind() {
  const int band = Random() % 100;
  if (band < 70) return Random() % 10;
  if (band < 88) return 10 + Random() % 10;
  return 20 + Random() % (kFishTwoKinds - 20);
}

// The reference points into the map, so callers' changes reach the stored fish; it holds until
// that fish is erased.
FishTwoFish& FishTwoPond::Born(INT kind, DWORD tick) {
  FishTwoFish fish;
  fish.trace.kind = kind;
  fish.trace.fishID = nextID_++;
  fish.trace.creationTick = tick;
  fish.multiple = fishtworules::Multiple(kind);
  return fish_[fish.trace.fishID] = fish;
}

FishTwoPond::Traces FishTwoPond::Spawn(int count, DWORD tick) {
  Traces born;
  for (int i = 0; i < count; ++i) {
    const INT kind = BeatKind();
    FishTwoFish& fish = Born(kind, tick);
    // One fish in three takes the path table: draws 2, 2, 0, 17 give kind 2 on path 17.
    if (Random() % 3 == 0) {
      fish.trace.pathIndex = Random() % kTablePaths;
      fish.trace.pathKind = 2;
      born.table.push_back(fish.trace);
      continue;
    }
    FishTwoTrace& t = fish.points;
    float points[6] = {};
    t.count = fishlines::LineOrCurve([this] { return Random(); }, points);
    std::copy(std::begin(points), std::end(points), t.points);
    t.kind = static_cast<DWORD>(kind);
    t.fishID = fish.trace.fishID;
    t.pathMode = t.count == 3 ? 1 : 0;
    t.startStamp = tick;
    fish.told = FishTwoFish::Told::Points;
    born.points.push_back(t);
  }
  return born;
}

FishTwoPond::Traces FishTwoPond::Swimming() const {
  Traces all;
  for (const auto& [id, fish] : fish_) {
    if (fish.told == FishTwoFish::Told::Points) all.points.push_back(fish.points);
    if (fish.told == FishTwoFish::Told::Table) all.table.push_back(fish.trace);
  }
  return all;
}

std::vector<BYTE> FishTwoPond::Formation(int index, INT background, DWORD tick) {
  // Ids are not restarted, so a late hit on a cleared fish finds nothing.
  fish_.clear();
  const INT formation = index % kFormations;
  const INT count = kFishTwoSceneCounts[formation];
  // With a count of 2 the record has 32 bytes: kinds from 12, ids from 20, tick at 28.
  std::vector<BYTE> record(16 + 8 * std::size_t(count), 0);
  std::memcpy(&record[0], &formation, 4);
  std::memcpy(&record[4], &background, 4);
  std::memcpy(&record[8], &count, 4);
  for (INT i = 0; i < count; ++i) {
    CMD_S_FishTraceTimed& t = Born(Random() % 10, tick).trace;
    t.pathKind = 3;  // held by the formation, not by a path
    std::memcpy(&record[12 + 4 * std::size_t(i)], &t.kind, 4);
    std::memcpy(&record[12 + 4 * std::size_t(count + i)], &t.fishID, 4);
  }
  std::memcpy(&record[12 + 8 * std::size_t(count)], &tick, 4);
  return record;
}

CMD_S_FishCircle FishTwoPond::Circle(DWORD tick) {
  CMD_S_FishCircle ring{};
  ring.centreX = 400 + static_cast<float>(Random() % 800);
  ring.centreY = 250 + static_cast<float>(Random() % 400);
  ring.delayStep = 1;
  ring.speed = 2;
  ring.count = 20 + Random() % (kCircleFish - 19);
  for (INT i = 0; i < ring.count; ++i) {
    // Small fish lead the ring; every fourth is a bigger one that starts later.
    FishTwoFish& fish = Born(i % 4 == 3 ? 8 + Random() % 8 : Random() % 8, tick);
    fish.told = FishTwoFish::Told::None;
    ring.kinds[i] = fish.trace.kind;
    ring.ids[i] = fish.trace.fishID;
  }
  ring.creationTick = tick;
  return ring;
}

DWORD FishTwoPond::Add(INT kind, DWORD tick) {
  FishTwoFish& fish = Born(kind, tick);
  fish.told = FishTwoFish::Told::None;
  return fish.trace.fishID;
}

const FishTwoFish* FishTwoPond::Find(DWORD fishID) const {
  auto found = fish_.find(fishID);
  return found == fish_.end() ? nullptr : &found->second;
}

INT FishTwoPond::KindOf(DWORD fishID) const {
  const FishTwoFish* fish = Find(fishID);
  return fish ? fish->trace.kind : -1;
}

// Only decides; the fish stays until Remove. A missing fish uses up no draw.
bool FishTwoPond::Hit(DWORD fishID) {
  const FishTwoFish* fish = Find(fishID);
  return fish != nullptr && Random() % fish->multiple == 0;
}

// Kind 42 starts at 44; a draw of 2 makes it 47, and 132 is its ceiling. Hit divides by the new
// multiple, so a dearer fish is also harder to catch.
INT FishTwoPond::Grow(DWORD fishID) {
  auto found = fish_.find(fishID);
  if (found == fish_.end() || !fishtworules::Grows(found->second.trace.kind)) return 0;
  FishTwoFish& fish = found->second;
  // Up to three times what it started with.
  fish.multiple = std::min(fish.multiple + 1 + Random() % 3, 3 * fishtworules::Multiple(fish.trace.kind));
  return fish.multiple;
}

void FishTwoPond::Expire(DWORD tick) {
  // Unsigned subtraction keeps the age right when the tick counter wraps, provided tick is not
  // before the birth.
  for (auto it = fish_.begin(); it != fish_.end();)
    it = tick - it->second.trace.creationTick > kLifeMs ? fish_.erase(it) : std::next(it);
}
