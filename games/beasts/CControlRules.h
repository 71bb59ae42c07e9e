// Which of the table's buttons are usable, from the table's state alone.
// No state; any thread.
#pragma once

#include <array>

#include "BeastsProtocol.h"
#include "CBetAreas.h"

inline constexpr int CHIP_COUNT = 5;
inline constexpr LONGLONG kChipValues[CHIP_COUNT] = {10000, 100000, 500000, 1000000, 5000000};

struct tagControlInput {
  BYTE cbGameStatus = GS_BEASTS_FREE;
  bool bLookon = false;
  bool bValid = false;          // a game message or snapshot has been seen
  bool bOwnIsBanker = false;
  bool bHasBanker = false;      // the banker seat is occupied
  bool bSysBanker = false;      // the system banks when the seat is empty
  bool bQueued = false;         // banker or in the applicant queue
  LONGLONG lOwnScore = 0;
  LONGLONG lBankerCondition = 0;
};

struct tagControlState {
  std::array<bool, CHIP_COUNT> bChipUsable{};
  bool bApplyShown = false, bApplyUsable = false;
  bool bGiveUpShown = false, bGiveUpUsable = false;
  bool bInsureSecond = false;   // the bank's second option switch
};

tagControlState ComputeControls(const tagControlInput& in, const CBetAreas& areas);
