// The two variable-length messages of fish game two's server: a group of fish caught at
// once and a scene switch. Each reader reads the layout both fish games share
// (ListRecords.h) into this game's fixed-capacity record and throws ReaderFailure, saying
// where, when the data runs out or a count is out of range; bytes behind a complete
// record are ignored. No state; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

inline constexpr int kMaxListEntries = 300;

struct ReaderFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Wire: chair u16, fish id u32, value 1 u32, score i64, value 2 u32, value 3 u32,
// count u32 (<= 300), value 4 u32, then n values of list A and n of list B: 34 + 8 n bytes.
struct CatchGroupRecord {
  std::uint16_t chair = 0;
  std::uint32_t fishId = 0;
  std::uint32_t value1 = 0;
  std::int64_t score = 0;
  std::uint32_t value2 = 0, value3 = 0;  // the catching fish's own score, low and high half
  std::uint32_t count = 0;
  std::uint32_t value4 = 0;  // the start delay, a float's bits
  std::uint32_t listA[kMaxListEntries] = {};  // the caught fish ids
  std::uint32_t listB[kMaxListEntries] = {};  // their scores
};
inline constexpr std::size_t kCatchGroupHeadSize = 34;

// Wire: scene number u32, value u32, count i32 (0..300), n values of list A, n of list
// B, closing value u32: 16 + 8 n bytes.
struct SceneSwitchRecord {
  std::uint32_t scene = 0;
  std::uint32_t value = 0;
  std::int32_t count = 0;
  std::uint32_t listA[kMaxListEntries] = {};  // fish kinds
  std::uint32_t listB[kMaxListEntries] = {};  // fish ids
  std::uint32_t closing = 0;                  // the switch's base tick
};
inline constexpr std::size_t kSceneSwitchHeadSize = 12;

// Both clear the record first and return the bytes consumed.
std::size_t ReadCatchGroup(CatchGroupRecord& out, const void* data, std::uint16_t size);
std::size_t ReadSceneSwitch(SceneSwitchRecord& out, const void* data, std::uint16_t size);
