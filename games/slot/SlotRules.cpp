/*
 * Scores boards, dice throws and bonus rounds from fixed tables, keeping no state between calls.
 * EvaluateBoard counts the icons, settles a one-icon board at once, and otherwise gathers emblem
 * lines, icon runs and group prizes into one result list. Icons index the count array unchecked,
 * so a board must pass IsValidBoard first. The bonus and dice functions stand apart from the board
 * and share only the tables and icon numbers.
 */
#include "SlotRules.h"

namespace slot {

const BoardCell kLineTable[kLines][kReels] = {
    {{0, 1, 0}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {0, 1, 4}},
    {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}},
    {{0, 2, 0}, {0, 2, 1}, {0, 2, 2}, {0, 2, 3}, {0, 2, 4}},
    {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 1, 3}, {0, 0, 4}},
    {{0, 2, 0}, {0, 1, 1}, {0, 0, 2}, {0, 1, 3}, {0, 2, 4}},
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 2}, {0, 0, 3}, {0, 0, 4}},
    {{0, 2, 0}, {0, 2, 1}, {0, 1, 2}, {0, 2, 3}, {0, 2, 4}},
    {{0, 1, 0}, {0, 2, 1}, {0, 2, 2}, {0, 2, 3}, {0, 1, 4}},
    {{0, 1, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 1, 4}},
};
const int32_t kPayFive[kIcons] = {20, 40, 60, 100, 160, 200, 400, 1000, 2000};
// The emblem's 0 here and in kPayThree is never paid: emblem runs are handled apart and give bonus
// games.
const int32_t kPayFour[kIcons] = {5, 10, 15, 20, 30, 40, 80, 200, 0};
const int32_t kPayThree[kIcons] = {2, 3, 5, 7, 10, 15, 20, 50, 0};
// Multiplies the total bet of nine lines, while the three tables above multiply the bet of one
// line.
const int32_t kPayWhole[kIcons] = {50, 100, 150, 250, 400, 500, 1000, 2500, 5000};
const int32_t kBonusRing[kRingCells] = {8, 3, 1, 7, 0, 2, 8, 5, 3, 1, 0, 6, 8, 4, 2, 0, 3, 5, 8, 4, 1, 0, 2, 6};
const int32_t kBonusValues[kIcons] = {2, 50, 10, 20, 50, 70, 100, 200, 0};

namespace {

int32_t At(const int32_t* board, const BoardCell& c) { return board[c.row * kReels + c.column]; }

BoardCell Cell(const int32_t* board, const BoardCell& c) { return {At(board, c), c.row, c.column}; }

std::vector<BoardCell> AllCells(const int32_t* board) {
  std::vector<BoardCell> cells;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kReels; ++c) cells.push_back({board[r * kReels + c], r, c});
  return cells;
}

std::vector<BoardCell> LineCells(const int32_t* board, int line) {
  std::vector<BoardCell> cells;
  for (const BoardCell& c : kLineTable[line]) cells.push_back(Cell(board, c));
  return cells;
}

// Cells holding `icon` or an emblem from one end of the line, up to the first other.
std::vector<BoardCell> Run(const int32_t* board, int line, int32_t icon, bool fromLeft) {
  std::vector<BoardCell> run;
  for (int i = 0; i < kReels; ++i) {
    // From the right, step 0 reads column 4, so such a run lists its cells right to left.
    const BoardCell& c = kLineTable[line][fromLeft ? i : kReels - 1 - i];
    int32_t v = At(board, c);
    // The emblem stands in for any icon.
    if (v != icon && v != kEmblem) break;
    run.push_back(Cell(board, c));
  }
  return run;
}

bool AllEmblems(const std::vector<BoardCell>& cells) {
  for (const BoardCell& c : cells)
    if (c.icon != kEmblem) return false;
  return true;
}

