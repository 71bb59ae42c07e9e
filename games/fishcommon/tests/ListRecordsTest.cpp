// The shared catch group and scene switch readers: what they tell of a refused record.
#include <gtest/gtest.h>

#include <vector>

#include "ListRecords.h"

namespace {

// The count goes in at byte 26 whatever number of 8-byte entries follows, so a case can claim a
// count that its data does not hold.
std::vector<BYTE> CatchGroupBytes(INT count, int listed) {
  std::vector<BYTE> out(kCatchGroupHeadBytes + 8 * static_cast<std::size_t>(listed), 0);
  std::memcpy(&out[26], &count, sizeof count);
  return out;
}

TEST(ListRecords, RefusalsSayWhy) {
  const struct {
    const char* name;
    std::vector<BYTE> data;
    std::size_t cut;
    ListRecordFault::Kind kind;
    // Where the field being read would have ended; it is compared for kShort rows only. In the
    // last row two 8-byte scores end at 50, but the data stops at 47.
    std::size_t end;  // kShort
  } cases[] = {
      {"no bytes", CatchGroupBytes(0, 0), 0, ListRecordFault::kShort, 2},
      {"inside the total", CatchGroupBytes(0, 0), 12, ListRecordFault::kShort, 18},
      {"inside the own score's low half", CatchGroupBytes(0, 0), 20, ListRecordFault::kShort, 22},
      {"the count out of range before the delay", CatchGroupBytes(301, 0), 30, ListRecordFault::kCount, 0},
      {"a negative count", CatchGroupBytes(-1, 0), 34, ListRecordFault::kCount, 0},
      {"the scores cut", CatchGroupBytes(2, 2), 47, ListRecordFault::kShort, 50},
  };
  // The cut is passed as the size, so the reader must judge by it and not by the longer buffer
  // behind it. At cut 30 the count in bytes 26 to 29 is just complete, and 301 is refused as
  // kCount.
  for (const auto& c : cases) {
    CatchGroup group;
    ListRecordFault fault;
    EXPECT_EQ(ReadCatchGroup(c.data.data(), static_cast<WORD>(c.cut), group, &fault), 0u) << c.name;
    EXPECT_EQ(fault.kind, c.kind) << c.name;
    EXPECT_EQ(fault.size, c.cut) << c.name;
    if (c.kind == ListRecordFault::kShort) {
      EXPECT_EQ(fault.end, c.end) << c.name;
    }
  }
  CatchGroup group;
  ListRecordFault fault;
  // A null pointer counts as zero bytes even though 34 are claimed.
  EXPECT_EQ(ReadCatchGroup(nullptr, 34, group, &fault), 0u);
  EXPECT_EQ(fault.size, 0u) << "no data has no bytes";

  SceneSwitch sw;
  std::vector<BYTE> scene(kSceneSwitchHeadBytes, 0);
  // Success returns the bytes consumed, here the whole head; a refusal returns 0.
  EXPECT_EQ(ReadSceneSwitch(scene.data(), static_cast<WORD>(scene.size()), sw, &fault), scene.size());
  EXPECT_EQ(ReadSceneSwitch(scene.data(), 15, sw, &fault), 0u);
  EXPECT_EQ(fault.kind, ListRecordFault::kShort);
  EXPECT_EQ(fault.end, 16u);
}

}  // namespace
