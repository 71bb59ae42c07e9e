// Where the slot table's outcomes come from: a script of boards, dice and bonus
// games played in order, then a seeded random source. Dispatch thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "SlotProtocol.h"

namespace slot {

class SlotDealer {
 public:
  // bound > 0; answers 0..bound-1.
  using Random = std::function<uint32_t(uint32_t bound)>;
  explicit SlotDealer(Random random);
  // Lines "board <15 icons>", "dice <first> <second>" (0..5) and
  // "bonus <4 inner icons> <ring icon>"; '#' starts a comment. False with the
  // line number of the first bad line; nothing is taken then.
  bool LoadScript(const std::string& text, int* badLine = nullptr);

  CMD_S_SpinResult DealBoard();
  CMD_S_Dice ThrowDice();
  CMD_S_BonusGame DealBonus();

  // The process's source: win32's generator, seeded.
  static Random SeededRandom(unsigned int seed);

 private:
  Random random_;
  std::deque<CMD_S_SpinResult> boards_;
  std::deque<CMD_S_Dice> dice_;
  std::deque<CMD_S_BonusGame> bonus_;
};

}  // namespace slot