int EmblemRun(const int32_t* board, int line, bool fromLeft) {
  int n = 0;
  for (int i = 0; i < kReels; ++i) {
    if (At(board, kLineTable[line][fromLeft ? i : kReels - 1 - i]) != kEmblem) break;
    ++n;
  }
  return n;
}

}  // namespace

bool IsValidBoard(const int32_t* board) {
  if (board == nullptr) return false;
  for (int i = 0; i < kCells; ++i)
    if (!IsValidIcon(board[i])) return false;
  return true;
}

// Returns the sum of multipliers. Line wins count in line bets but whole-board prizes in total
// bets, so credits must come from the prizes in results, not from this sum.
int32_t EvaluateBoard(const int32_t* board, int64_t lineBet, std::vector<LineWin>& results, int32_t& bonusGames,
                      int32_t& topIcon, int32_t& wholeBoardKind) {
  results.clear();
  bonusGames = 0;
  topIcon = 0;
  wholeBoardKind = kNoWholeBoard;
  int32_t sum = 0;
  int count[kIcons] = {};
  for (int i = 0; i < kCells; ++i) ++count[board[i]];

  for (int j = 0; j < kIcons; ++j) {
    if (count[j] != kCells) continue;
    // The nine lines are listed as well, so this entry holds only the rest. For icon 0 it is (50 -
    // 20) x 9 = 270 line bets, and nine lines of 20 bring it to 450, which is 50 total bets.
    results.push_back({-1, int64_t{kPayWhole[j] - kPayFive[j]} * lineBet * 9, AllCells(board)});
    for (int line = 0; line < kLines; ++line)
      results.push_back({line, int64_t{kPayFive[j]} * lineBet, LineCells(board, line)});
    topIcon = j;
    wholeBoardKind = j;
    // Nine lines of five emblems at 3 games each.
    if (j == kEmblem) bonusGames = 27;
    return kPayWhole[j];
  }

  if (count[kEmblem] >= 3) {
    for (int line = 0; line < kLines; ++line) {
      int n = EmblemRun(board, line, true);
      if (n == 5) {
        results.push_back({line, int64_t{2000} * lineBet, LineCells(board, line)});
        sum += 2000;
        bonusGames += 3;
      } else if (n == 4) {
        bonusGames += 2;
      } else if (n == 3) {
        bonusGames += 1;
      } else {
        // The right end matters only when the left has under three: two separate runs of three do
        // not fit in five cells.
        int m = EmblemRun(board, line, false);
        if (m == 4) bonusGames += 2;
        if (m == 3) bonusGames += 1;
      }
    }
    // Three emblems anywhere set this, lined up or not, and no later icon can replace it.
    topIcon = kEmblem;
  }

  bool anyRun = false;
  for (int k = 0; k < kEmblem; ++k)
    if (count[k] + count[kEmblem] >= 3) anyRun = true;
  // Leaving early cannot lose a group prize: 15 cells shared by three icons give one of them at
  // least five.
  if (!anyRun) return sum;

  auto pay = [&](int line, int32_t k, const std::vector<BoardCell>& run) {
    int32_t m = run.size() == 5 ? kPayFive[k] : run.size() == 4 ? kPayFour[k] : kPayThree[k];
    sum += m;
    if (k > topIcon) topIcon = k;
    results.push_back({line, int64_t{m} * lineBet, run});
  };
  for (int32_t k = 0; k < kEmblem; ++k) {
    if (count[k] == 0) continue;
    for (int line = 0; line < kLines; ++line) {
      int32_t first = At(board, kLineTable[line][0]);
      int32_t last = At(board, kLineTable[line][kReels - 1]);
      // A run must start at an end of the line, so a line with neither end matching is skipped.
      if (first != k && first != kEmblem && last != k && last != kEmblem) continue;
      std::vector<BoardCell> left = Run(board, line, k, true);
      if (left.size() >= 3) {
        // A run of emblems alone would otherwise pay for every icon. In 8 8 8 0 1, icon 0 is paid
        // for four, while icon 1 matches just the three emblems and gets nothing.
        if (!AllEmblems(left)) pay(line, k, left);
        continue;
      }
      std::vector<BoardCell> right = Run(board, line, k, false);
      // One line can pay two icons through a shared emblem: 0 0 8 1 1 pays 2 for icon 0 from the
      // left and 3 for icon 1 from the right.
      if (right.size() >= 3 && !AllEmblems(right)) pay(line, k, right);
    }
  }

  if (count[kHero1] + count[kHero2] + count[kHero3] == kCells) {
    // 450 line bets are 50 total bets, the figure added to the sum; the weapons prize below is 135
    // for 15. An emblem on the board rules out both.
    results.push_back({-1, int64_t{450} * lineBet, AllCells(board)});
    sum += 50;
    wholeBoardKind = kHeroBoard;
  }
  if (count[kAxe] + count[kSpear] + count[kBroadsword] == kCells) {
    results.push_back({-1, int64_t{135} * lineBet, AllCells(board)});
    sum += 15;
    wholeBoardKind = kWeaponsBoard;
  }
  return sum;
}

