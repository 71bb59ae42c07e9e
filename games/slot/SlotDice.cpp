// Phase 'e': the dice double-up.
#include "SlotGame.h"

namespace slot {

void SlotGame::StartThrow(bool viaTransition) {
  // The states are 0 shaking, 1 waiting for a guess, 2 opening the cup and 3 showing the result.
  // OnDice sets 2; UpdateDice makes the steps to 1 and 3 when the dealer's clip ends.
  diceState = 0;
  Clip("part2_scrag_cheers").Play();
  Clip("part2_fatty_cheers").Play();
  Clip("part2_dealer_shakes_dice_cup").Play();
  sounds_.PlayDiceShakeSound();
  if (viaTransition) sounds_.SelectMusic(1);
}

void SlotGame::SendDiceGuess(int32_t g) {
  if (phase != kPhaseDice) return;
  // With these buttons dark the player cannot click a second guess into the same throw.
  for (int b : {BTN_STOP2, BTN_STOP3, BTN_STOP4, BTN_SCORE}) buttons.Disable(b);
  tipFlags = 0;
  tipTextures.clear();
  tipsClip = AnimationClip();
  // Kept until the cup is open, when UpdateDice compares it with the outcome.
  guess = g;
  // The guess is out: the time-out no longer applies to this throw.
  diceTimeout->Stop();
  CMD_C_DiceGuess record{stakeKind, guess, stake};
  Send(SUB_C_DICE_GUESS, &record, sizeof(record));
}

bool SlotGame::OnDice(uint16_t word) {
  // Dice are 0..5 each.
  if ((word & 0xFF) > 5 || (word >> 8) > 5) return false;
  // The low byte is one die and the high byte the other: 0x0502 holds 2 and 5.
  dice = word;
  diceState = 2;
  Clip("part2_dealer_open_dice_cup").Play();
  for (int b : {BTN_STOP2, BTN_STOP3, BTN_STOP4, BTN_START}) buttons.Disable(b);
  tipFlags = 0;
  tipTextures.clear();
  tipsClip = AnimationClip();
  return true;
}

// Equal indices mean an empty ring, so at most 14 of the 15 slots count. The 15th push fills slot
// 14, wraps historyNext to 0 and moves historyFirst to 1, which drops the oldest result.
void SlotGame::PushDiceHistory(int32_t r) {
  history[historyNext] = r;
  historyNext = (historyNext + 1) % 15;
  if (historyNext == historyFirst) historyFirst = (historyFirst + 1) % 15;
}

void SlotGame::UpdateDice(float dt) {
  if (!diceTimeout->IsDone()) {
    // diceTimeout is null while the sequence runs, so nothing that OnDiceTimeout calls may use it.
    // It is put back even when done, because the next throw resets and reuses it.
    std::unique_ptr<ActionSequence> running = std::move(diceTimeout);
    running->Update(dt);
    if (!diceTimeout) diceTimeout = std::move(running);
  }
  if (!diceFlash.IsDone()) diceFlash.Update(dt);
  if (phase != kPhaseDice) return;  // the time-out ended the phase
  int32_t m = 0;
  switch (diceState) {
    case 0: {
      Clip("part2_scrag_cheers").Update(dt);
      Clip("part2_fatty_cheers").Update(dt);
      AnimationClip& dealer = Clip("part2_dealer_shakes_dice_cup");
      dealer.Update(dt);
      if (dealer.GetFrame() == 23) {
        Clip("part2_table_shakes").Play();
        Clip("part2_gold_shakes").Play();
      }
      if (!dealer.IsPlaying()) {
        diceState = 1;
        // The time limit counts from here, when a guess can first be made, not from the start of
        // the shaking.
        diceTimeout->Reset();
        Clip("part2_scrag_default").Play();
        Clip("part2_fatty_default").Play();
        Clip("part2_dealer_default").Play();
        diceFlash.Reset();
        for (int b : {BTN_SCORE, BTN_STOP2, BTN_STOP3, BTN_STOP4}) buttons.Enable(b);
        sounds_.PlayBetPromptSound();
      }
      break;
    }
    case 1:
      for (const char* n : {"part2_scrag_default", "part2_fatty_default", "part2_dealer_default"}) Clip(n).Update(dt);
      break;
    case 2: {
      Clip("part2_scrag_default").Update(dt);
      Clip("part2_fatty_default").Update(dt);
      AnimationClip& open = Clip("part2_dealer_open_dice_cup");
      open.Update(dt);
      if (open.IsPlaying()) break;
      diceState = 3;
      // The sum is of the values as sent, so 0x0502 gives 7 and the range is 0 to 10.
      sounds_.PlayDicePointsSound(static_cast<uint16_t>((dice & 0xFF) + (dice >> 8)));
      // EvaluateDice returns the guess that wins and sets m to the factor for the stake.
      int32_t r = EvaluateDice(dice, m);
      PushDiceHistory(r);
      if (guess == r) {
        // With m at 2 and a stake of 100, win becomes 200 and the stake is used up.
        win = m * stake;
        stake = 0;
        ReportCredit("a right guess");
        Clip("part2_scrag_happy").Play();
        Clip("part2_fatty_happy").Play();
        Clip(guess == kGuessSeven ? "part2_dealer_cry" : "part2_dealer_anger").Play();
        sounds_.PlayWinSound();
      } else {
        // The lost stake stays set until BackAtReels clears it after the transition.
        ReportCredit("a wrong guess");
        Clip("part2_scrag_sad").Play();
        Clip("part2_fatty_sad").Play();
        Clip("part2_dealer_happy").Play();
        sounds_.PlayLoseSound();
      }
      break;
    }
    case 3: {
      int32_t r = EvaluateDice(dice, m);
      if (guess == r) {
        Clip("part2_scrag_happy").Update(dt);
        Clip("part2_fatty_happy").Update(dt);
        AnimationClip& dealer = Clip(guess == kGuessSeven ? "part2_dealer_cry" : "part2_dealer_anger");
        dealer.Update(dt);
        // Flag 0x001, cleared by OnDice, makes this run once per throw. Setting it also opens the
        // choice, so the stop buttons then go to DoubleChoice.
        if (!dealer.IsPlaying() && !(tipFlags & 0x001)) {
          tipFlags |= 0x001;
          Clip("part2_win_show_tips").Play();
          for (int b : {BTN_STOP2, BTN_STOP3, BTN_STOP4, BTN_SCORE}) buttons.Enable(b);
        }
      } else {
        Clip("part2_scrag_sad").Update(dt);
        Clip("part2_fatty_sad").Update(dt);
        AnimationClip& dealer = Clip("part2_dealer_happy");
        dealer.Update(dt);
        // The fade begins on the last frame but one, and the test of transition keeps later frames
        // from starting it again.
        if (dealer.IsPlaying() && dealer.GetFrame() == dealer.GetFrames() - 2 && !transition) {
          // Tag 21 switches to the reels while the picture is faded out; tag 1 calls BackAtReels
          // once it has faded in.
          StartTransition(MakeSequence(std::make_unique<ActionFadeOut>(1.0f), Call(&SlotGame::OnSceneTransition, 21),
                                       std::make_unique<ActionFadeIn>(1.0f), Call(&SlotGame::OnSceneTransition, 1)));
        }
      }
      break;
    }
    default:
      break;
  }
  Clip("part2_table_shakes").Update(dt);
  Clip("part2_gold_shakes").Update(dt);
}

void SlotGame::TipsAndButtonsAfterDice(bool pressStart) {
  (void)pressStart;
  if (credit >= 9 * lineBet) {
    // At the highest line bet there is nothing left to raise, so the bet buttons are not enabled.
    if (lineBet >= maxB) {
      SetTips(0x100);
    } else {
      SetTips(lineBet ? 0x184 : 0x084);
      buttons.Enable(BTN_MAX_BET);
      buttons.Enable(BTN_STOP5);
    }
  } else {
    SetTips(0x004);
  }
}

void SlotGame::BackAtReels() {
  sounds_.SelectMusic(0);
  phase = kPhaseReels;
  buttons.Enable(BTN_CREDIT_OUT);
  stake = 0;  // the lost stake
  bool enough = credit >= 9 * lineBet;
  TipsAndButtonsAfterDice(false);
  buttons.Disable(BTN_SCORE);
  buttons.Hide(BTN_SCORE);
  buttons.Show(BTN_START);
  if (enough) {
    buttons.Enable(BTN_START);
  } else {
    buttons.Disable(BTN_START);
  }
}

// Running out of time is no loss: the stake becomes the win and is collected, so a stake of 200
// comes back as 200. Leaving the phase also makes UpdateDice return early.
void SlotGame::OnDiceTimeout() {
  if (phase != kPhaseDice) return;
  // No fade-in follows on this path, so a colour left dark by an earlier fade has to be reset
  // here.
  phaseColour[0] = 0xFFFFFFFF;
  phase = kPhaseReels;
  win = stake;
  stake = 0;
  Press(BTN_SCORE);
  buttons.Enable(BTN_CREDIT_OUT);
  if (credit >= 9 * lineBet) {
    TipsAndButtonsAfterDice(false);
    buttons.Enable(BTN_START);
  } else {
    SetTips(0x004);
  }
  sounds_.SelectMusic(0);
}

}  // namespace slot
