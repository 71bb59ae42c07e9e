// What a fish table returns per unit staked over many shots: each shot is fired and its
// hit reported as the case names the fish; the seat's score before and after, less the
// stakes, is what the catches paid. One test thread.
#pragma once

#include <functional>

#include "types.h"

namespace moduletest {

struct ShotLoop {
  std::function<SCORE()> seatScore;
  // Fires one confirmed shot of `stake`; its bullet id.
  std::function<DWORD(INT stake)> fire;
  // Reports the bullet's hit; replaces the fish that were caught.
  std::function<void(DWORD bullet)> report;
};

// The seat's winnings per unit staked over `shots` shots of `stake`.
inline double ReturnPerUnit(const ShotLoop& loop, int shots, INT stake) {
  const SCORE before = loop.seatScore();
  for (int i = 0; i < shots; ++i) loop.report(loop.fire(stake));
  const double staked = static_cast<double>(shots) * stake;
  return (static_cast<double>(loop.seatScore() - before) + staked) / staked;
}

}  // namespace moduletest
