// The kind rules and the eight seats.
#include <gtest/gtest.h>

#include "CCoinManager.h"
#include "FishRoster.h"

namespace {

// Opposite seats mirror each other through the middle of the 1601 x 900 design, but only to within
// a pixel: chairs 0 and 4 add up to (1602, 901), chairs 2 and 6 to (1600, 901). One row therefore
// cannot be computed from the other.
TEST(FishTwoTables, SeatLayoutAndMirror) {
  const auto& rows = SeatLayout();
  struct Row {
    int chair;
    SeatPoint seat, digits;
  } expected[] = {{0, {300, 80}, {47, 69}},       {2, {1325, 80}, {1072, 69}},  {3, {1561, 450}, {1572, 197}},
                  {4, {1302, 821}, {1555, 832}}, {6, {275, 821}, {528, 832}}, {7, {40, 450}, {29, 703}}};
  for (const Row& r : expected) {
    EXPECT_EQ(rows[r.chair].seat, r.seat) << r.chair;
    EXPECT_EQ(rows[r.chair].scoreDigits, r.digits) << r.chair;
  }
  // The opposite chair is four places on, wrapping at eight, so 6 gives 2. Chair 8 is out of range
  // and gives 0, which is also the valid answer for chair 4.
  const int mirror[] = {4, 5, 6, 7, 0, 1, 2, 3};
  for (int chair = 0; chair < 8; ++chair) EXPECT_EQ(GetMirrorChair(chair), mirror[chair]) << chair;
  EXPECT_EQ(GetMirrorChair(8), 0);
  EXPECT_TRUE(FlippedForChair(2));
  EXPECT_FALSE(FlippedForChair(3));
}

TEST(FishTwoTables, KindRules) {
  EXPECT_EQ(FishClassOfKind(20), FishClass::Zephrin);
  EXPECT_EQ(FishClassOfKind(23), FishClass::Fish24);
  EXPECT_EQ(FishClassOfKind(29), FishClass::Si);
  EXPECT_EQ(FishClassOfKind(35), FishClass::King);
  EXPECT_EQ(FishClassOfKind(42), FishClass::CS);
  EXPECT_EQ(FishClassOfKind(43), FishClass::Plain);
  EXPECT_FALSE(LockableKind(14));
  EXPECT_TRUE(LockableKind(15));
  EXPECT_FALSE(LockableKind(43));
  EXPECT_TRUE(CoinBurstKind(43));
  EXPECT_FALSE(CoinBurstKind(14));
  // The pairs straddle the thresholds, and a threshold belongs to the higher level: 999 is still
  // level 1, 1000 is level 2.
  const int levels[][2] = {{99, 0}, {100, 1}, {999, 1}, {1000, 2}, {4999, 2}, {5000, 3}};
  for (const auto& l : levels) EXPECT_EQ(CannonLevelOfMultiple(l[0]), l[1]) << l[0];
}

TEST(FishRoster, AreaCatchCapsAndLocks) {
  FishRoster roster;
  EXPECT_EQ(roster.GetNextLockFish(0), (std::pair<DWORD, int>{0, kNoFishKind}));
  roster.Add(1, 43, 1);  // never locked
  EXPECT_EQ(roster.GetNextLockFish(0), (std::pair<DWORD, int>{0, kNoFishKind}));
  roster.Add(1000, 22, 1);  // a bomb
  roster.Add(1001, 23, 1);  // the whole screen
  roster.Add(1002, 41, 1);  // bounded
  roster.Add(1003, 35, 1);  // the king of kind 5
  // Ids 2 to 351 make 175 odd fish of kind 5 and 175 even ones of kind 3, enough to run into the
  // cap of 300.
  for (DWORD id = 2; id < 352; ++id) roster.Add(id, id % 2 ? 5 : 3, static_cast<int>(id % 40));
  auto all = [](const TableFish&) { return true; };
  auto none = [](const TableFish&) { return false; };
  EXPECT_EQ(roster.AreaCatch(1000, 0, all, all).size(), 300u);
  // The bomb catches nothing when the second predicate refuses every fish; the whole-screen fish
  // 1001 ignores that predicate and still gets 300.
  EXPECT_TRUE(roster.AreaCatch(1000, 0, all, none).empty());
  EXPECT_EQ(roster.AreaCatch(1001, 0, all, none).size(), 300u);
  // Only candidates: the fish that swim where they can be hit.
  EXPECT_EQ(roster.AreaCatch(1001, 0, [](const TableFish& f) { return f.GetFishID() < 12; }, none).size(), 11u);
  // Of the small fish, 97 have a multiple of at most 10, so 30 is a cap here.
  auto bounded = roster.AreaCatch(1002, 10, all, none);
  EXPECT_EQ(bounded.size(), 30u);
  for (DWORD id : bounded) EXPECT_LE(roster.Find(id)->GetMultiple(), 10);
  auto king = roster.AreaCatch(1003, 0, all, none);
  EXPECT_EQ(king.size(), 175u);
  for (DWORD id : king) EXPECT_EQ(roster.Find(id)->GetKind(), 5);
  EXPECT_TRUE(roster.AreaCatch(2, 0, all, all).empty());  // a plain fish has none
  // Locks go round the lockable ones in list order.
  EXPECT_EQ(roster.GetNextLockFish(0).first, 1000u);
  EXPECT_EQ(roster.GetNextLockFish(1000).first, 1001u);
  // After 1003 the search passes the 350 small fish, wraps round and skips fish 1 before it
  // reaches 1000 again.
  EXPECT_EQ(roster.GetNextLockFish(1003).first, 1000u);
}

}  // namespace

namespace {

TEST(FishTwoCoins, KindFortyThreeBurstsFortyFourStandsInRows) {
  struct Case {
    int kind;
    bool burst;
  } cases[] = {{0, true}, {13, true}, {43, true}, {14, false}, {44, false}, {45, false}};
  for (const Case& c : cases) {
    // Counts draws from the random source: burst kinds ask for numbers, kinds laid in rows do not,
    // though both make two coins here.
    int asked = 0;
    CCoinManager coins([&](float low, float) {
      ++asked;
      return low;
    });
    coins.SetBurstKinds(CoinBurstKind);
    coins.AddCoins(c.kind, {500, 400, 0}, {800, 850}, 3, 50);
    EXPECT_EQ(coins.Coins().size(), 2u) << c.kind;
    EXPECT_EQ(asked > 0, c.burst) << c.kind;
  }
  // 320 000 won: 28 coins, in rows.
  CCoinManager coins(nullptr);
  coins.SetBurstKinds(CoinBurstKind);
  coins.AddCoins(20, {500, 400, 0}, {800, 850}, 3, 320000);
  EXPECT_EQ(coins.Coins().size(), 28u);
}

}  // namespace