BoardResult EvaluateBoard(const int32_t* board, int64_t lineBet, std::vector<LineWin>& results) {
  BoardResult r;
  r.multiplierSum = EvaluateBoard(board, lineBet, results, r.bonusGames, r.topIcon, r.wholeBoardKind);
  return r;
}

int64_t TotalPrize(const std::vector<LineWin>& results) {
  int64_t total = 0;
  for (const LineWin& w : results) total += w.prize;
  return total;
}

int32_t EvaluateDice(uint16_t dice, int32_t& multiplier) {
  int first = dice & 0xFF;
  int second = dice >> 8;
  // Dice are stored from 0, hence the + 2. 0x0302 is 3 and 4, a seven paying 6; 0x0202 is a pair
  // of threes, small, paying 4.
  int sum = first + second + 2;
  if (sum == 7) {
    multiplier = 6;
    return kGuessSeven;
  }
  multiplier = first == second ? 4 : 2;
  return sum < 7 ? kGuessSmall : kGuessBig;
}

BonusResult EvaluateBonus(const int32_t inner[4], int32_t ringIcon) {
  BonusResult r;
  int count[kIcons] = {};
  for (int i = 0; i < 4; ++i)
    if (IsValidIcon(inner[i])) ++count[inner[i]];
  if (!IsValidIcon(ringIcon)) return r;
  // Inner icons 1 1 1 4 with ring icon 1 give 3 x 50 = 150, and the three in a row add 20. A ring
  // emblem is worth 0 and so leaves matchedIcon empty.
  r.prize = count[ringIcon] * kBonusValues[ringIcon];
  if (r.prize != 0) r.matchedIcon = ringIcon;
  for (int k = 0; k < kEmblem; ++k) {
    if (count[k] == 4) {
      r.prize += 500;
      r.extraKind = 2;
      r.groupIcon = k;
      break;
    }
    if (count[k] == 3) {
      // With three alike out of four, equal middle cells mean that the three are adjacent.
      if (inner[1] == inner[2]) {
        r.prize += 20;
        r.extraKind = 1;
        r.groupIcon = k;
      }
      break;
    }
  }
  return r;
}

int32_t FindRingTarget(int32_t position, int32_t ringIcon) {
  bool onRing = false;
  for (int32_t v : kBonusRing) onRing = onRing || v == ringIcon;
  if (!onRing) return -1;
  int32_t p = ((position % kRingCells) + kRingCells) % kRingCells;
  // At least 78 steps make three full turns plus 6, and the search adds up to 23. From position 0,
  // icon 7 (cell 3) gives 99, as 99 % 24 = 3.
  int32_t c = p + 78;
  while (kBonusRing[c % kRingCells] != ringIcon) ++c;
  return c;
}

}  // namespace slot
