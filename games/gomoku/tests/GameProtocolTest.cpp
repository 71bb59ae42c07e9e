// The game records laid out byte for byte as the peers read them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "GameProtocol.h"

namespace {

// Copies the object's raw memory, so padding or a different byte order would show up in the
// comparison.
template <typename T>
std::vector<BYTE> Bytes(const T& r) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&r);
  return {p, p + sizeof r};
}

TEST(GameProtocol, RecordsMatchTheirVectors) {
  CMD_S_PlaceChess stone{7, 8, 1, 0, {600, 598}};
  // Words are little-endian: 600 is 0x0258 and goes out as 58 02, 598 is 0x0256 and goes out as 56
  // 02.
  EXPECT_EQ(Bytes(stone), (std::vector<BYTE>{0x07, 0x08, 0x01, 0x00, 0x00, 0x00, 0x58, 0x02, 0x56, 0x02}));
  CMD_S_GameEnd end{1, {-100, 100}};
  std::vector<BYTE> e = Bytes(end);
  EXPECT_EQ(e[0], 1);
  // The scores start right after the two-byte winner. -100 is 9C followed by FF bytes up to e[9],
  // and the second score begins at e[10].
  EXPECT_EQ(e[2], 0x9C);
  EXPECT_EQ(e[9], 0xFF);
  EXPECT_EQ(e[10], 100);
  CMD_S_RegretResult regret{0, 0, 2, {10, 20}};
  EXPECT_EQ(Bytes(regret), (std::vector<BYTE>{0, 0, 0, 0, 2, 0, 10, 0, 20, 0}));
  CMD_S_StakeState stake{STAKE_KIND_LIMIT, 0x0102030405060708};
  // One byte of kind, then eight of amount, lowest first, with no padding between.
  EXPECT_EQ(Bytes(stake), (std::vector<BYTE>{100, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(GameProtocol, SnapshotFieldsSitAtTheirOffsets) {
  EXPECT_EQ(offsetof(CMD_S_StatusFree, dwStakeMin), 2u);
  EXPECT_EQ(offsetof(CMD_S_StatusFree, lStakeMax), 6u);
  EXPECT_EQ(offsetof(CMD_S_StatusFree, dwServiceFee), 18u);
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, cbFlag), 6u);
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, wLeftClock), 9u);
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, wRequestFlags), 13u);
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, dwStakeMin), 17u);
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, dwServiceFee), 25u);
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, cbQuickSurrender), 33u);
  // 34 is not a multiple of eight, so the eight-byte amount sits here only while the record is
  // packed.
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, lStakeLimit), 34u);
  EXPECT_EQ(offsetof(CMD_S_StatusPlay, lStakeMax), 42u);
  EXPECT_EQ(offsetof(CMD_S_PayResult, lAmount), 3u);
  EXPECT_EQ(offsetof(CMD_S_AskPayCode, lTuition), 2u);
  EXPECT_EQ(offsetof(CMD_C_PayTuition, szPassword), 8u);
}

}  // namespace
