// Replaying a record: the navigation table, list lines, and refused entries that never
// take a stone back.
#include <gtest/gtest.h>

#include "CChessManualReplay.h"

namespace {

std::vector<tagChessManual> Record() { return {{7, 7, 1}, {7, 8, 2}, {8, 8, 1}, {6, 6, 2}, {9, 9, 1}}; }

TEST(ChessManualReplay, NavigationTable) {
  CChessManualReplay replay;
  replay.SetRecord(Record());
  const struct {
    char op;
    INT arg, step, stones;
  } steps[] = {{'L', 0, 5, 5}, {'B', 0, 4, 4}, {'F', 0, 5, 5}, {'F', 0, 5, 5}, {'1', 0, 0, 0}, {'B', 0, 0, 0},
               {'S', 2, 3, 3}, {'S', 2, 3, 3}, {'S', 0, 1, 1}, {'S', 4, 5, 5}, {'S', 9, 5, 5}, {'S', -1, 5, 5}};
  for (const auto& s : steps) {
    switch (s.op) {
      case 'L': replay.Last(); break;
      case 'B': replay.Back(); break;
      case 'F': replay.Forward(); break;
      case '1': replay.First(); break;
      case 'S': replay.Select(s.arg); break;
    }
    EXPECT_EQ(replay.GetStep(), s.step) << s.op << s.arg;
    EXPECT_EQ(replay.GetPosition().GetMoveCount(), s.stones) << s.op << s.arg;
  }
  ASSERT_NE(replay.GetFocus(), nullptr);
  EXPECT_EQ(replay.GetFocus()->cbXPos, 9);
  EXPECT_EQ(CChessManualReplay::LineText({0, 14, 1}), u"黑 [ 1，15 ]");
  EXPECT_EQ(CChessManualReplay::LineText({14, 0, 2}), u"白 [ 15，1 ]");
}

TEST(ChessManualReplay, RefusedEntriesNeverTakeBackAStone) {
  // A crafted record: the same cell twice, a cell off the board, a colour of neither side.
  CChessManualReplay replay;
  replay.SetRecord({{7, 7, 1}, {7, 7, 2}, {20, 3, 1}, {3, 3, 9}, {4, 4, 2}});
  replay.Last();
  EXPECT_EQ(replay.GetStep(), 5);
  EXPECT_EQ(replay.GetPosition().GetMoveCount(), 2);
  replay.Back();  // the last entry was played: one stone goes
  EXPECT_EQ(replay.GetPosition().GetMoveCount(), 1);
  replay.Back();
  replay.Back();
  replay.Back();  // refused entries: nothing goes
  EXPECT_EQ(replay.GetStep(), 1);
  EXPECT_EQ(replay.GetPosition().GetColor(7, 7), BLACK_CHESS);
  replay.Select(4);
  replay.Select(0);
  EXPECT_EQ(replay.GetPosition().GetMoveCount(), 1);
  EXPECT_EQ(replay.GetPosition().GetColor(7, 7), BLACK_CHESS);
}

TEST(ChessManualReplay, ABadFileLeavesTheReplayAsItWas) {
  CChessManualReplay replay;
  replay.SetRecord(Record());
  replay.Last();
  std::u16string error;
  EXPECT_FALSE(replay.Open("/nonexistent/game.GBM", error));
  EXPECT_EQ(error, u"无法打开文件，棋谱打开失败！");
  EXPECT_EQ(replay.GetStep(), 5);
  EXPECT_EQ(replay.GetCount(), 5);
}

}  // namespace
