/*
 * Derives the button states from a snapshot of the table and the bet bounds, keeping nothing
 * between calls. Onlookers get neither chips nor banker buttons.
 */
#include "CControlRules.h"

tagControlState ComputeControls(const tagControlInput& in, const CBetAreas& areas) {
  tagControlState out;
  bool canBet = in.cbGameStatus == GS_BEASTS_BET && !in.bOwnIsBanker && !in.bLookon && (in.bHasBanker || in.bSysBanker);
  if (canBet) {
    LONGLONG remaining = areas.GetUserLimitScore() - areas.GetMyTotalBet();
    LONGLONG best = areas.GetAreaMaxBet(1);
    for (BYTE area = 2; area <= AREA_COUNT; ++area) {
      LONGLONG bound = areas.GetAreaMaxBet(area);
      if (bound > best) best = bound;
    }
    // A chip is usable if at least one area can take it, so the largest area bound counts. With
    // 600000 left and a best bound of 450000, only the 10000 and 100000 chips light up.
    if (best < remaining) remaining = best;
    if (!in.bValid) remaining = best = 0;
    for (int k = 0; k < CHIP_COUNT; ++k) out.bChipUsable[k] = remaining >= kChipValues[k] && best >= kChipValues[k];
  }
  if (!in.bLookon) {
    out.bApplyUsable = !in.bOwnIsBanker && !in.bQueued && in.lOwnScore >= in.lBankerCondition;
    out.bGiveUpUsable = in.bQueued && (!in.bOwnIsBanker || in.cbGameStatus == GS_BEASTS_FREE);
    out.bApplyShown = !in.bQueued;
    out.bGiveUpShown = in.bQueued;
  }
  out.bInsureSecond = !in.bOwnIsBanker;
  return out;
}
