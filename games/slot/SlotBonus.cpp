// Phase 'f': the bonus game.
#include "SlotGame.h"

#include <algorithm>

namespace slot {

namespace {
// Seconds per cell of the ring light. The first table is indexed by the position, the second by
// the cells left to the target, so the light speeds up and then slows down.
constexpr float kStartIntervals[3] = {0.5f, 0.25f, 0.1f};
constexpr float kEndIntervals[6] = {1.0f, 0.5f, 0.4f, 0.3f, 0.2f, 0.132f};
}  // namespace

// Sets the board to rest. The negative stepInterval holds the light until OnBonusGame starts it,
// and bonusGames is left alone because RequestBonusGame needs it.
void SlotGame::EnterBonus() {
  phase = kPhaseBonus;
  ringPosition = 0;
  ringTarget = 0;
  ringIcon = kEmblem;
  for (int i = 0; i < 4; ++i) shownInner[i] = innerIcons[i] = kHall;
  groupIcon = winIcon = kEmptyCell;
  bonusDisplay = 0;
  targetFlash = std::make_unique<ActionFlash>(10000.0f, 0.2f);
  bonusPrize = 0;
  stepTimer = 0.0f;
  stepInterval = -1.0f;
  for (int b : {BTN_CREDIT_OUT, BTN_MAX_BET, BTN_STOP1, BTN_STOP2, BTN_STOP3, BTN_STOP4, BTN_STOP5, BTN_START})
    buttons.Disable(b);
  buttons.Hide(BTN_START);
  // The score button is on show but dark until EndBonus enables it.
  buttons.Disable(BTN_SCORE);
  buttons.Show(BTN_SCORE);
}

// Sends nothing in another phase, without a bet or with no games left. The bet covers nine lines,
// so a line bet of 5 goes out as 45.
void SlotGame::RequestBonusGame() {
  if (phase != kPhaseBonus || lineBet <= 0 || bonusGames == 0) return;
  CMD_C_BonusRequest request{bonusGames, 9 * lineBet};
  Send(SUB_C_BONUS_REQUEST, &request, sizeof(request));
}

bool SlotGame::OnBonusGame(const CMD_S_BonusGame& game) {
  // Icons outside the tables would stall the light for ever: the record is refused.
  for (int32_t icon : game.nInner)
    if (!IsValidIcon(icon)) return false;
  if (!IsValidIcon(game.nRingIcon)) return false;
  for (int i = 0; i < 4; ++i) {
    shownInner[i] = kEmptyCell;
    innerIcons[i] = game.nInner[i];
  }
  ringIcon = game.nRingIcon;
  std::vector<ActionPtr> steps;
  // Each step waits half a second: tags 1 to 4 uncover the inner icons at 0.5, 1.0, 1.5 and 2.0 s,
  // and tag 5 follows at 2.5 s.
  for (int32_t tag = 1; tag <= 5; ++tag) {
    steps.push_back(std::make_unique<ActionDelay>(0.5f));
    steps.push_back(Call(&SlotGame::OnBonusStep, tag));
  }
  bonusStops = std::make_unique<ActionSequence>(std::move(steps));
  bonusStops->Reset();
  for (ReelStrip& s : innerStrips) s.Start();
  // The light goes on from where the last game left it; only whole laps are taken off before the
  // next target is sought.
  ringPosition %= kRingCells;
  ringTarget = FindRingTarget(ringPosition, ringIcon);
  stepInterval = 0.5f;
  stepTimer = 0.0f;
  if (targetFlash) targetFlash->Stop();
  bonusDisplay = 1;
  winIcon = groupIcon = kEmptyCell;
  extraKind = 0;
  Clip("part3_times_highlight_20").Stop();
  Clip("part3_times_highlight_500").Stop();
  // The outcome is known from here on, but win is not touched until the light has stopped and the
  // icon clips have run.
  BonusResult r = EvaluateBonus(innerIcons, ringIcon);
  bonusPrize = r.prize;
  extraKind = r.extraKind;
  winIcon = r.matchedIcon;
  groupIcon = r.groupIcon;
  sounds_.PlayBonusStartSound();
  return true;
}

void SlotGame::OnBonusStep(int32_t tag) {
  if (tag >= 1 && tag <= 4) {
    int slot = tag - 1;
    shownInner[slot] = innerIcons[slot];
    IconClip(innerIcons[slot], "shakes").Play();
    innerStrips[slot].Stop();
  } else if (tag == 5) {
    if (extraKind == 1) Clip("part3_times_highlight_20").Play();
    if (extraKind == 2) Clip("part3_times_highlight_500").Play();
  }
}

// Auto-play collects at once. Otherwise tip flag 0x001 opens the choice, which sends the middle
// stop buttons to DoubleChoice, and STOP4 needs a credit at least as large as the win.
void SlotGame::EndBonus() {
  ReportCredit("the bonus game");
  if (autoPlay) {
    Press(BTN_SCORE);
    return;
  }
  Clip("part2_win_show_tips").Play();
  tipFlags = 0x001;
  buttons.Enable(BTN_STOP2);
  buttons.Enable(BTN_STOP3);
  if (credit >= win) {
    buttons.Enable(BTN_STOP4);
  } else {
    buttons.Disable(BTN_STOP4);
  }
  buttons.Enable(BTN_SCORE);
}

// A stop on an emblem corner uses up a game; the bonus ends with the last one.
void SlotGame::AfterBonusStop() {
  if (ringIcon == kEmblem) --bonusGames;
  if (bonusGames <= 0) {
    bonusGames = 0;
    EndBonus();
  } else {
    RequestBonusGame();
  }
}

void SlotGame::UpdateBonus(float dt) {
  Clip("part3_times_highlight_20").Update(dt);
  Clip("part3_times_highlight_500").Update(dt);
  if (targetFlash && !targetFlash->IsDone()) targetFlash->Update(dt);
  for (ReelStrip& s : innerStrips) s.Update(dt);
  if (bonusStops) {
    // The sequence is held locally while it runs, so a callback that sets bonusStops cannot
    // destroy the sequence it is called from. It is put back only if unfinished and not replaced.
    ActionPtr running = std::move(bonusStops);
    running->Update(dt);
    if (!bonusStops && !running->IsDone()) bonusStops = std::move(running);
  }
  AdvanceIconClips("shakes", dt);

  if (stepInterval > 0.0f) {
    // The light moves at most one cell a frame, and time left over is carried into the next step.
    stepTimer += dt;
    if (stepTimer >= stepInterval) {
      ++ringPosition;
      stepTimer -= stepInterval;
      sounds_.PlayRingTickSound();
    }
    if (ringPosition >= ringTarget) {
      stepInterval = -1.0f;
      if (bonusPrize > 0) {
        bonusDisplay = 2;
        if (targetFlash) targetFlash->Reset();
        if (winIcon != kEmptyCell) IconClip(winIcon, "sequence").Play();
        if (groupIcon != kEmptyCell) IconClip(groupIcon, "sequence").Play();
        sounds_.PlayIconSound(groupIcon != kEmptyCell ? groupIcon : winIcon);
        Clip("part1_frame").Play();
      } else {
        AfterBonusStop();
      }
    } else if (ringPosition <= 2) {
      stepInterval = kStartIntervals[ringPosition];
    } else if (ringPosition + 5 >= ringTarget) {
      // With the target at 30, cell 25 waits 0.132 s and cell 29 waits 0.5 s. Entry 0 is not
      // reached, as arrival is handled above.
      stepInterval = kEndIntervals[ringTarget - ringPosition];
    } else {
      stepInterval = 1.0f / static_cast<float>(std::max(1, host_.FramesPerSecond()));
    }
  }

  if (bonusDisplay == 2) {
    Clip("part1_frame").Update(dt);
    if (winIcon != kEmptyCell) IconClip(winIcon, "sequence").Update(dt);
    // When both icons are the same they share one clip, and a second update would run it at double
    // speed.
    if (groupIcon != kEmptyCell && groupIcon != winIcon) IconClip(groupIcon, "sequence").Update(dt);
    // The group icon's clip decides when the show ends; with neither icon set, the prize is paid
    // at once.
    int last = groupIcon != kEmptyCell ? groupIcon : winIcon;
    if (last == kEmptyCell || !IconClip(last, "sequence").IsPlaying()) {
      // Leaving state 2 before paying keeps the prize from being added again on the next frame.
      bonusDisplay = 0;
      if (targetFlash) targetFlash->Stop();
      Clip("part1_frame").Stop();
      // The prize multiplies the bet on nine lines: a prize of 20 at a line bet of 5 adds 900.
      win += int64_t{bonusPrize} * lineBet * 9;
      ReportCredit("a bonus prize");
      AfterBonusStop();
    }
  }
}

}  // namespace slot
