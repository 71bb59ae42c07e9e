// The slot game's rules as data and pure functions: the 3 x 5 board, the nine
// icons and pay lines, the pay tables, the whole-board prizes, the bonus ring and
// the dice double-up. Results come from the board alone. Threads: any.
#pragma once

#include <cstdint>
#include <vector>

namespace slot {

inline constexpr int kRows = 3;
inline constexpr int kReels = 5;
inline constexpr int kCells = kRows * kReels;
inline constexpr int kLines = 9;
inline constexpr int kIcons = 9;
inline constexpr int kRingCells = 24;

enum SlotIcon : int32_t {
  kAxe = 0,
  kSpear = 1,
  kBroadsword = 2,
  kHero1 = 3,
  kHero2 = 4,
  kHero3 = 5,
  kMottoFlag = 6,
  kHall = 7,
  kEmblem = 8,
  kEmptyCell = 9,  // the scene's empty cell; never evaluated
};

enum BoardKind : int32_t { kNoWholeBoard = -1, kHeroBoard = 9, kWeaponsBoard = 10 };
enum DiceGuess : int32_t { kGuessSmall = 0, kGuessSeven = 1, kGuessBig = 2 };

struct BoardCell {
  int32_t icon;
  int32_t row;
  int32_t column;
  bool operator==(const BoardCell&) const = default;
};

struct LineWin {
  int32_t line;  // 0..8, or -1 for a whole-board prize
  int64_t prize; // credits
  std::vector<BoardCell> cells;
};

using Board = int32_t[kCells];

extern const BoardCell kLineTable[kLines][kReels];  // icon field unused (0)
extern const int32_t kPayFive[kIcons];
extern const int32_t kPayFour[kIcons];
extern const int32_t kPayThree[kIcons];
extern const int32_t kPayWhole[kIcons];
extern const int32_t kBonusRing[kRingCells];
extern const int32_t kBonusValues[kIcons];

// True when every cell holds an icon 0..8: only such boards may be evaluated.
bool IsValidBoard(const int32_t* board);
inline bool IsValidIcon(int32_t icon) { return icon >= 0 && icon < kIcons; }

struct BoardResult {
  int32_t multiplierSum = 0;
  int32_t bonusGames = 0;
  int32_t topIcon = 0;
  int32_t wholeBoardKind = kNoWholeBoard;
};

// The board must be valid (IsValidBoard).
int32_t EvaluateBoard(const int32_t* board, int64_t lineBet, std::vector<LineWin>& results, int32_t& bonusGames,
                      int32_t& topIcon, int32_t& wholeBoardKind);
BoardResult EvaluateBoard(const int32_t* board, int64_t lineBet, std::vector<LineWin>& results);
// Sum of the prizes of a result list.
int64_t TotalPrize(const std::vector<LineWin>& results);

// Dice word: low byte first die, high byte second, each 0..5. Returns the
// winning guess and sets the multiplier.
int32_t EvaluateDice(uint16_t dice, int32_t& multiplier);

struct BonusResult {
  int32_t prize = 0;        // multiplier of the total bet
  int32_t extraKind = 0;    // 0 none, 1 three in a row, 2 four alike
  int32_t matchedIcon = kEmptyCell;
  int32_t groupIcon = kEmptyCell;
};
// Inner icons and ring icon must be valid icons.
BonusResult EvaluateBonus(const int32_t inner[4], int32_t ringIcon);

// The step count at which the ring light stops; -1 for an icon that is not on
// the ring (the light would never stop).
int32_t FindRingTarget(int32_t position, int32_t ringIcon);

}  // namespace slot
