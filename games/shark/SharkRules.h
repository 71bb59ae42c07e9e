// The client's betting rules as plain functions: bet capacity, chip choice, the light
// run's schedule and the summary lines. No state; any thread.
#pragma once

#include <string>

#include "CMD_Shark.h"

namespace shark {

inline constexpr SCORE kChipValues[6] = {1000, 10000, 100000, 500000, 1000000, 5000000};
inline constexpr SCORE kNoBankerCapital = 0x7FFFFFFFFFFFFFFFLL;

struct BetTables {
  SCORE own[AREA_SLOTS] = {};
  SCORE total[AREA_SLOTS] = {};
  SCORE userLimit = 0;
  SCORE bankerScore = 0;
  WORD bankerChair = NO_BANKER;
};

// The most that may still go on one area; 0 for area 255 and any area without a multiple.
SCORE GetMaxAreaBet(const BetTables& tables, BYTE area);

struct ChipChoice {
  SCORE chip = 0;
  bool enabled[6] = {};
};
// The current chip and chip buttons after a change; `allowed` matters only when open.
ChipChoice ChooseChip(SCORE current, SCORE allowed, bool open);
// The allowed amount: the smaller of the remaining user limit and the best area.
SCORE AllowedBet(const BetTables& tables);

// The light run: after `steps` steps of a run of `length`, the next interval in ms,
// 0 to keep the running one, -1 at the end of the run.
int LightInterval(int steps, int length);

// "您的竞猜为 :" with the bets above 0 of areas 1..11; adds them to `totalBet`.
std::u16string BetSummaryLine(const SCORE bets[AREA_COUNT], SCORE& totalBet);
// A result with "+" in front when it is 0 or more.
std::u16string SignedScore(SCORE value);
const char16_t* AreaName(BYTE area);
const char16_t* ResultCaption(BYTE kind);

}  // namespace shark
