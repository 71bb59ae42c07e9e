/*
 * Checks how path text becomes points and how many points a path may hold. The first test gives
 * ParsePathText small texts with the expected verdict and point count, then checks the scaling.
 * The second gives ReadPath generated texts on both sides of its size limits.
 */
#include <gtest/gtest.h>

#include "CPathTable.h"

namespace {

TEST(PathTable, PathFileText) {
  // The zero byte row passes the length 21 (9 + 1 + 1 + 10 characters) so that the string keeps
  // the text behind the zero; without it the constructor would stop there.
  struct Case {
    const char* what;
    std::string text;
    float sx, sy;
    bool ok;
    std::size_t points;
  } cases[] = {
      {"last point without a line feed", "(1,2,0.5)\n(3,4,0.25)", 1, 1, true, 2},
      {"a trailing line feed ends cleanly", "(1,2,0.5)\n(3,4,0.25)\n", 1, 1, true, 2},
      {"a blank line ends the points", "(1,2,0.5)\n\n(3,4,0.25)\n", 1, 1, true, 1},
      {"two blanks end them too", "(1,2,0.5)  (3,4,0.25)", 1, 1, true, 1},
      {"carriage returns", "(1,2,0.5)\r\n(3,4,0.25)\r\n", 1, 1, true, 2},
      {"a zero byte ends the text", std::string("(1,2,0.5)\n\0(3,4,0.25)", 21), 1, 1, true, 1},
      {"a token that is no point", "(1,2,0.5)\n(1;2;3)\n", 1, 1, false, 0},
      {"a token of 128 characters", "(1,2," + std::string(120, '1') + ")", 1, 1, false, 0},
      {"a plus sign, as %f reads it", "(+1.0,2,+0.5)", 1, 1, true, 1},
      {"white space after the bracket and a comma", "(\t1,\t2,3)", 1, 1, true, 1},
      {"two signs", "(+-1,2,3)", 1, 1, false, 0},
      {"infinity", "(inf,2,3)", 1, 1, false, 0},
      {"not a number", "(1,nan,3)", 1, 1, false, 0},
      {"a sign without a number", "(+,2,3)", 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    FishPath path;
    EXPECT_EQ(CPathTable::ParsePathText(c.text, c.sx, c.sy, path), c.ok) << c.what;
    // The points are compared only after a success, so the table sets no rule for what a refused
    // text leaves in the path.
    if (c.ok) {
      EXPECT_EQ(path.size(), c.points) << c.what;
    }
  }
  FishPath half;
  // Position is scaled and direction is not: 1600 and 900 at 0.5 become 800 and 450, and 1.5
  // stays.
  ASSERT_TRUE(CPathTable::ParsePathText("(1600,900,1.5)", 0.5f, 0.5f, half));
  EXPECT_FLOAT_EQ(half[0].x, 800);
  EXPECT_FLOAT_EQ(half[0].y, 450);
  EXPECT_FLOAT_EQ(half[0].direction, 1.5f);
  EXPECT_EQ(CPathTable::GetInstance().GetPath(0), nullptr);  // nothing loaded
}

TEST(PathTable, APathHoldsOneHundredToOneThousandPoints) {
  const auto points = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "(" + std::to_string(i) + ",450,0)\n";
    return text;
  };
  // Both limits are inclusive, so each is tried with its refused neighbour.
  for (auto [n, ok] : {std::pair{99, false}, {100, true}, {1000, true}, {1001, false}}) {
    FishPath path;
    EXPECT_EQ(CPathTable::ReadPath(points(n), 1, 1, path), ok) << n;
  }
}

}  // namespace
