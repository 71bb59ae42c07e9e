// The rules: a table of boards for five in a row, and the record kept in step with the board.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CGameLogic.h"

namespace {

// PutStone needs only these three values. The move number is left to the logic under test.
struct Stone {
  BYTE x, y, color;
};

// ASSERT_NE returns from Put only, so a refused stone marks the test as failed but the caller
// carries on. Colours need not alternate: five black stones in succession must be accepted.
void Put(CGameLogic& logic, const std::vector<Stone>& stones) {
  for (const Stone& s : stones) ASSERT_NE(logic.PutStone(s.x, s.y, s.color), 0) << int(s.x) << "," << int(s.y);
}

// Counts and colours must always match the record.
void ExpectConsistent(const CGameLogic& logic) {
  // Indexed by colour: 0 counts empty cells, 1 black, 2 white.
  int cells[3] = {};
  for (int i = 0; i < GOMOKU_CELLS; ++i) {
    // Checked before the value is used as an index, since cells has only three entries.
    ASSERT_LE(logic.GetChessColorArray()[i], 2);
    ++cells[logic.GetChessColorArray()[i]];
  }
  EXPECT_EQ(logic.GetStoneCount(BLACK_CHESS), cells[1]);
  EXPECT_EQ(logic.GetStoneCount(WHITE_CHESS), cells[2]);
  EXPECT_EQ(logic.GetMoveCount(), cells[1] + cells[2]);
  const auto& record = logic.GetChessManual();
  for (INT i = 0; i < record.GetItemCount(); ++i) {
    const tagChessManual& m = record[i];
    EXPECT_EQ(logic.GetColor(m.cbXPos, m.cbYPos), m.cbColor);
    // Cells are stored by x first, so (7, 8) is at 7 * 15 + 8 = 113. Move numbers start at 1 while
    // the record starts at 0, hence i + 1.
    EXPECT_EQ(logic.GetIdentifierArray()[m.cbXPos * 15 + m.cbYPos], i + 1);
  }
}

// Steps n cells from (x, y). A negative dy runs towards lower y: (3, 11) with step (1, -1) ends at
// (7, 7). The caller must keep the line on the board, as the cast to BYTE would wrap a negative
// coordinate.
std::vector<Stone> Line(int x, int y, int dx, int dy, int n, BYTE color = BLACK_CHESS) {
  std::vector<Stone> stones;
  for (int i = 0; i < n; ++i) stones.push_back({BYTE(x + i * dx), BYTE(y + i * dy), color});
  return stones;
}

struct FiveCase {
  const char* name;
  std::vector<Stone> stones;
  bool five;
};

TEST(GameLogic, FiveInARowTable) {
  std::vector<Stone> gap = Line(3, 3, 1, 1, 5);
  gap.erase(gap.begin() + 2);  // (5, 5) missing
  // Black takes x = 2..5 and 7 in row 7 with white at 6, so five black stones share the row
  // without five adjacent ones.
  std::vector<Stone> blocked = Line(2, 7, 1, 0, 4);
  blocked.push_back({6, 7, WHITE_CHESS});
  blocked.push_back({7, 7, BLACK_CHESS});
  // The colour reduces to the parity of x / 2 + x + y. It alternates along y, and changes after at
  // most two cells along x and both diagonals, so no run comes near five.
  std::vector<Stone> full;  // a full board in a pattern with no five for either colour
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 15; ++y) full.push_back({BYTE(x), BYTE(y), BYTE(((x + 2 * y) / 2 + x) % 2 == 0 ? 1 : 2)});
  const std::vector<FiveCase> cases = {
      {"horizontal", Line(2, 7, 1, 0, 5), true},
      {"vertical", Line(7, 2, 0, 1, 5), true},
      {"rising diagonal", Line(3, 3, 1, 1, 5), true},
      {"falling diagonal", Line(3, 11, 1, -1, 5), true},
      {"diagonal with the middle missing", gap, false},
      {"six in a row", Line(0, 0, 1, 0, 6), true},
      {"four only", Line(5, 5, 0, 1, 4), false},
      {"edge x=0..4", Line(0, 10, 1, 0, 5), true},
      {"edge y=10..14", Line(14, 10, 0, 1, 5), true},
      {"corner diagonal", Line(10, 4, 1, -1, 5), true},
      {"broken by the other colour", blocked, false},
      {"other colour's line does not count", Line(4, 4, 1, 0, 5, WHITE_CHESS), true},
  };
  for (const FiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    CGameLogic logic;
    Put(logic, c.stones);
    // Each stone of the first colour is asked, so a line has to be found from its ends as well as
    // from its middle.
    for (const Stone& s : c.stones)
      if (s.color == c.stones.front().color) {
        EXPECT_EQ(logic.CheckFive(s.x, s.y), c.five) << int(s.x) << "," << int(s.y);
      }
    ExpectConsistent(logic);
  }
  // The full board: every stone placed, numbers run to 225.
  CGameLogic logic;
  Put(logic, full);
  EXPECT_EQ(logic.GetMoveCount(), 225);
  // (14, 14) is placed last, at index 224, so it carries the highest number.
  EXPECT_EQ(logic.GetIdentifierArray()[14 * 15 + 14], 225);
  EXPECT_EQ(logic.PutStone(0, 0, BLACK_CHESS), 0);
  ExpectConsistent(logic);
  // Every cell of the full board agrees with a plain scan of all lines of five.
  for (int x = 0; x < 15; ++x)
    for (int y = 0; y < 15; ++y) {
      // Tries the five windows of five cells that contain (x, y) in each direction. With back = 2
      // the offsets run from -2 to 2 and the cell sits in the middle.
      bool any = false;
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, -1}, {1, 1}})
        for (int back = 0; back < 5 && !any; ++back) {
          bool all = true;
          for (int k = 0; k < 5 && all; ++k) {
            int cx = x + (k - back) * dx, cy = y + (k - back) * dy;
            // The range tests must come first: the && stops before a coordinate such as -1 is cast
            // to BYTE and becomes 255.
            all = cx >= 0 && cx < 15 && cy >= 0 && cy < 15 && logic.GetColor(BYTE(cx), BYTE(cy)) == logic.GetColor(BYTE(x), BYTE(y));
          }
          any = all;
        }
      EXPECT_EQ(logic.CheckFive(BYTE(x), BYTE(y)), any) << x << "," << y;
    }
}

