/*
 * Moves one table's money between credit, stake and win. Spin takes the bet from credit and sets
 * the win and the bonus games; while bonus games remain, Spin and Guess are refused and Bonus has
 * to play them out. After that the win can be staked through Guess or moved to credit by Collect.
 */
#include "SlotTableState.h"

#include <vector>

#include "SlotRules.h"

namespace slot {

void SlotTableState::Reset() {
  exchanged = credit = win = lineBet = 0;
  bonusGames = 0;
}

bool SlotTableState::CreditIn(int64_t gold) {
  // gold is the player's full score, so only the part not yet exchanged is taken: 1000 gold with
  // 30 exchanged adds 970.
  int64_t c = gold - exchanged;  // the table exchanges one to one
  if (c <= 0) return false;
  exchanged += c;
  credit += c;
  return true;
}

bool SlotTableState::CreditOut() {
  if (credit <= 0) return false;
  // Lowering both by the same amount keeps Settlement unchanged; what was lost stays in exchanged.
  exchanged -= credit;
  credit = 0;
  lineBet = 0;
  return true;
}

bool SlotTableState::Spin(const CMD_C_Spin& spin, CMD_S_SpinResult& result) {
  int64_t total = spin.lTotalBet;
  if (total <= 0 || total % 9 != 0 || bonusGames > 0) return false;
  int64_t bet = total / 9;
  // Credit is tested before the uncollected win is added, so it must cover the bet by itself.
  if (bet % lineBetStep != 0 || bet > maxLineBet || credit < total) return false;
  // A win left uncollected is taken with the next spin, as the client does.
  credit += win;
  win = 0;
  credit -= total;
  lineBet = bet;
  result = dealer_.DealBoard();
  std::vector<LineWin> wins;
  BoardResult r = EvaluateBoard(result.nBoard, lineBet, wins);
  win = TotalPrize(wins);
  bonusGames = r.bonusGames;
  return true;
}

bool SlotTableState::Guess(const CMD_C_DiceGuess& guess, CMD_S_Dice& dice) {
  if (win <= 0 || bonusGames > 0 || guess.nGuess < 0 || guess.nGuess > 2) return false;
  int64_t stake = 0;
  switch (guess.nStakeKind) {
    case 0:  // half double
      stake = win / 2;
      break;
    case 2:  // double
      stake = win;
      break;
    case 1:  // full double
      if (credit < win) return false;
      stake = 2 * win;
      break;
    default:
      return false;
  }
  if (guess.lStake != stake) return false;
  // Half of 101 stakes 50 and banks the other 51. The full double instead matches the win from
  // credit, so 101 becomes a stake of 202.
  if (guess.nStakeKind == 0) credit += win - stake;
  if (guess.nStakeKind == 1) credit -= win;
  dice = dealer_.ThrowDice();
  int32_t multiplier = 0;
  win = EvaluateDice(dice.wDice, multiplier) == guess.nGuess ? multiplier * stake : 0;
  return true;
}

bool SlotTableState::Collect() {
  credit += win;
  win = 0;
  return true;
}

bool SlotTableState::Bonus(const CMD_C_BonusRequest& request, CMD_S_BonusGame& game) {
  if (bonusGames <= 0 || request.nGamesLeft != bonusGames || request.lTotalBet != 9 * lineBet) return false;
  game = dealer_.DealBonus();
  BonusResult r = EvaluateBonus(game.nInner, game.nRingIcon);
  // The prize multiplies the total bet: 900 at a line bet of 5 adds 900 x 45 = 40500. Widening
  // first keeps the product in 64 bits.
  win += int64_t{r.prize} * lineBet * 9;
  // Only an emblem on the ring uses up a game; after another icon the next request carries the
  // same count.
  if (game.nRingIcon == kEmblem) --bonusGames;
  return true;
}

}  // namespace slot
