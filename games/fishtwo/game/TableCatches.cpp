/*
 * Answers what the staged catch effects ask about the table, and carries out their results on it.
 * The effect manager is built with this object as its world and calls back through the
 * ICatchEffectWorld methods. Fish are looked up by id on each call, so one that has left meanwhile
 * is simply not found.
 */
#include "TableCatches.h"

#include "crand.h"

TableCatches::TableCatches(FishRoster& fish, float sx, float sy, SeatScore seatScore)
    : fish_(fish), sx_(sx), sy_(sy), seatScore_(std::move(seatScore)), effects_(*this, 1601.0f * sx, 900.0f * sy) {}

bool TableCatches::FindFish(std::uint32_t id, int& kind, int& state, PlainPoint& position, bool& onPath) {
  const TableFish* fish = fish_.Find(id);
  if (fish == nullptr) return false;
  kind = fish->GetKind();
  // The same condition as in LiveFishIds: 1 for a fish that is hittable and not leaving, else 0.
  state = fish->IsHittable() && !fish->IsLeaving() ? 1 : 0;
  PathPoint p;
  // The position is filled in either way, so a caller has to check onPath before using it.
  onPath = fish->GetPathPosition(p);
  position = {p.x, p.y};
  return true;
}

std::vector<std::uint32_t> TableCatches::LiveFishIds() {
  std::vector<std::uint32_t> ids;
  for (const auto& fish : fish_.All())
    if (fish->IsHittable() && !fish->IsLeaving()) ids.push_back(fish->GetFishID());
  return ids;
}

void TableCatches::CatchFishGroup(int chair, std::uint32_t fishId, std::int64_t value, const std::uint32_t* ids,
                                  const std::uint32_t* scores, int count) {
  if (caught_) {
    caught_(chair, fishId, value);
    for (int i = 0; i < count; ++i) caught_(chair, ids[i], static_cast<std::int32_t>(scores[i]));
    return;
  }
  fish_.Remove(fishId);
  for (int i = 0; i < count; ++i) fish_.Remove(ids[i]);
}

float TableCatches::RandomFloat(float low, float high) {
  // A draw of 0 gives low and 32767 gives high; with 2 and 4, a draw of 16383 gives just under 3.
  return low + (high - low) * static_cast<float>(win32::Random()) / 32767.0f;
}

int TableCatches::Random() { return win32::Random(); }