TEST(GameLogic, RefusedMovesChangeNothing) {
  CGameLogic logic;
  ASSERT_EQ(logic.PutStone(3, 3, BLACK_CHESS), 1);
  // Off the board in x, in y and by the largest BYTE; a taken cell in either colour; and the
  // colours on both sides of the valid 1 and 2.
  const struct {
    BYTE x, y, color;
  } refused[] = {{15, 0, 1}, {0, 15, 1}, {255, 3, 1}, {3, 3, 2}, {3, 3, 1}, {4, 4, 0}, {4, 4, 3}};
  for (const auto& r : refused) EXPECT_EQ(logic.PutStone(r.x, r.y, r.color), 0) << int(r.x) << "," << int(r.color);
  EXPECT_EQ(logic.GetMoveCount(), 1);
  ExpectConsistent(logic);
  // The cells (4, 4) to (8, 4) all hold the same value, 0, so equal neighbours alone must not
  // count as a line.
  EXPECT_FALSE(logic.CheckFive(4, 4));  // an empty cell
}

TEST(GameLogic, NumbersCountsAndTakingBack) {
  CGameLogic logic;
  EXPECT_EQ(logic.GetLastMove(), nullptr);
  EXPECT_EQ(logic.PutStone(7, 7, BLACK_CHESS), 1);
  EXPECT_EQ(logic.PutStone(7, 8, WHITE_CHESS), 2);
  EXPECT_EQ(logic.GetStoneCount(1), 1);
  EXPECT_EQ(logic.GetStoneCount(2), 1);
  ASSERT_NE(logic.GetLastMove(), nullptr);
  EXPECT_EQ(logic.GetLastMove()->cbYPos, 8);
  // Zero is a valid count and leaves both stones in place.
  logic.TakeBackStones(0);
  EXPECT_EQ(logic.GetMoveCount(), 2);
  logic.TakeBackStones(1);
  EXPECT_EQ(logic.GetColor(7, 8), NO_CHESS);
  EXPECT_EQ(logic.GetStoneCount(1), 1);
  EXPECT_EQ(logic.GetStoneCount(2), 0);
  // With the white stone gone, the last move is the earlier black one.
  EXPECT_EQ(logic.GetLastMove()->cbXPos, 7);
  EXPECT_EQ(logic.GetLastMove()->cbYPos, 7);
  // A count past the record empties it without reading outside.
  EXPECT_EQ(logic.PutStone(1, 1, WHITE_CHESS), 2);
  EXPECT_TRUE(logic.TakeBackStones(40));
  EXPECT_EQ(logic.GetMoveCount(), 0);
  EXPECT_EQ(logic.GetLastMove(), nullptr);
  ExpectConsistent(logic);
  EXPECT_EQ(logic.PutStone(7, 7, BLACK_CHESS), 1);  // the stale number is replaced
  logic.ResetBoard();
  EXPECT_EQ(logic.GetStoneCount(1), 0);
  ExpectConsistent(logic);
}

}  // namespace
