/*
 * Checks the dealer's script handling and the table's money directly, without a server. The random
 * source answers 0 throughout, so a test fixes its outcomes by loading a script, and an unscripted
 * deal is still predictable. Expected amounts are worked out from a line bet of 5, a total of 45
 * over nine lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SlotRules.h"
#include "SlotTableState.h"

using namespace slot;

namespace {

// 0 is within range for any bound above 0, and as an index it picks icon 0 and the first ring
// cell.
uint32_t Zero(uint32_t) { return 0; }

TEST(SlotDealer, ScriptFirstThenTheRandomSource) {
  SlotDealer dealer(&Zero);
  int bad = 0;
  EXPECT_FALSE(dealer.LoadScript("dice 1 2\nboard 1 2 3\n", &bad));
  EXPECT_EQ(bad, 2);
  EXPECT_FALSE(dealer.LoadScript("dice 6 0\n", &bad));
  EXPECT_FALSE(dealer.LoadScript("bonus 1 2 3 4 9\n", &bad));
  ASSERT_TRUE(dealer.LoadScript("# a spin\nboard 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8\ndice 2 3\nbonus 1 2 3 4 8 # corner\n"));
  EXPECT_EQ(dealer.DealBoard().nBoard[14], 8);
  EXPECT_EQ(dealer.DealBoard().nBoard[14], 0);  // the script is used up
  EXPECT_EQ(dealer.ThrowDice().wDice, 0x0302);
  EXPECT_EQ(dealer.ThrowDice().wDice, 0);
  EXPECT_EQ(dealer.DealBonus().nRingIcon, 8);
  EXPECT_EQ(dealer.DealBonus().nRingIcon, kBonusRing[0]);
}

// Each test gets a fresh dealer and state; the state draws from the dealer, so scripts loaded into
// dealer_ decide what Spin, Guess and Bonus see.
class SlotTable : public ::testing::Test {
 protected:
  SlotTable() : dealer_(&Zero), state_(dealer_) {}
  SlotDealer dealer_;
  SlotTableState state_;
};

TEST_F(SlotTable, CreditsSpinsAndTheSettlement) {
  EXPECT_TRUE(state_.CreditIn(1000));
  EXPECT_FALSE(state_.CreditIn(1000));  // all gold is on the table
  EXPECT_EQ(state_.credit, 1000);
  ASSERT_TRUE(dealer_.LoadScript("board 1 2 3 4 5 1 1 1 6 7 6 7 4 2 5\n"));  // three spears
  CMD_S_SpinResult board;
  EXPECT_FALSE(state_.Spin({44}, board));       // not nine lines
  EXPECT_FALSE(state_.Spin({9 * 7}, board));    // not a step
  EXPECT_FALSE(state_.Spin({9 * 505}, board));  // above the maximum
  ASSERT_TRUE(state_.Spin({45}, board));
  EXPECT_EQ(board.nBoard[5], 1);
  EXPECT_EQ(state_.credit, 955);
  EXPECT_EQ(state_.win, 15);
  // 955 credit + 15 win - 1000 exchanged = -30: the bet of 45 less the prize of 15.
  EXPECT_EQ(state_.Settlement(), -30);
  state_.Collect();
  EXPECT_EQ(state_.credit, 970);
  EXPECT_TRUE(state_.CreditOut());
  // 1000 exchanged less the 970 handed back leaves the 30 lost, so the next exchange of 1000 gold
  // can give only 970.
  EXPECT_EQ(state_.exchanged, 30);
  EXPECT_EQ(state_.Settlement(), -30);
  EXPECT_TRUE(state_.CreditIn(1000));
  EXPECT_EQ(state_.credit, 970);
}

TEST_F(SlotTable, DoubleUpStakes) {
  // Each case starts with 1000 credit and a win of 101, odd so that the halving rounds down. The
  // full double on seven leaves 1000 - 101 = 899 credit and wins 6 x 202 = 1212. Refused cases
  // expect both amounts unchanged.
  struct Case {
    int32_t kind;
    int64_t stake;
    bool accepted;
    int32_t guess;
    int64_t creditAfter, winAfter;
  } cases[] = {
      {0, 50, true, kGuessSeven, 1051, 300},  // half of 101; 2 + 3 is seven: x6
      {0, 51, false, kGuessSeven, 1000, 101},
      {2, 101, true, kGuessSmall, 1000, 0},
      {1, 202, true, kGuessSeven, 899, 1212},
      {3, 101, false, kGuessSeven, 1000, 101},
  };
  for (const Case& c : cases) {
    state_.Reset();
    state_.CreditIn(1000);
    state_.win = 101;
    // Loading replaces the queue, so a throw left over from a refused case does not reach the next
    // one.
    ASSERT_TRUE(dealer_.LoadScript("dice 2 3\n"));
    CMD_S_Dice dice{};
    EXPECT_EQ(state_.Guess({c.kind, c.guess, c.stake}, dice), c.accepted) << c.kind << "/" << c.stake;
    EXPECT_EQ(state_.credit, c.creditAfter) << c.kind;
    EXPECT_EQ(state_.win, c.winAfter) << c.kind;
  }
  state_.Reset();
  CMD_S_Dice dice{};
  EXPECT_FALSE(state_.Guess({2, 0, 0}, dice));  // nothing won, nothing to double
}

TEST_F(SlotTable, BonusGamesEndOnEmblemCorners) {
  state_.CreditIn(1000);
  ASSERT_TRUE(dealer_.LoadScript("board 1 2 3 4 5 8 8 8 8 0 6 7 4 2 5\n"
                                 "bonus 6 6 6 6 6\nbonus 1 2 3 0 8\nbonus 1 2 3 0 8\n"));
  CMD_S_SpinResult board;
  ASSERT_TRUE(state_.Spin({45}, board));
  EXPECT_EQ(state_.bonusGames, 2);
  EXPECT_EQ(state_.win, 100);
  CMD_S_SpinResult again;
  EXPECT_FALSE(state_.Spin({45}, again));  // the bonus comes first
  CMD_S_BonusGame game;
  // The refusal comes before anything is dealt, so the first scripted bonus is still there for the
  // next call.
  EXPECT_FALSE(state_.Bonus({1, 45}, game));  // wrong count
  ASSERT_TRUE(state_.Bonus({2, 45}, game));
  EXPECT_EQ(state_.win, 100 + 900 * 45);
  // The count is still 2 because the first game's ring icon was 6; this one ends on 8, the emblem,
  // and lowers it to 1.
  ASSERT_TRUE(state_.Bonus({2, 45}, game));
  EXPECT_EQ(state_.bonusGames, 1);
  ASSERT_TRUE(state_.Bonus({1, 45}, game));
  EXPECT_EQ(state_.bonusGames, 0);
  EXPECT_FALSE(state_.Bonus({0, 45}, game));
  state_.Collect();
  // Credit is 955 + 100 + 40500 = 41555 after collecting; less the 1000 exchanged that is 40555.
  // The two emblem games paid nothing.
  EXPECT_EQ(state_.Settlement(), -45 + 100 + 900 * 45);
}

}  // namespace
