/*
 * Builds message buffers byte by byte and checks that ReadCatchGroup and ReadSceneSwitch accept
 * just the complete ones. CatchGroup and SceneSwitch take the announced count apart from the
 * number of entries really written, so a table row can make a message lie about its length. A
 * refused message must throw ReaderFailure, and an accepted one must return the bytes consumed,
 * not the bytes offered. The last test pins the seed-to-token numbers and the known state of
 * FireToken.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FireToken.h"
#include "MessageReaders.h"

namespace {

// Appends the raw bytes of the value in the machine's own byte order and without padding, so
// offsets in the buffer are plain sums of the field sizes.
template <class T>
void Put(std::vector<unsigned char>& out, T value) {
  const auto* p = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

// The fixed part is 2 + 4 + 4 + 8 + 4 + 4 + 4 + 4 = 34 bytes, with the count at offset 26; each
// entry then adds 4 bytes to list A and 4 to list B.
std::vector<unsigned char> CatchGroup(std::uint32_t count, std::uint32_t listed, std::size_t extra = 0) {
  std::vector<unsigned char> out;
  Put<std::uint16_t>(out, 5);
  Put<std::uint32_t>(out, 9001);
  Put<std::uint32_t>(out, 11);
  Put<std::int64_t>(out, -1234567890123LL);
  Put<std::uint32_t>(out, 22);
  Put<std::uint32_t>(out, 33);
  Put<std::uint32_t>(out, count);
  Put<std::uint32_t>(out, 44);
  for (std::uint32_t i = 0; i < listed; ++i) Put<std::uint32_t>(out, 100 + i);
  for (std::uint32_t i = 0; i < listed; ++i) Put<std::uint32_t>(out, 500 + i);
  out.resize(out.size() + extra, 0xEE);
  return out;
}

// Two heads and the count make 12 bytes, each entry adds 8, and the closing value 4: two entries
// give 12 + 16 + 4 = 32.
std::vector<unsigned char> SceneSwitch(std::int32_t count, std::int32_t listed, bool closing = true) {
  std::vector<unsigned char> out;
  Put<std::uint32_t>(out, 3);
  Put<std::uint32_t>(out, 2);
  Put<std::int32_t>(out, count);
  for (std::int32_t i = 0; i < listed; ++i) Put<std::uint32_t>(out, 7 + static_cast<std::uint32_t>(i));
  for (std::int32_t i = 0; i < listed; ++i) Put<std::uint32_t>(out, 70 + static_cast<std::uint32_t>(i));
  if (closing) Put<std::uint32_t>(out, 123456);
  return out;
}

// With two entries list A ends at 42 and list B at 50, so cuts of 41 and 49 each lose one byte of
// a list. The huge count guards the size arithmetic: 34 + 8 * 0xFFFFFFFF wraps to 26 in 32 bits,
// which 34 bytes would seem to satisfy.
TEST(MessageReaders, CatchGroupWellFormedAndTruncated) {
  struct Case {
    const char* name;
    std::vector<unsigned char> data;
    std::size_t cut;  // bytes kept, or all
    std::size_t read;  // 0: refused
  } cases[] = {
      {"empty list", CatchGroup(0, 0), 34, 34},
      {"33 bytes", CatchGroup(0, 0), 33, 0},
      {"no bytes", CatchGroup(0, 0), 0, 0},
      {"two entries", CatchGroup(2, 2), 50, 50},
      {"list B short", CatchGroup(2, 2), 49, 0},
      {"list A short", CatchGroup(2, 2), 41, 0},
      {"trailing bytes", CatchGroup(2, 2, 9), 59, 50},
      {"300 entries", CatchGroup(300, 300), 34 + 2400, 34 + 2400},
      {"301 entries", CatchGroup(301, 301), 34 + 2408, 0},
      {"301 with no lists", CatchGroup(301, 0), 34, 0},
      {"huge count", CatchGroup(0xFFFFFFFF, 0), 34, 0},
  };
  for (const Case& c : cases) {
    CatchGroupRecord record;
    // A value no message here carries, so the later check for 5 proves that the reader wrote the
    // field.
    record.chair = 99;
    const auto size = static_cast<std::uint16_t>(std::min(c.cut, c.data.size()));
    if (c.read == 0) {
      EXPECT_THROW(ReadCatchGroup(record, c.data.data(), size), ReaderFailure) << c.name;
      continue;
    }
    EXPECT_EQ(ReadCatchGroup(record, c.data.data(), size), c.read) << c.name;
    EXPECT_EQ(record.chair, 5);
    EXPECT_EQ(record.fishId, 9001u);
    EXPECT_EQ(record.value1, 11u);
    EXPECT_EQ(record.score, -1234567890123LL);
    EXPECT_EQ(record.value2, 22u);
    EXPECT_EQ(record.value3, 33u);
    EXPECT_EQ(record.value4, 44u);
    for (std::uint32_t i = 0; i < record.count; ++i) {
      EXPECT_EQ(record.listA[i], 100 + i);
      EXPECT_EQ(record.listB[i], 500 + i);
    }
    // The slot after the last entry must read zero; a full list has no such slot.
    if (record.count < kMaxListEntries) {
      EXPECT_EQ(record.listA[record.count], 0u);
    }
  }
  CatchGroupRecord record;
  EXPECT_THROW(ReadCatchGroup(record, nullptr, 34), ReaderFailure);
}

// A count of -1 would ask for 12 - 8 + 4 = 8 bytes, fewer than the 16 given, so a length check
// alone would not refuse it.
TEST(MessageReaders, SceneSwitchWellFormedAndTruncated) {
  struct Case {
    const char* name;
    std::vector<unsigned char> data;
    std::size_t cut;
    std::size_t read;
  } cases[] = {
      {"no fish", SceneSwitch(0, 0), 16, 16},
      {"no closing value", SceneSwitch(0, 0, false), 12, 0},
      {"heads cut", SceneSwitch(0, 0), 11, 0},
      {"two fish", SceneSwitch(2, 2), 32, 32},
      {"31 bytes", SceneSwitch(2, 2), 31, 0},
      {"list B cut", SceneSwitch(2, 2), 24, 0},
      {"trailing bytes", SceneSwitch(1, 1), 100, 24},
      {"300 fish", SceneSwitch(300, 300), 2416, 2416},
      {"301 fish", SceneSwitch(301, 301), 2424, 0},
      {"negative count", SceneSwitch(-1, 0), 16, 0},
  };
  for (Case& c : cases) {
    // Grows the buffer to the size announced to the reader, since the trailing-bytes row claims
    // 100 bytes for a 24-byte message.
    c.data.resize(std::max(c.data.size(), c.cut), 0);
    SceneSwitchRecord record;
    const auto size = static_cast<std::uint16_t>(c.cut);
    if (c.read == 0) {
      EXPECT_THROW(ReadSceneSwitch(record, c.data.data(), size), ReaderFailure) << c.name;
      continue;
    }
    EXPECT_EQ(ReadSceneSwitch(record, c.data.data(), size), c.read) << c.name;
    EXPECT_EQ(record.scene, 3u);
    EXPECT_EQ(record.value, 2u);
    EXPECT_EQ(record.closing, 123456u) << c.name;
    for (int i = 0; i < record.count; ++i) {
      EXPECT_EQ(record.listA[i], 7u + static_cast<std::uint32_t>(i));
      EXPECT_EQ(record.listB[i], 70u + static_cast<std::uint32_t>(i));
    }
  }
}

TEST(FireToken, DigitTransform) {
  // Worked by hand: seed 0 has the digits 0000000000, which become 3456789012, read
  // backwards 2109876543, mixed with the mask.
  EXPECT_EQ(FireTokenFromSeed(0), 2109876543u ^ 0x5D1A7C39u);
  // The same result as a plain number, which also pins the mixing step.
  EXPECT_EQ(FireTokenFromSeed(0), 551048454u);
  EXPECT_EQ(FireTokenFromSeed(1234567890u), 3456200017u);
  EXPECT_EQ(FireTokenFromSeed(0xFFFFFFFFu), 3874878760u);  // the ten digits overflow 32 bits
  EXPECT_NE(FireTokenFromSeed(7), FireTokenFromSeed(8));
  FireToken token;
  EXPECT_FALSE(token.Known());
  token.SetSeed(7);
  EXPECT_TRUE(token.Known());
  EXPECT_EQ(token.Value(), 524100358u);
  token.Reset();
  EXPECT_FALSE(token.Known());
  EXPECT_EQ(token.Value(), 0u);
}

}  // namespace
