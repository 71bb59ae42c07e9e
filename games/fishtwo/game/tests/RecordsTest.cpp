// Every server message's size rule, at its size and one byte either side.
#include <gtest/gtest.h>

#include "FishTwoRecords.h"

namespace {

// Checks the byte layout shared with the server: which lengths FishTwoMessageSizeAllowed accepts
// for a message number, then the struct sizes and field offsets behind the raw bytes. Some
// messages have one exact size, while others grow by whole records: 411 passes with 2 or 2 + 74 =
// 76 bytes and fails with 75. Number 999 is refused even with no bytes at all.
TEST(FishTwoRecords, SizeRuleOfEveryMessage) {
  struct Case {
    WORD sub;
    WORD size;
    bool allowed;
  } cases[] = {
      {100, 993, true},  {100, 992, false}, {100, 994, false}, {101, 0, true},    {101, 96, true},
      {101, 100, false}, {102, 33, true},   {102, 32, false},  {102, 34, false},  {103, 18, true},
      {103, 17, false},  {104, 2, true},    {104, 3, false},   {105, 7, true},    {106, 10, true},
      {106, 11, false},  {107, 34, true},   {107, 33, false},  {108, 10, true},   {108, 9, false},
      {109, 16, true},   {109, 15, false},  {110, 9, true},    {110, 10, false},  {111, 23, true},
      {111, 22, false},  {112, 3, true},    {113, 264, true},  {113, 263, false}, {114, 12, true},
      {114, 13, false},  {115, 10, true},   {115, 11, false},  {116, 14, false},  {117, 72, true},
      {117, 73, false},  {118, 4, true},    {118, 15, false},  {160, 28, true},   {160, 27, false},
      {403, 514, true},  {403, 513, false}, {404, 80, true},   {404, 0, true},    {404, 81, false},
      {409, 8, true},    {409, 9, true},    {411, 2, true},    {411, 76, true},   {411, 75, false},
      {411, 1, false},   {412, 4, true},    {412, 5, false},   {999, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FishTwoMessageSizeAllowed(c.sub, c.size), c.allowed) << c.sub << " of " << c.size << " bytes";
}

TEST(FishTwoRecords, CommandSizes) {
  // The token sits at byte 0 and the shot counter at byte 20, so the record ends right after the
  // counter.
  EXPECT_EQ(sizeof(FishTwoFire), 24u);
  // 26 is no multiple of 4 although the record holds DWORDs, so this fails if the struct loses its
  // packing.
  EXPECT_EQ(sizeof(CMD_C_HitFish), 26u);
  EXPECT_EQ(sizeof(CMD_C_TimeSync), 12u);
  EXPECT_EQ(sizeof(CMD_C_SeatOption), 8u);
  EXPECT_EQ(sizeof(CMD_C_ScoreSync), 2u);
  EXPECT_EQ(sizeof(FishTwoMatchSignUp), 4u);
  // Offsets the server reads.
  EXPECT_EQ(offsetof(FishTwoConfig, offSeasonMs), 44u);
  EXPECT_EQ(offsetof(FishTwoConfig, fishValue0), 48u);
  EXPECT_EQ(offsetof(FishTwoConfig, bulletSpeed), 928u);
  EXPECT_EQ(offsetof(FishTwoConfig, netRadius), 960u);
  EXPECT_EQ(offsetof(FishTwoSceneRecord, seatOption), 136u);
  EXPECT_EQ(offsetof(FishTwoSceneRecord, bulletLimit), 148u);
  // A trace ends at 48 bytes, which is why 101 accepts 96, two traces, and refuses 100.
  EXPECT_EQ(offsetof(FishTwoTrace, dishStyle), 44u);
}

}  // namespace
