// What a fish table returns per unit staked over many shots, whatever its hit reports
// name: each shot is fired and its hit reported naming one fish once, the same fish twice,
// or two live fish; caught fish are replaced. The seat's score after, less before, plus
// the stakes is what the catches paid. One test thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "FishRecords.h"

namespace moduletest {

struct ShotTable {
  std::function<SCORE()> seatScore;
  std::function<DWORD()> addFish;             // a fish of the kind shot at; its id
  std::function<bool(DWORD fish)> swimming;
  std::function<DWORD(INT stake)> fire;       // one confirmed shot of chair 0; its bullet id
  std::function<void(const CMD_C_HitFish&)> report;
};

// Expects the return per unit within `tolerance` of one for each way of naming.
inline void ExpectReturnNearOne(const ShotTable& table, int shots, INT stake, double tolerance) {
  struct Named {
    const char* name;
    DWORD count;
    bool twoFish;
  } cases[] = {{"one fish named once", 1, false}, {"one fish named twice", 2, false}, {"two live fish", 2, true}};
  for (const Named& c : cases) {
    DWORD a = table.addFish(), b = table.addFish();
    const SCORE before = table.seatScore();
    for (int i = 0; i < shots; ++i) {
      const DWORD bullet = table.fire(stake);
      table.report(CMD_C_HitFish{0, 0, bullet, DWORD(stake), c.count, {a, c.twoFish ? b : a}});
      if (!table.swimming(a)) a = table.addFish();
      if (!table.swimming(b)) b = table.addFish();
    }
    const double staked = static_cast<double>(shots) * stake;
    const double perUnit = (static_cast<double>(table.seatScore() - before) + staked) / staked;
    EXPECT_NEAR(perUnit, 1.0, tolerance) << c.name;
    std::printf("%s: %.3f per unit\n", c.name, perUnit);
  }
}

}  // namespace moduletest
