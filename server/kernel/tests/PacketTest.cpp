/*
 * Pins down the AES block routines, the reading of the packet key and the packet format built on
 * both. A packet has a clear 4-byte head (version, check byte, wire size) and an enciphered body
 * of a 4-byte command, data and padding. Packets are encoded into a buffer, have their head
 * checked and are then decoded in that same buffer. Tests on PacketTest depend on AesInitialize
 * having found a key, while the block and key-text tests run without it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "Packet.h"
#include "PacketCipher.h"
#include "PacketKey.h"
#include "module.h"

namespace {

// Spaces are skipped only between digit pairs, and a single digit left at the end is dropped: "05
// 1" gives just 05.
std::vector<BYTE> Hex(const std::string& text) {
  std::vector<BYTE> out;
  // Adding 1 to i, instead of subtracting 1 from the unsigned size, keeps empty text from wrapping
  // to a huge bound. Empty text therefore gives an empty vector.
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(BYTE(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

class PacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test program runs with HALVIK_PACKET_KEY=0123456789ABCDEF.
    ASSERT_TRUE(AesInitialize());
  }
};

TEST(AesBlock, Fips197AppendixC1BothVersions) {
  std::vector<BYTE> key = Hex("000102030405060708090a0b0c0d0e0f");
  std::vector<BYTE> plain = Hex("00112233445566778899aabbccddeeff");
  std::vector<BYTE> cipher = Hex("69c4e0d86a7b0430d8cdb78070b4c55a");
  // 11 round keys of 16 bytes, so the last one starts at 160.
  BYTE schedule[176];
  AesExpandKey(key.data(), schedule);
  // Last round key of FIPS-197 appendix A-style expansion for this key.
  EXPECT_EQ(std::vector<BYTE>(schedule + 160, schedule + 176), Hex("13111d7fe3944a17f307a78b4d2b30c5"));
  // One schedule serves both routines, so its byte layout has to suit the tables and the
  // instructions alike.
  for (bool native : {false, true}) {
    SCOPED_TRACE(native ? "native" : "tables");
    std::vector<BYTE> block = plain;
    AesEncryptBlockWith(schedule, block.data(), native);
    EXPECT_EQ(block, cipher);
    AesDecryptBlockWith(schedule, block.data(), native);
    EXPECT_EQ(block, plain);
  }
}

TEST(AesBlock, GfMultiplyReducesBy1B) {
  EXPECT_EQ(AesGfMultiply(0x57, 0x83), 0xC1);
  EXPECT_EQ(AesGfMultiply(0x57, 0x13), 0xFE);
  // The smallest product that needs reducing: 0x80 doubled is 0x100, the top bit falls away and
  // 0x1B is folded in.
  EXPECT_EQ(AesGfMultiply(0x80, 0x02), 0x1B);
}

TEST(PacketKeyText, FirstSixteenCharactersMakeTheKey) {
  BYTE bytes[16];
  ASSERT_TRUE(PacketKeyFromText("abcdefghijklmnopq", bytes));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 16), "abcdefghijklmnop");
  // The buffer still holds "abcd..." from the call above, so a zero at index 3 shows that short
  // text is actively filled up and old bytes do not survive.
  ASSERT_TRUE(PacketKeyFromText("abc", bytes));
  EXPECT_EQ(bytes[3], 0);
  EXPECT_FALSE(PacketKeyFromText("", bytes));
}

// Every check here is an EXPECT, so a failure still reaches the lines that delete the key file and
// restore the variable for later tests.
TEST(PacketKeyText, ReadFromTheFileBesideTheProgramWhenNoVariableIsSet) {
  // Copied into a string because the pointer from getenv need not stay valid once the variable is
  // changed.
  std::string saved = std::getenv(kPacketKeyEnvironment) ? std::getenv(kPacketKeyEnvironment) : "";
  ::unsetenv(kPacketKeyEnvironment);
  std::string path = win32::ProgramFolder() + "/" + kPacketKeyFileName;
  {
    // The inner block closes the stream, which flushes the file before ReadPacketKey opens it.
    std::ofstream file(path);
    file << "[Packet]\nKey=FileKeyFileKey12XYZ\n";
  }
  BYTE bytes[16];
  EXPECT_TRUE(ReadPacketKey(bytes));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 16), "FileKeyFileKey12");
  ::setenv(kPacketKeyEnvironment, "EnvironmentKey16", 1);
  // The file still exists at this point, so this shows that the variable wins over it.
  EXPECT_TRUE(ReadPacketKey(bytes));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 16), "EnvironmentKey16");
  std::remove(path.c_str());
  ::unsetenv(kPacketKeyEnvironment);
  EXPECT_FALSE(ReadPacketKey(bytes));
  if (!saved.empty()) ::setenv(kPacketKeyEnvironment, saved.c_str(), 1);
}

struct SizeCase {
  int data;
  // Low byte of 8 + data: 256 bytes give 264, stored as 8.
  int check;
  // 4 head bytes plus the body, where 4 + data is raised to the next multiple of 16 and at least
  // one byte is always added. 8 bytes give 12, raised to 16, wire 20; 12 bytes give 16, raised to
  // 32, wire 36.
  int wire;
};

TEST_F(PacketTest, SizeTable) {
  for (SizeCase c : {SizeCase{0, 8, 20}, SizeCase{8, 16, 20}, SizeCase{12, 20, 36}, SizeCase{256, 8, 276},
                     SizeCase{16363, 243, 16372}}) {
    SCOPED_TRACE(c.data);
    std::vector<BYTE> data(static_cast<std::size_t>(c.data), BYTE(0xA5));
    BYTE buffer[kPacketBufferSize];
    int wire = EncodePacket(7, 9, data.data(), c.data, buffer);
    ASSERT_EQ(wire, c.wire);
    EXPECT_EQ(PacketWireSize(c.data), c.wire);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], c.check);
    EXPECT_EQ(buffer[2] | (buffer[3] << 8), c.wire);
    ASSERT_EQ(CheckPacketHead(buffer), PacketFault::None);
    tagPacketCommand command{};
    BYTE* out = nullptr;
    WORD size = 0;
    ASSERT_EQ(DecodePacket(buffer, WORD(wire), command, out, size), PacketFault::None);
    EXPECT_EQ(command.wMainCommand, 7);
    EXPECT_EQ(command.wSubCommand, 9);
    ASSERT_EQ(size, c.data);
    // Decoding happens in place: the data pointer refers into the caller's buffer, past head and
    // command, and lives only as long as that buffer.
    EXPECT_EQ(out, buffer + 8);
    EXPECT_EQ(std::vector<BYTE>(out, out + size), data);
  }
  BYTE buffer[kPacketBufferSize];
  // One byte more than the largest case fills the body to 16368, which costs a whole extra block:
  // 16384 + 4 = 16388, over the 16372 limit.
  std::vector<BYTE> tooLong(16364, 1);
  EXPECT_EQ(EncodePacket(1, 1, tooLong.data(), 16364, buffer), 0);
}

// Building in the clear and enciphering later gives the encoded packet's bytes, and
// building writes nothing past the wire size (packets queue back to back).
TEST_F(PacketTest, BuildThenEncipherIsEncode) {
  // 11, 12 and 13 surround a block edge: with the 4 command bytes they need 1, 16 and 15 bytes of
  // padding.
  for (int size : {0, 1, 3, 4, 11, 12, 13, 64, 1000, 16000, 16363}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> data(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) data[std::size_t(i)] = BYTE(i * 7 + 1);
    std::vector<BYTE> encoded(kPacketBufferSize);
    int wire = EncodePacket(3, 4, data.data(), size, encoded.data());
    ASSERT_EQ(wire, PacketWireSize(size));
    std::vector<BYTE> built(kPacketBufferSize + 1, 0xEE);
    ASSERT_EQ(BuildPacket(3, 4, data.data(), size, built.data()), wire);
    EXPECT_EQ(CheckPacketHead(built.data()), PacketFault::None);
    EXPECT_TRUE(std::all_of(built.begin() + wire, built.end(), [](BYTE b) { return b == 0xEE; }));
    // Only the pointer is passed, so the length has to come from the head that BuildPacket wrote.
    ASSERT_TRUE(EncipherPacket(built.data()));
    EXPECT_EQ(std::vector<BYTE>(built.begin(), built.begin() + wire),
              std::vector<BYTE>(encoded.begin(), encoded.begin() + wire));
    EXPECT_TRUE(std::all_of(built.begin() + wire, built.end(), [](BYTE b) { return b == 0xEE; }));
  }
  BYTE buffer[kPacketBufferSize];
  EXPECT_EQ(BuildPacket(1, 1, buffer, kPacketMaxData + 1, buffer), 0);
}

TEST_F(PacketTest, VectorsUnderTheTestKey) {
  struct Vector {
    WORD main, sub;
    std::string data, wire;
  };
  // The head can be read off the wire text: 05142400 is version 5, check 0x14 = 8 + 12 data bytes,
  // wire size 0x0024 = 36.
  for (const Vector& v : {
           Vector{1, 2, "", "05081400 2c2894c7eda02180ece38ea7f65743c0"},
           Vector{0, 1, "7856341200000000", "05101400 c8dc65cfc354410616c86f6ba1ae0721"},
           Vector{1, 2, "000102030405060708090a0b",
                  "05142400 aec484a9a15f714d2272534df0fd9a38 9d2cda901b682d3359709a5ab2419624"},
       }) {
    for (bool native : {false, true}) {
      AesUseNative(native);
      SCOPED_TRACE(v.wire + (native ? " native" : " tables"));
      std::vector<BYTE> data = Hex(v.data);
      BYTE buffer[kPacketBufferSize];
      int wire = EncodePacket(v.main, v.sub, data.data(), int(data.size()), buffer);
      EXPECT_EQ(std::vector<BYTE>(buffer, buffer + wire), Hex(v.wire));
      // Decoding starts from the fixed bytes, not from what was just encoded, so an error shared
      // by both directions cannot hide.
      std::vector<BYTE> received = Hex(v.wire);
      std::memcpy(buffer, received.data(), received.size());
      tagPacketCommand command{};
      BYTE* out = nullptr;
      WORD size = 0;
      ASSERT_EQ(DecodePacket(buffer, WORD(received.size()), command, out, size), PacketFault::None);
      EXPECT_EQ(command.wMainCommand, v.main);
      EXPECT_EQ(command.wSubCommand, v.sub);
      EXPECT_EQ(std::vector<BYTE>(out, out + size), data);
    }
  }
  // The choice of routine outlives the test, so it is put back for those that follow.
  AesUseNative(AesNativeAvailable());
}

TEST_F(PacketTest, BufferRoutinesPadAndTerminate) {
  BYTE buffer[64];
  std::memset(buffer, 0xEE, sizeof(buffer));
  for (int i = 0; i < 16; ++i) buffer[i] = BYTE(i);
  // The zero after the result means the destination needs one byte more than the returned length.
  EXPECT_EQ(AesEncryptBuffer(buffer, 16, buffer), 32);  // a whole block of padding
  EXPECT_EQ(buffer[32], 0);
  EXPECT_EQ(buffer[33], 0xEE);
  EXPECT_EQ(AesDecryptBuffer(buffer, 20, buffer), 32);  // a partial last block is deciphered whole
  for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer[i], i);
  EXPECT_EQ(buffer[20], 0);
  EXPECT_EQ(AesEncryptBuffer(buffer, 16381, buffer), 0);
  EXPECT_EQ(AesDecryptBuffer(buffer, 0, buffer), 0);
}

TEST_F(PacketTest, HeadChecksInServerOrder) {
  struct HeadCase {
    BYTE version;
    WORD wire;
    PacketFault fault;
  };
  // Size is judged before version: version 4 with 16385 is TooLong and with 7 TooShort, and
  // BadVersion appears only once the size is acceptable. The check byte stays 0 throughout and
  // does not matter here.
  for (HeadCase c : {HeadCase{5, 16385, PacketFault::TooLong}, HeadCase{5, 16373, PacketFault::TooLong},
                     HeadCase{5, 16384, PacketFault::TooLong}, HeadCase{4, 16385, PacketFault::TooLong},
                     HeadCase{5, 7, PacketFault::TooShort}, HeadCase{4, 7, PacketFault::TooShort},
                     HeadCase{4, 20, PacketFault::BadVersion}, HeadCase{5, 16372, PacketFault::None},
                     HeadCase{5, 8, PacketFault::None}}) {
    SCOPED_TRACE(c.wire);
    BYTE head[4] = {c.version, 0, BYTE(c.wire & 0xFF), BYTE(c.wire >> 8)};
    EXPECT_EQ(CheckPacketHead(head), c.fault);
  }
  // 16388 exceeds the default limit and passes only because the caller hands in the larger one.
  BYTE head[4] = {5, 0, BYTE(16388 & 0xFF), BYTE(16388 >> 8)};
  EXPECT_EQ(CheckPacketHead(head, kClientPacketMaxWire), PacketFault::None);
}

TEST_F(PacketTest, NonConformingSizeCannotReachPastTheWire) {
  // W 9: one partial block; a size check claiming 15 bytes of padding rebuilds P 19 > W.
  BYTE buffer[kPacketBufferSize] = {};
  buffer[0] = 5;
  buffer[1] = BYTE(3);  // (3 - 4) & 15 = 15
  buffer[2] = 9;
  tagPacketCommand command{};
  BYTE* out = nullptr;
  WORD size = 0;
  EXPECT_EQ(DecodePacket(buffer, 9, command, out, size), PacketFault::Malformed);
  // cbSizeCheck 4 rebuilds P 4 < 8.
  std::memset(buffer, 0, sizeof(buffer));
  // 20 is a regular wire size, so only the check byte is at fault. With check 8 the same wire
  // would give 16 + ((8 - 4) & 15) - 12 = 8, the smallest valid packet.
  buffer[0] = 5;
  buffer[1] = 4;
  buffer[2] = 20;
  EXPECT_EQ(DecodePacket(buffer, 20, command, out, size), PacketFault::Malformed);
}

}  // namespace
