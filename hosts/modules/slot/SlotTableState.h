// One slot table's money as the server keeps it: the credits the player took
// from the gold, the credits to play with, the win not yet collected and the
// bonus games left. Every request is checked against it; the outcomes come from
// the dealer and are evaluated from the board alone. Dispatch thread only.
#pragma once

#include <cstdint>

#include "SlotDealer.h"

namespace slot {

class SlotTableState {
 public:
  explicit SlotTableState(SlotDealer& dealer) : dealer_(dealer) {}
  void Reset();

  // Each false refuses the request and changes nothing.
  bool CreditIn(int64_t gold);
  bool CreditOut();
  bool Spin(const CMD_C_Spin& spin, CMD_S_SpinResult& result);
  bool Guess(const CMD_C_DiceGuess& guess, CMD_S_Dice& dice);
  bool Collect();
  bool Bonus(const CMD_C_BonusRequest& request, CMD_S_BonusGame& game);

  // What the player won (above 0) or lost since the table was taken.
  int64_t Settlement() const { return credit + win - exchanged; }

  int32_t lineBetStep = 5;
  int32_t maxLineBet = 500;
  int64_t exchanged = 0;
  int64_t credit = 0;
  int64_t win = 0;
  int64_t lineBet = 0;
  int32_t bonusGames = 0;

 private:
  SlotDealer& dealer_;
};

}  // namespace slot
