// The eight seats' bingo plates and the game's catches reaching them and the cannons.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CBingoView.h"
#include "CCannonManager.h"
#include "GameManager.h"

namespace {

// Follows a catch from the server's message to what the seats show. The first test drives
// CBingoView alone, taking seat points from a CCannonManager and counting sounds through a
// callback. The fixture then runs both displays inside a GameManager, where a message fills the
// plate directly and the cannons are compared with the seats after UpdateSeats.
TEST(FishTwoBingo, PlatesTowardsTheMiddleOfEachSide) {
  CCannonManager cannons{FishTwoCannonTable()};
  int sounds = 0;
  CBingoView bingo(
      FishTwoSeatSides(), [&](std::uint16_t chair) { return cannons.GetSeatPoint(chair); },
      [&](int effect) { sounds += effect == 5; });
  ASSERT_EQ(bingo.Chairs(), 8);
  // Without pictures the hot spot is 0: 20 units inwards.
  const SeatPoint plate[8] = {{300, 100}, {820, 100}, {1325, 100}, {1541, 450},
                              {1302, 801}, {780, 801}, {275, 801}, {60, 450}};
  // The turned view draws a chair four seats further round, (chair + 4) % 8, so chair 6 appears at
  // seat 2.
  const int drawnFlipped[8] = {4, 5, 6, 7, 0, 1, 2, 3};
  for (std::uint16_t chair = 0; chair < 8; ++chair) {
    EXPECT_EQ(bingo.GetPlatePoint(chair, 1), plate[chair]) << chair;
    EXPECT_EQ(bingo.DrawnSeat(chair, true), drawnFlipped[chair]) << chair;
  }
  // The second argument counts steps of 20 units inwards: for chair 6 at the bottom, y goes from
  // 801 to 781.
  EXPECT_EQ(bingo.GetPlatePoint(6, 2), (SeatPoint{275, 781}));
  EXPECT_EQ(bingo.GetPlatePoint(8, 1), (SeatPoint{0, 0}));

  // Chair 8 is out of range and a score of 0 shows nothing, so these three calls must stay silent.
  bingo.ShowBingo(8, 24, 100);
  bingo.AddBingo(8, 24, 100);
  bingo.ShowBingo(7, 24, 0);
  EXPECT_EQ(sounds, 0);
  bingo.ShowBingo(7, 24, 100);
  bingo.AddBingo(7, 24, 50);  // the same fish adds up
  EXPECT_EQ(bingo.Seat(7).score, 150);
  EXPECT_EQ(sounds, 1);
  for (int chair = 0; chair < 7; ++chair) EXPECT_EQ(bingo.Seat(chair).score, 0);
}

class SeatDisplays : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Initialize(u"Dunmere"));
    game.OnLoaded();
  }
  bool Feed(WORD sub, const void* data, std::size_t size) {
    return game.OnEventGameMessage(200, sub, const_cast<void*>(data), static_cast<WORD>(size));
  }
  GameManager game;
};

TEST_F(SeatDisplays, CatchesShowPlatesAndCannonsFollowTheSeats) {
  // Kinds 16 and 43 lie just outside the accepted 17 and 42, and 21 is refused between them. Each
  // row has its own chair, so no earlier catch can hide a wrong plate.
  struct Case {
    WORD chair;
    INT kind;
    bool plate;
  } cases[] = {{7, 24, true}, {3, 17, true}, {0, 42, true}, {5, 16, false}, {6, 43, false}, {1, 21, false}};
  for (const Case& c : cases) {
    CMD_S_CatchFish caught{c.chair, 900, 1, c.kind, 0, 500};
    ASSERT_TRUE(Feed(111, &caught, sizeof caught)) << c.kind;
    EXPECT_EQ(game.Bingo().Seat(c.chair).score, c.plate ? 500 : 0) << c.kind;
  }
  // A group whose catching fish is gone adds its total with kind 0.
  std::vector<BYTE> group(34, 0);
  const WORD chair = 4;
  const LONGLONG total = 1234;
  // The chair fills bytes 0 to 1 and the total bytes 10 to 17; the rest stays zero.
  std::memcpy(&group[0], &chair, 2);
  std::memcpy(&group[10], &total, 8);
  ASSERT_TRUE(Feed(107, group.data(), group.size()));
  EXPECT_EQ(game.Bingo().Seat(4).score, 1234);
  EXPECT_EQ(game.Bingo().Seat(4).kind, 0);

  game.UpdateSeats(1.0f / 30);
  EXPECT_EQ(game.Cannons().GetSeatScore(7), game.Seat(7).score);
  // Chair 4 has no other catch, so 1234 shows that the group's total reached the seat's score as
  // well as its plate.
  EXPECT_EQ(game.Cannons().GetSeatScore(4), 1234);
  EXPECT_EQ(game.Cannons().GetCannonMultiple(7), game.Seat(7).multiple);
  EXPECT_EQ(game.Cannons().GetCannonType(7), game.Seat(7).cannonType);
}

}  // namespace
