/*
 * Checks the slot's rules as plain functions, without a running game: tables of boards, dice
 * throws and bonus results go in, and prizes, bonus games and matched icons are compared with
 * hand-written values. Board prizes are written per unit of line bet, so one table serves several
 * bets. The last part pins the byte layout of the protocol records, which must agree with the
 * server's bit for bit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SlotProtocol.h"
#include "SlotRules.h"

using namespace slot;

namespace {

// One expected LineWin, in the order EvaluateBoard reports them. Line -1 is the whole-board prize;
// cells are icon, row, column, listed from the end the line is read from.
struct Record {
  int32_t line;
  int64_t perLineBet;  // prize / line bet
  std::vector<BoardCell> cells;  // empty: not compared
};

struct BoardCase {
  const char* what;
  std::vector<int32_t> board;
  int32_t sum;
  int32_t bonusGames;
  int32_t topIcon;
  // -1 for no whole board, 0 to 8 for fifteen of that icon, 9 for icons 3 to 5 mixed, 10 for icons
  // 0 to 2 mixed.
  int32_t kind;
  std::vector<Record> records;
};

std::vector<int32_t> Filled(int32_t icon) { return std::vector<int32_t>(kCells, icon); }

std::vector<int32_t> Rows(std::vector<int32_t> r0, std::vector<int32_t> r1, std::vector<int32_t> r2) {
  std::vector<int32_t> b = r0;
  b.insert(b.end(), r1.begin(), r1.end());
  b.insert(b.end(), r2.begin(), r2.end());
  return b;
}

const std::vector<int32_t> kTop = {1, 2, 3, 4, 5};
const std::vector<int32_t> kBottom = {6, 7, 4, 2, 5};

// A one-icon board pays the whole-board prize first and then five of a kind on all nine lines. For
// emblems that is 27000 + 9 x 2000 = 45000, which equals the multiplier sum 5000 times nine.
std::vector<Record> WholeBoard(int32_t icon, int64_t whole, int64_t five) {
  std::vector<Record> r{{-1, whole, {}}};
  for (int line = 0; line < kLines; ++line) r.push_back({line, five, {}});
  return r;
}

TEST(SlotRules, BoardTable) {
  // The emblem (8) stands in for other icons, and a line is read from the left and from the right.
  // So 3 8 8 5 5 pays three of icon 3 (7) and four of icon 5 (40), 47 in all, with the emblems
  // used twice. Bonus games need emblems side by side from one end: three give 1, four 2, five 3,
  // and fifteen emblems 9 x 3 = 27. Split by an axe, four emblems give none.
  const std::vector<BoardCase> cases = {
      {"fifteen emblems", Filled(kEmblem), 5000, 27, 8, 8, WholeBoard(8, 27000, 2000)},
      {"fifteen axes", Filled(kAxe), 50, 0, 0, 0, WholeBoard(0, 270, 20)},
      {"fifteen halls", Filled(kHall), 2500, 0, 7, 7, WholeBoard(7, 13500, 1000)},
      {"four emblems and an axe pay five axes", Rows(kTop, {8, 8, 8, 8, 0}, kBottom), 20, 2, 8, -1,
       {{0, 20, {{8, 1, 0}, {8, 1, 1}, {8, 1, 2}, {8, 1, 3}, {0, 1, 4}}}}},
      {"emblems on both sides of an axe", Rows(kTop, {8, 8, 0, 8, 8}, kBottom), 20, 0, 8, -1,
       {{0, 20, {{8, 1, 0}, {8, 1, 1}, {0, 1, 2}, {8, 1, 3}, {8, 1, 4}}}}},
      {"five emblems on a line", Rows(kTop, {8, 8, 8, 8, 8}, kBottom), 2000, 3, 8, -1, {{0, 2000, {}}}},
      {"three emblems at the right end give a bonus game, four broadswords from the right",
       Rows(kTop, {1, 2, 8, 8, 8}, kBottom), 15, 1, 8, -1, {{0, 15, {{8, 1, 4}, {8, 1, 3}, {8, 1, 2}, {2, 1, 1}}}}},
      {"four emblems at the right end give two bonus games, five spears from the left",
       Rows(kTop, {1, 8, 8, 8, 8}, kBottom), 40, 2, 8, -1, {{0, 40, {{1, 1, 0}, {8, 1, 1}, {8, 1, 2}, {8, 1, 3}, {8, 1, 4}}}}},
      {"three emblems, spear, broadsword pay four spears only", Rows(kTop, {8, 8, 8, 1, 2}, kBottom), 10, 1, 8, -1,
       {{0, 10, {{8, 1, 0}, {8, 1, 1}, {8, 1, 2}, {1, 1, 3}}}}},
      {"axe spear axe spear axe pays nothing", Rows(kTop, {0, 1, 0, 1, 0}, kBottom), 0, 0, 0, -1, {}},
      {"a line pays from both ends", Rows(kTop, {3, 8, 8, 5, 5}, kBottom), 47, 0, 5, -1,
       {{0, 7, {{3, 1, 0}, {8, 1, 1}, {8, 1, 2}}}, {0, 40, {{5, 1, 4}, {5, 1, 3}, {8, 1, 2}, {8, 1, 1}}}}},
      {"no icon more than twice", Rows({0, 1, 2, 3, 4}, {5, 6, 7, 0, 1}, {2, 3, 4, 5, 6}), 0, 0, 0, -1, {}},
      {"weapons board", Rows({0, 1, 2, 0, 1}, {0, 1, 2, 0, 1}, {0, 1, 2, 0, 1}), 15, 0, 0, 10,
       {{-1, 135, {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 0, 3}, {1, 0, 4}, {0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {0, 1, 3},
                   {1, 1, 4}, {0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {0, 2, 3}, {1, 2, 4}}}}},
      {"hero board", Rows({3, 4, 5, 3, 4}, {3, 4, 5, 3, 4}, {3, 4, 5, 3, 4}), 50, 0, 0, 9, {{-1, 450, {}}}},
  };
  // Two bets show that prizes grow with the line bet while the multiplier sum stays the same.
  for (const int64_t lineBet : {int64_t{1}, int64_t{500}}) {
    for (const BoardCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", line bet " + std::to_string(lineBet));
      ASSERT_TRUE(IsValidBoard(c.board.data()));
      std::vector<LineWin> wins;
      BoardResult r = EvaluateBoard(c.board.data(), lineBet, wins);
      EXPECT_EQ(r.multiplierSum, c.sum);
      EXPECT_EQ(r.bonusGames, c.bonusGames);
      EXPECT_EQ(r.topIcon, c.topIcon);
      EXPECT_EQ(r.wholeBoardKind, c.kind);
      ASSERT_EQ(wins.size(), c.records.size());
      for (std::size_t i = 0; i < wins.size(); ++i) {
        EXPECT_EQ(wins[i].line, c.records[i].line) << i;
        EXPECT_EQ(wins[i].prize, c.records[i].perLineBet * lineBet) << i;
        if (!c.records[i].cells.empty()) {
          EXPECT_EQ(wins[i].cells, c.records[i].cells) << i;
        }
      }
      // A single-icon board pays its whole-board prize on all nine lines.
      if (c.kind >= 0 && c.kind <= 8) {
        EXPECT_EQ(TotalPrize(wins), int64_t{c.sum} * 9 * lineBet);
      }
    }
  }
}

TEST(SlotRules, BoardsWithUnknownIconsAreRefused) {
  std::vector<int32_t> board = Filled(kAxe);
  board[7] = kEmptyCell;
  EXPECT_FALSE(IsValidBoard(board.data()));
  board[7] = -1;
  EXPECT_FALSE(IsValidBoard(board.data()));
  board[7] = kEmblem;
  EXPECT_TRUE(IsValidBoard(board.data()));
}

// Dice count from 0, so 2 and 3 are a three and a four: seven, which pays 6. A pair pays 4 and
// other throws 2, on the small side (1 and 3: total 6) as on the big one (4 and 2: total 8).
TEST(SlotRules, DiceTable) {
  struct Case {
    int first, second, guess, multiplier;
  } cases[] = {{2, 3, kGuessSeven, 6}, {0, 0, kGuessSmall, 4}, {5, 5, kGuessBig, 4}, {1, 3, kGuessSmall, 2},
               {3, 3, kGuessBig, 4},   {3, 2, kGuessSeven, 6}, {5, 0, kGuessSeven, 6}, {4, 2, kGuessBig, 2}};
  for (const Case& c : cases) {
    int32_t m = 0;
    EXPECT_EQ(EvaluateDice(static_cast<uint16_t>(c.first | (c.second << 8)), m), c.guess) << c.first << c.second;
    EXPECT_EQ(m, c.multiplier) << c.first << c.second;
  }
}

// Matches with the ring icon and groups add up. Three 4s on ring 4 pay 3 x 50 = 150, and 20 more
// when they stand in a row, 170; in 4 1 4 4 the row is broken and the 20 is missing. The group
// pays even if the ring matches nothing, as on ring 8. In matched and group, 9 means none.
TEST(SlotRules, BonusTable) {
  struct Case {
    int32_t inner[4];
    int32_t ring;
    int32_t prize, extra, matched, group;
  } cases[] = {
      {{4, 4, 4, 1}, 4, 170, 1, 4, 4}, {{4, 1, 4, 4}, 4, 150, 0, 4, 9}, {{6, 6, 6, 6}, 6, 900, 2, 6, 6},
      {{1, 2, 3, 0}, 7, 0, 0, 9, 9},   {{4, 4, 4, 1}, 8, 20, 1, 9, 4},  {{1, 0, 2, 3}, 1, 50, 0, 1, 9},
      {{0, 0, 7, 7}, 0, 4, 0, 0, 9},
  };
  for (const Case& c : cases) {
    BonusResult r = EvaluateBonus(c.inner, c.ring);
    EXPECT_EQ(r.prize, c.prize) << c.inner[0] << c.inner[1] << c.inner[2] << c.inner[3] << "/" << c.ring;
    EXPECT_EQ(r.extraKind, c.extra);
    EXPECT_EQ(r.matchedIcon, c.matched);
    EXPECT_EQ(r.groupIcon, c.group);
  }
}

TEST(SlotRules, RingTarget) {
  EXPECT_EQ(FindRingTarget(0, kHall), 99);
  EXPECT_EQ(FindRingTarget(24, kHall), 99);  // the position counts mod 24
  EXPECT_EQ(FindRingTarget(5, kEmblem), 84);
  for (int32_t icon = 0; icon < kIcons; ++icon) {
    for (int32_t p = 0; p < kRingCells; ++p) {
      int32_t t = FindRingTarget(p, icon);
      // A target lies at least 78 steps ahead, three laps of 24 and 6 cells, and within one
      // further lap. From 0 the first hall is at 99, ring cell 99 mod 24 = 3.
      ASSERT_GE(t, p + 78);
      ASSERT_LT(t, p + 78 + kRingCells);
      EXPECT_EQ(kBonusRing[t % kRingCells], icon);
    }
  }
  EXPECT_EQ(FindRingTarget(0, 9), -1);
  EXPECT_EQ(FindRingTarget(0, -3), -1);
}

}  // namespace

namespace {

// Writes the bytes in memory order, so a little-endian 500 (0x1f4) reads f4010000. Padding would
// show up as extra digits.
template <typename T>
std::string Hex(const T& record) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

TEST(SlotRecords, ByteVectors) {
  EXPECT_EQ(Hex(CMD_S_SceneRecord{1, 1, 2, 0, 5, 500}), "01" "01000000" "02000000" "00000000" "05000000" "f4010000");
  EXPECT_EQ(Hex(CMD_C_Spin{45}), "2d00000000000000");
  EXPECT_EQ(Hex(CMD_C_DiceGuess{1, 2, 0x0102}), "01000000" "02000000" "0201000000000000");
  EXPECT_EQ(Hex(CMD_S_Dice{0x0503}), "0305");  // first die in the low byte
  EXPECT_EQ(Hex(CMD_C_BonusRequest{3, 90}), "03000000" "5a00000000000000");
  EXPECT_EQ(Hex(CMD_S_BonusGame{{4, 4, 4, 1}, 8}), "04000000040000000400000001000000" "08000000");
  EXPECT_EQ(Hex(CMD_C_BoardKind{-1}), "ffffffff");
  CMD_S_SpinResult board{};
  board.nBoard[5] = 8;  // row 1, column 0
  // Cell 5 starts at byte 5 x 4 = 20, and a byte takes two digits, hence position 40.
  EXPECT_EQ(Hex(board).substr(40, 8), "08000000");
}

}  // namespace
