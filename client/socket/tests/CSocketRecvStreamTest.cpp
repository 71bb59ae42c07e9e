// The receive stream against packets enciphered by hand: merged, split, more than 64 KiB
// waiting at once, and the packets it refuses before deciphering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CSocketRecvStream.h"
#include "PacketCipher.h"
#include "RawPacketClient.h"

namespace {

using Bytes = std::vector<BYTE>;
using Result = CSocketRecvStream::Result;

// Each test gets a fresh stream. Bytes from the encoder enter through Feed as a socket read would
// bring them, and Take pulls out one packet at a time, so a test decides how packets are merged or
// cut.
struct StreamFixture : ::testing::Test {
  RawPacketClient encoder{"0123456789ABCDEF"};  // frames by hand, opens no socket
  CSocketRecvStream stream;
  // Exactly the size the socket hands over, so a write past it is caught.
  Bytes packet = Bytes(CSocketRecvStream::kPacketBufferSize);

  // The packet key must be set up before anything can be deciphered; CreateTCPSocket makes the
  // same call before it creates a socket.
  void SetUp() override { ASSERT_TRUE(AesInitialize()); }

  // Copies and commits as the socket does after a receive. FreeSpace is asked anew for each feed
  // because it may move the kept bytes to the front, which changes where the free room begins.
  void Feed(const Bytes& bytes) {
    ASSERT_LE(bytes.size(), stream.FreeSize());
    std::memcpy(stream.FreeSpace(), bytes.data(), bytes.size());
    stream.Commit(DWORD(bytes.size()));
  }
  // Holds its own copy of the data, since `data` from Next points into the shared packet buffer
  // and the next Take overwrites that.
  struct Taken {
    Result result = Result::NeedMore;
    WORD main = 0, sub = 0;
    Bytes data;
    std::u16string fault;
  };
  Taken Take() {
    tagPacketCommand command{};
    BYTE* data = nullptr;
    WORD size = 0;
    const char16_t* fault = nullptr;
    Taken t;
    t.result = stream.Next(packet.data(), command, data, size, fault);
    // The command and data are read for a whole packet alone; after NeedMore or a fault, `data`
    // may still be null.
    if (t.result == Result::Packet) {
      t.main = command.wMainCommand;
      t.sub = command.wSubCommand;
      t.data.assign(data, data + size);
    }
    if (fault != nullptr) t.fault = fault;
    return t;
  }
};

// Byte i is seed + 7i modulo 256, so seed 1 gives 1, 8, 15. The pattern repeats after 256 bytes,
// which makes shifted or swapped data show up.
Bytes Filled(std::size_t size, BYTE seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = BYTE(seed + i * 7);
  return b;
}

TEST_F(StreamFixture, MergedPacketsComeOutInOrder) {
  Bytes merged;
  for (WORD sub = 1; sub <= 3; ++sub) {
    Bytes one = encoder.Encode(10, sub, Filled(sub * 11, BYTE(sub)));
    merged.insert(merged.end(), one.begin(), one.end());
  }
  Feed(merged);
  for (WORD sub = 1; sub <= 3; ++sub) {
    Taken t = Take();
    ASSERT_EQ(t.result, Result::Packet);
    EXPECT_EQ(t.main, 10);
    EXPECT_EQ(t.sub, sub);
    EXPECT_EQ(t.data, Filled(sub * 11, BYTE(sub)));
  }
  // Nothing may be left over: a stray byte here would be taken for the head of the next packet.
  EXPECT_EQ(Take().result, Result::NeedMore);
  EXPECT_EQ(stream.Size(), 0u);
}

TEST_F(StreamFixture, SplitPacketWaitsForItsLastByte) {
  Bytes first = encoder.Encode(3, 4, Filled(40, 9));
  // A packet without data, so its end has to be found from the size in its head.
  Bytes second = encoder.Encode(3, 5, {});
  Bytes both = first;
  both.insert(both.end(), second.begin(), second.end());
  std::size_t taken = 0;
  for (std::size_t i = 0; i < both.size(); ++i) {
    Feed(Bytes{both[i]});
    Taken t = Take();
    // `i` counts from 0, so the last byte of a packet of n bytes arrives at i = n - 1. At every
    // other byte the stream has to ask for more.
    if (i + 1 == first.size() || i + 1 == both.size()) {
      ASSERT_EQ(t.result, Result::Packet) << "byte " << i;
      ++taken;
    } else {
      ASSERT_EQ(t.result, Result::NeedMore) << "byte " << i;
    }
  }
  EXPECT_EQ(taken, 2u);
}

TEST_F(StreamFixture, HoldsMoreThanSixtyFourKibibytesAtOnce) {
  Bytes burst;
  for (WORD i = 0; i < 10; ++i) {
    Bytes one = encoder.Encode(7, i, Filled(kPacketMaxData, BYTE(i)));
    ASSERT_EQ(one.size(), kPacketMaxWire);
    burst.insert(burst.end(), one.begin(), one.end());
  }
  // 65535 is the largest WORD; the test proves something just while the burst is beyond what a
  // 16-bit count can hold.
  ASSERT_GT(burst.size(), 65535u);
  Feed(burst);
  EXPECT_EQ(stream.Size(), burst.size());
  EXPECT_EQ(stream.FreeSize(), CSocketRecvStream::kBufferSize - burst.size());
  for (WORD i = 0; i < 10; ++i) {
    Taken t = Take();
    ASSERT_EQ(t.result, Result::Packet);
    EXPECT_EQ(t.sub, i);
    EXPECT_EQ(t.data, Filled(kPacketMaxData, BYTE(i)));
  }
  // Bytes already taken count as free at once, before FreeSpace has moved anything: the free size
  // is kBufferSize less the distance from begin to end.
  EXPECT_EQ(stream.FreeSize(), CSocketRecvStream::kBufferSize);
}

TEST_F(StreamFixture, LargestDecipherableWireSizeIsTaken) {
  // 16379 data bytes make a 16388-byte packet: more than a sender may send, still safe.
  Bytes big = encoder.Encode(1, 2, Filled(16379, 3));
  // 16388 is 4 bytes plus 1024 blocks of 16. One byte more on the wire is refused as too large in
  // the next test.
  ASSERT_EQ(big.size(), 16388u);
  Feed(big);
  Taken t = Take();
  ASSERT_EQ(t.result, Result::Packet);
  EXPECT_EQ(t.data, Filled(16379, 3));
}

TEST_F(StreamFixture, RefusesBadHeadsBeforeDeciphering) {
  Bytes good = encoder.Encode(1, 2, Filled(20, 1));
  // Rewrites the size field, low byte first: 16389 is 0x4005, so byte 2 becomes 0x05 and byte 3
  // becomes 0x40. The bytes fed stay far fewer than such a size claims, so a fault instead of
  // NeedMore shows that the stream judges the head without waiting for the rest.
  auto withWire = [&](WORD wire) {
    Bytes b = good;
    b[2] = BYTE(wire);
    b[3] = BYTE(wire >> 8);
    return b;
  };
  Bytes badVersion = good;
  badVersion[0] = 4;
  // An 8-byte packet deciphers one block; its rebuilt size is 4 + (check - 4) % 16.
  Bytes plainTooShort = {5, 4, 8, 0, 1, 2, 3, 4};
  // Check 14 gives 4 + (14 - 4) % 16 = 14, more than the 8 bytes on the wire; check 4 above gives
  // 4 + 0 = 4, less than the 8 bytes a packet without data has.
  Bytes plainTooLong = {5, 14, 8, 0, 1, 2, 3, 4};
  struct Case {
    const char* name;
    Bytes bytes;
    const char16_t* fault;
  } cases[] = {
      {"version 4", badVersion, u"数据包版本错误"},
      {"wire 16389", withWire(16389), u"数据包太大"},
      {"wire 16392", withWire(16392), u"数据包太大"},
      {"wire 65535", withWire(65535), u"数据包太大"},
      {"wire 7", withWire(7), u"数据包非法"},
      {"rebuilt size 4", plainTooShort, u"数据包非法"},
      {"rebuilt size 14 of 8", plainTooLong, u"数据包非法"},
  };
  for (const Case& c : cases) {
    // Drops what the case before left behind, so each bad head stands at the front of the stream.
    stream.Clear();
    Feed(c.bytes);
    Taken t = Take();
    EXPECT_EQ(t.result, Result::Fault) << c.name;
    EXPECT_EQ(t.fault, std::u16string(c.fault)) << c.name;
  }
}

}  // namespace
