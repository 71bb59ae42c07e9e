// The robot's moves: always legal, a win taken, a five stopped, a whole game to its end.
#include <gtest/gtest.h>

#include "CRobotBrain.h"

namespace {

TEST(RobotBrain, OpensInTheCentreTakesWinsAndBlocksFives) {
  CGameLogic logic;
  BYTE x = 99, y = 99;
  ASSERT_TRUE(CRobotBrain::ChooseMove(logic, BLACK_CHESS, x, y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
  // White has four in a column at the edge; black to move must block at (0, 4).
  for (BYTE i = 0; i < 4; ++i) logic.PutStone(0, i, WHITE_CHESS);
  logic.PutStone(7, 7, BLACK_CHESS);
  ASSERT_TRUE(CRobotBrain::ChooseMove(logic, BLACK_CHESS, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 4);
  // White to move takes its own five.
  ASSERT_TRUE(CRobotBrain::ChooseMove(logic, WHITE_CHESS, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 4);
}

TEST(RobotBrain, TwoRobotsPlayLegalMovesToAnEnd) {
  CGameLogic logic;
  BYTE color = BLACK_CHESS;
  bool five = false;
  while (!five && logic.GetMoveCount() < GOMOKU_CELLS) {
    BYTE x = 0, y = 0;
    ASSERT_TRUE(CRobotBrain::ChooseMove(logic, color, x, y));
    ASSERT_NE(logic.PutStone(x, y, color), 0) << int(x) << "," << int(y);
    five = logic.CheckFive(x, y);
    color = color == BLACK_CHESS ? WHITE_CHESS : BLACK_CHESS;
  }
  EXPECT_TRUE(five || logic.GetMoveCount() == GOMOKU_CELLS);
  // A full board has no move left.
  CGameLogic full;
  for (BYTE i = 0; i < 15; ++i)
    for (BYTE j = 0; j < 15; ++j) full.PutStone(i, j, BYTE((i + j) % 2 + 1));
  BYTE x, y;
  EXPECT_FALSE(CRobotBrain::ChooseMove(full, BLACK_CHESS, x, y));
}

}  // namespace
