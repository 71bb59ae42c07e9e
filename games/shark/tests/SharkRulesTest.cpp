/*
 * Pins the shark game's betting rules by calling them directly with fixed values, without a window
 * or a table. The checks cover the raw bytes of the bet records, what each result kind pays, how
 * much may still be staked, which chip stays chosen, how long the running light waits and the text
 * shown to the player. The tests share no state, so they run in any order. Expected values are
 * written out as literals or small formulas, so changing a multiple or limit means reworking them
 * by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CGameLogic.h"
#include "SharkRules.h"

using namespace shark;

TEST(SharkProtocol, PlaceBetRecordMatchesTheWire) {
  CMD_S_PlaceBet bet{1, 3, 1000, 0};
  // Little-endian and without padding: two bytes for 1, one for area 3, eight for 1000 (0x3E8, so
  // e8 03 first) and a last byte, 12 in all.
  const BYTE expected[] = {0x01, 0x00, 0x03, 0xe8, 0x03, 0, 0, 0, 0, 0, 0, 0x00};
  static_assert(sizeof expected == sizeof bet);
  EXPECT_EQ(0, std::memcmp(&bet, expected, sizeof expected));
  CMD_C_PlaceBet request{3, 1000};
  const BYTE req[] = {0x03, 0xe8, 0x03, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(&request, req, sizeof req));
}

TEST(SharkLogic, WinMultiplesTable) {
  const BYTE expected[AREA_SLOTS] = {0, 24, 2, 2, 6, 6, 8, 8, 8, 8, 12, 12};
  // The counter is an int because a BYTE would wrap after 255 and the loop would not end. Areas
  // past the table still succeed, with every slot zero.
  for (int area = 0; area <= 255; ++area) {
    BYTE out[AREA_SLOTS];
    // The 0xAA fill exposes a slot that the call leaves unwritten.
    std::memset(out, 0xAA, sizeof out);
    ASSERT_TRUE(CGameLogic::GetWinMultiples(static_cast<BYTE>(area), 1, out));
    for (int i = 0; i < AREA_SLOTS; ++i) EXPECT_EQ(out[i], i == area ? expected[i] : 0) << area << " " << i;
  }
  BYTE untouched[AREA_SLOTS];
  std::memset(untouched, 0xAA, sizeof untouched);
  EXPECT_FALSE(CGameLogic::GetWinMultiples(3, 2, untouched));
  EXPECT_FALSE(CGameLogic::GetWinMultiples(3, 0, untouched));
  for (BYTE b : untouched) EXPECT_EQ(b, 0xAA);
}

// Results are net of the stake: 1000 on area 1 at 24 times returns 24000, a gain of 23000. A kind
// can pay two areas, as 4 pays area 4 six times and area 2 twice.
TEST(SharkLogic, PayoutsByKind) {
  struct Case {
    BYTE kind;
    BYTE area;      // one coin of 1000 on this area
    SCORE result;
  };
  const Case cases[] = {
      {0, 1, -1000},    {1, 1, 23000},   {13, 1, 23000},  {1, 2, -1000},  {4, 4, 5000},   {4, 2, 1000},
      {4, 3, -1000},    {5, 3, 1000},    {5, 5, 5000},    {6, 2, 1000},   {7, 3, 1000},   {10, 10, 11000},
      {11, 11, 11000},  {11, 2, -1000},  {12, 1, 23000},  {12, 9, 7000},  {2, 2, 1000},   {3, 2, -1000},
  };
  for (const Case& c : cases) {
    SCORE bets[AREA_SLOTS] = {};
    bets[c.area] = 1000;
    EXPECT_EQ(CGameLogic::PlayerResult(c.kind, bets), c.result) << int(c.kind) << " " << int(c.area);
  }
  // Every cell's kind is one the ring shows.
  const BYTE kinds[RING_CELLS] = {0, 4, 4, 4, 4, 10, 10, 1, 11, 11, 5, 5, 5, 5, 12, 9, 9, 9, 7, 7, 7, 13, 8, 8, 8, 6, 6, 6};
  // Sixty cells go past the ring's 28 twice, so the wrap is checked as well.
  for (unsigned cell = 0; cell < 60; ++cell) EXPECT_EQ(CGameLogic::CellKind(cell), kinds[cell % 28]);
}

TEST(SharkRules, MaxAreaBet) {
  BetTables noBanker;
  noBanker.userLimit = 1000000;
  EXPECT_EQ(GetMaxAreaBet(noBanker, 255), 0);
  EXPECT_EQ(GetMaxAreaBet(noBanker, 0), 0);   // no multiple: no division by zero
  EXPECT_EQ(GetMaxAreaBet(noBanker, 12), 0);
  EXPECT_EQ(GetMaxAreaBet(noBanker, 1), 1000000);

  BetTables banker;
  banker.bankerChair = 5;
  banker.bankerScore = 240000;
  banker.userLimit = 1000000;
  banker.own[2] = 1000;
  EXPECT_EQ(GetMaxAreaBet(banker, 1), 10000);     // 240000 / 24
  EXPECT_EQ(GetMaxAreaBet(banker, 2), 120000);
  banker.total[1] = 5000;                          // area 1 pays 24x when it wins
  banker.total[3] = 8000;                          // gains for area 1
  // Stakes on area 3 are lost when area 1 wins and add to the capital, while area 1's own 5000
  // cost 120000. That leaves 128000 / 24 = 5333.
  EXPECT_EQ(GetMaxAreaBet(banker, 1), (240000 + 8000 - 120000) / 24);
  banker.total[1] = 50000;                         // capital below 0 falls back
  EXPECT_EQ(GetMaxAreaBet(banker, 1), 10000);

  // No banker: sums near the largest score neither overflow nor wrap.
  BetTables huge;
  huge.userLimit = kNoBankerCapital;
  huge.total[3] = kNoBankerCapital;
  huge.total[2] = kNoBankerCapital;
  // Capital plus two equal stakes is three times the capital; the 128-bit product keeps the
  // expected value itself from overflowing.
  EXPECT_EQ(GetMaxAreaBet(huge, 1), static_cast<SCORE>(__int128(kNoBankerCapital) * 3 / 24));
  // Area 2 gains one capital from area 3 and owes two on its own stakes, which leaves exactly
  // nothing.
  EXPECT_EQ(GetMaxAreaBet(huge, 2), 0);
}

TEST(SharkRules, ChipChoice) {
  struct Case {
    SCORE current, allowed;
    bool open;
    SCORE chip;
    int enabled;  // how many chip buttons are on, from the smallest
  };
  // A chosen chip drops to the largest one allowed, 1000000 becoming 500000 under 750000. It stops
  // at 1000 even when no button is on, but with no chip chosen and 999 allowed it stays 0.
  const Case cases[] = {
      {1000000, 750000, true, 500000, 4}, {1000000, 9999, true, 1000, 1},  {1000000, -5, true, 1000, 0},
      {0, 1000, true, 1000, 1},           {0, 999, true, 0, 0},            {5000000, 99999999, true, 5000000, 6},
      {10000, 0, true, 1000, 0},          {100000, 100000, true, 100000, 3}, {1000, 99999999, false, 0, 0},
  };
  for (const Case& c : cases) {
    ChipChoice r = ChooseChip(c.current, c.allowed, c.open);
    EXPECT_EQ(r.chip, c.chip) << c.current << " " << c.allowed;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.enabled[k], k < c.enabled) << c.allowed << " button " << k;
  }
  BetTables t;
  t.userLimit = 750000;
  t.own[4] = 0;
  EXPECT_EQ(AllowedBet(t), 750000);
  t.own[4] = 800000;
  EXPECT_LT(AllowedBet(t), 0);
}

namespace {
// Plays the schedule as a timer would: a positive answer sets a new wait, zero keeps the last one
// and a negative one ends the run. A schedule that has not ended within 999 steps gives an empty
// list, so the size checks fail instead of hanging.
std::vector<int> Waits(int length) {
  std::vector<int> waits;
  int interval = 50;
  for (int steps = 1; steps < 1000; ++steps) {
    const int next = LightInterval(steps, length);
    if (next < 0) return waits;
    if (next > 0) interval = next;
    waits.push_back(interval);
  }
  return {};
}
}  // namespace

TEST(SharkRules, LightRunSchedule) {
  EXPECT_EQ(Waits(10), (std::vector<int>{400, 300, 200, 200, 200, 200, 100, 50, 10, 10}));
  EXPECT_EQ(Waits(3).size(), 3u);
  EXPECT_EQ(Waits(0).size(), 2u);  // the fixed first steps come before the end
  const std::vector<int> longest = Waits(255);  // a full byte's run still ends
  ASSERT_EQ(longest.size(), 255u);
  EXPECT_EQ(longest.back(), 500);
  // Index 245 is the wait just before the last nine.
  EXPECT_EQ(longest[255 - 9 - 1], 50);
}

TEST(SharkRules, SummaryLines) {
  SCORE none[AREA_COUNT] = {};
  SCORE total = 0;
  EXPECT_EQ(BetSummaryLine(none, total), u"您的竞猜为 :0");
  EXPECT_EQ(total, 0);
  SCORE some[AREA_COUNT] = {1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25000};
  EXPECT_EQ(BetSummaryLine(some, total), u"您的竞猜为 :大白鲨 1000， 狮子 25000");
  EXPECT_EQ(total, 26000);
  EXPECT_EQ(SignedScore(0), u"+0");
  EXPECT_EQ(SignedScore(-7), u"-7");
  EXPECT_EQ(SignedScore(12), u"+12");
  EXPECT_EQ(std::u16string(ResultCaption(13)), u"本局选中 : 【金鲨鱼】");
  EXPECT_EQ(std::u16string(ResultCaption(14)), u"");
}
