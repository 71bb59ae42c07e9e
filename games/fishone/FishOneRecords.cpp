#include "FishOneRecords.h"

#include <cstring>

namespace {

// Reads fields in wire order; any read past the data fails the whole record.
class BoundedReader {
 public:
  BoundedReader(const void* data, WORD size) : data_(static_cast<const BYTE*>(data)), size_(size) {}
  // Into a field of a packed record: by address and width, never through a reference.
  bool Read(void* field, std::size_t width) {
    if (data_ == nullptr || at_ + width > size_) return false;
    std::memcpy(field, data_ + at_, width);
    at_ += width;
    return true;
  }
  std::size_t Position() const { return at_; }

 private:
  const BYTE* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

std::size_t ReadCatchGroup(const void* data, WORD size, CatchGroup& out) {
  out = CatchGroup{};
  BoundedReader r(data, size);
  CMD_S_CatchGroupHead& h = out.head;
  if (!r.Read(&h.chair, sizeof(h.chair)) || !r.Read(&h.fishID, sizeof(h.fishID)) ||
      !r.Read(&h.value, sizeof(h.value)) || !r.Read(&h.totalScore, sizeof(h.totalScore)) ||
      !r.Read(&h.fishScore, sizeof(h.fishScore)) || !r.Read(&h.count, sizeof(h.count)) ||
      !r.Read(&h.delay, sizeof(h.delay)))
    return 0;
  if (h.count < 0 || h.count > kMaxCatchIds) return 0;
  for (int i = 0; i < h.count; ++i)
    if (!r.Read(&out.ids[i], sizeof(out.ids[i]))) return 0;
  for (int i = 0; i < h.count; ++i)
    if (!r.Read(&out.scores[i], sizeof(out.scores[i]))) return 0;
  return r.Position();
}

std::size_t ReadSceneSwitch(const void* data, WORD size, SceneSwitch& out) {
  out = SceneSwitch{};
  BoundedReader r(data, size);
  if (!r.Read(&out.formation, sizeof(out.formation)) || !r.Read(&out.background, sizeof(out.background)) ||
      !r.Read(&out.count, sizeof(out.count)))
    return 0;
  if (out.count < 0 || out.count > kMaxCatchIds) return 0;
  for (int i = 0; i < out.count; ++i)
    if (!r.Read(&out.kinds[i], sizeof(out.kinds[i]))) return 0;
  for (int i = 0; i < out.count; ++i)
    if (!r.Read(&out.ids[i], sizeof(out.ids[i]))) return 0;
  if (!r.Read(&out.baseTick, sizeof(out.baseTick))) return 0;
  return r.Position();
}

namespace {

// This game's own records of main 200; the others are ruled alike for both games.
constexpr FishSizeRule kOwnSizes[] = {
    {SUB_S_GAME_CONFIG, sizeof(CMD_S_GameConfig)},
    {SUB_S_FISH_TRACE, sizeof(CMD_S_FishTrace), FishSizeRule::kMany},
    {SUB_S_INNER_FISH, sizeof(CMD_S_InnerFish)},
    {SUB_S_LOTTERY, sizeof(CMD_S_Lottery)},
};

}  // namespace

bool FishMessageSizeAllowed(WORD sub, WORD size) { return FishMessageSizeAllowed(kOwnSizes, sub, size); }
