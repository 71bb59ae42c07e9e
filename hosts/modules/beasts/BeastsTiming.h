// The beasts table's phases and limits.
#pragma once

#include "types.h"

struct BeastsTableRules {
  BYTE cbFreeSeconds = 5;
  BYTE cbBetSeconds = 15;
  BYTE cbEndSeconds = 20;
  LONGLONG lAreaLimit = 100000000;
  LONGLONG lApplyBankerCondition = 10000000;
  bool bEnableSysBanker = true;
};

// Robots bet this often (seconds after the start, then again), this many times a game.
struct BeastsRobotScript {
  UINT nFirstBetSeconds = 2;
  UINT nBetsPerGame = 3;
};
