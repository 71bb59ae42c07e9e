// Phase 'd': line bets, spins, the reels and the line show.
#include "SlotGame.h"

#include <algorithm>

namespace slot {

// Steps the strip in fixed 0.05 s ticks, so its speed does not depend on the frame rate; time
// short of a tick is kept for the next call. A negative time_ marks the first frame, whose dt is
// dropped.
void ReelStrip::Update(float dt) {
  if (!spinning_) return;
  time_ = time_ < 0.0f ? 0.0f : time_ + dt;
  while (time_ >= 0.05f) {
    time_ -= 0.05f;
    offset_ += kStep;
    if (offset_ >= kWrap) offset_ = 0.0f;
  }
}

// Each triple reads as texture y, height and window y. Near the top of the texture the window
// straddles the seam: the last offset_ rows fill its top and the texture's start fills the rest,
// so the heights add up to kWindow.
int ReelStrip::Pieces(Piece out[2]) const {
  if (offset_ < kWindow) {
    out[0] = {kTextureHeight - offset_, offset_, 0.0f};
    out[1] = {0.0f, kWindow - offset_, offset_};
    return 2;
  }
  out[0] = {kTextureHeight - offset_, kWindow, 0.0f};
  return 1;
}

// Steps the line bet up by stepA and wraps to stepA past maxB. With step 300 and limit 1000, 900
// goes to 300, so the limit itself is then reached only through MaxLineBet. The wrap does not look
// at credit; Start checks it again.
void SlotGame::RaiseLineBet() {
  if (!buttons.IsEnabled(BTN_START) && lineBet != 0) return;
  int64_t next = lineBet + stepA;
  if (next > maxB) {
    lineBet = stepA;
  } else if (credit >= 9 * next) {
    lineBet = next;
  } else {
    // The next step is too dear but the present bet stands, so it can still be played: with credit
    // 1700 and step 100, a bet of 100 stays because 200 needs 1800.
    if (lineBet > 0) {
      SetTips(0x104);
      buttons.Enable(BTN_START);
      buttons.Disable(BTN_STOP5);
    } else {
      SetTips(0x004);
    }
    return;
  }
  SetTips(0x100);
  buttons.Enable(BTN_START);
  if (lineBet == maxB) {
    buttons.Disable(BTN_MAX_BET);
  } else {
    buttons.Enable(BTN_MAX_BET);
  }
}

void SlotGame::MaxLineBet() {
  if (credit >= 9 * int64_t{maxB}) {
    lineBet = maxB;
    SetTips(0x100);
    buttons.Enable(BTN_START);
    buttons.Disable(BTN_MAX_BET);
  } else {
    SetTips(0x004);
  }
}

void SlotGame::Start() {
  // The pause counts from the last losing stop. The unsigned difference stays right when the
  // millisecond clock wraps.
  if (!autoPlay && static_cast<uint32_t>(host_.NowMs() - lastStopTime) < 500) return;
  buttons.Disable(BTN_START);
  if (credit == 0 || credit < 9 * lineBet) {
    SetTips(0x004);
    return;
  }
  if (lineBet == 0) {
    SetTips(0x080);
    return;
  }
  if (phase != kPhaseReels || host_.IsLookonMode()) return;
  // The stake leaves the credit before the server answers. The reels start turning only in
  // OnSpinResult.
  credit -= 9 * lineBet;
  CMD_C_Spin spin{9 * lineBet};
  Send(SUB_C_SPIN, &spin, sizeof(spin));
  ReportCredit("spin");
}

bool SlotGame::OnSpinResult(const CMD_S_SpinResult& r) {
  // A board with an unknown icon cannot be evaluated: the record is refused.
  if (!IsValidBoard(r.nBoard)) return false;
  buttons.Disable(BTN_MAX_BET);
  buttons.Disable(BTN_STOP5);
  if (!autoPlay) {
    buttons.Hide(BTN_START);
    buttons.Show(BTN_ALL_STOP);
    // In manual play this turns BTN_STOP5 back on; in auto play the stop buttons are not enabled
    // here.
    for (int b = BTN_STOP1; b <= BTN_STOP5; ++b) buttons.Enable(b);
  }
  SetTips(0x018);
  for (int reel = 1; reel <= kReels; ++reel) {
    reelStopped[reel - 1] = false;
    // Each tag holds the row in the high half and the reel in the low half, so row 2 of reel 3 is
    // 131075. UpdateReels runs one reel's sequence at a time, so five reels of 1.5 s take about
    // 7.5 s untouched.
    stopSequence[reel - 1] = MakeSequence(
        std::make_unique<ActionDelay>(0.5f), Call(&SlotGame::OnReelStep, (1 << 16) | reel),
        std::make_unique<ActionDelay>(0.5f), Call(&SlotGame::OnReelStep, (2 << 16) | reel),
        std::make_unique<ActionDelay>(0.5f), Call(&SlotGame::OnReelStep, (3 << 16) | reel));
  }
  std::fill(std::begin(display), std::end(display), kEmptyCell);
  highlight.clear();
  // The whole board is kept here while display starts empty; OnReelStep copies cells across as
  // they land.
  std::copy(std::begin(r.nBoard), std::end(r.nBoard), result);
  for (ReelStrip& s : strips) s.Start();
  win = 0;
  // The outcome is known before the reels stop. It is only shown later, from the wins list.
  multiplierSum = EvaluateBoard(result, lineBet, wins, bonusGames, topIcon, wholeBoardKind);
  if (multiplierSum > 0) {
    std::vector<ActionPtr> steps;
    // One step for each win, then a closing pause before EndSpin: two wins take 2 x 0.5 + 3 = 4 s.
    // The show does not advance while a reel sequence is still running.
    for (std::size_t i = 0; i < wins.size(); ++i) {
      steps.push_back(std::make_unique<ActionDelay>(0.5f));
      steps.push_back(std::make_unique<ActionFunc>([this](int32_t) { ShowNextLine(); }));
    }
    steps.push_back(std::make_unique<ActionDelay>(multiplierSum == 2500 ? 15.0f : 3.0f));
    steps.push_back(std::make_unique<ActionFunc>([this](int32_t) { EndSpin(); }));
    lineShow = std::make_unique<ActionSequence>(std::move(steps));
  }
  Clip("part1_frame").SetFrame(0);
  Clip("part1_yaoqi1").Stop();
  Clip("part1_yaoqi2").Play();
  Clip("part1_dagu").Play();
  // kHall is skipped, which leaves frame 7 free for the weapons board, whose own kind is 10.
  if (wholeBoardKind != -1 && wholeBoardKind != kHall)
    Clip("part3_status_font").SetFrame(wholeBoardKind == kWeaponsBoard ? 7 : wholeBoardKind);
  sounds_.SetReelsRolling(true);
  return true;
}

void SlotGame::StopReel(int reel) {
  buttons.Disable(BTN_STOP1 + reel - 1);
  reelStopped[reel - 1] = true;
  // This may be called from inside the reel's own sequence. UpdateReels has moved that sequence to
  // a local by then, so the reset does not destroy running code.
  stopSequence[reel - 1].reset();
  strips[reel - 1].Stop();
}

void SlotGame::StopReelByHand(int reel) { OnReelStep(reel); }

// Handles all three ways to stop: -1 stops every reel, a bare reel number (row 0) stops one by
// hand, and a row tag from the sequence reveals one cell. The part after the branches acts once no
// reel is left running.
void SlotGame::OnReelStep(int32_t tag) {
  if (tag == -1) {
    for (int r = 0; r < kReels; ++r) {
      reelStopped[r] = true;
      stopSequence[r].reset();
      strips[r].Stop();
    }
    std::copy(std::begin(result), std::end(result), display);
    for (int i = 0; i < kIcons; ++i) IconClip(i, "shakes").Stop();
    for (int b = BTN_STOP1; b <= BTN_STOP5; ++b) buttons.Disable(b);
  } else {
    int reel = tag & 0xFFFF;
    int row = tag >> 16;
    if (reel < 1 || reel > kReels || row < 0 || row > kRows) return;
    if (row == 0) {
      // A repeated stop must end here, or the code below would add the first prize and send the
      // board kind again.
      if (reelStopped[reel - 1]) return;
      StopReel(reel);
      for (int rr = 0; rr < kRows; ++rr) display[rr * kReels + reel - 1] = result[rr * kReels + reel - 1];
    } else {
      lastReveal = tag;
      int cell = (row - 1) * kReels + reel - 1;
      display[cell] = result[cell];
      int highestRunning = 0;
      for (int r = kReels; r >= 1; --r)
        if (!reelStopped[r - 1]) {
          highestRunning = r;
          break;
        }
      // The final cell of the last running reel gets no shake.
      if (row < 3 || reel != highestRunning) IconClip(result[cell], "shakes").Play();
      // The last row lands: the reel stops whichever reel it is.
      if (row == 3) StopReel(reel);
    }
  }
  if (!AllReelsStopped()) return;
  // This must come before the flash sound below, since switching the rolling off stops all voices.
  sounds_.SetReelsRolling(false);
  buttons.Hide(BTN_ALL_STOP);
  buttons.Show(BTN_START);
  buttons.Disable(BTN_SCORE);
  if (multiplierSum > 0) {
    AllIconClips("flash", true);
    SetTips(0x020);
    // Only the first prize is added here; ShowNextLine adds the others. Prizes 90 and 45 give win
    // 90 now and 135 after the first step.
    if (!wins.empty()) win += wins.front().prize;
    sounds_.PlayLineFlashSound();
    if (wholeBoardKind >= 0 && wholeBoardKind <= 8) {
      CMD_C_BoardKind kind{wholeBoardKind};
      Send(SUB_C_BOARD_KIND, &kind, sizeof(kind));
    }
  } else {
    lastStopTime = host_.NowMs();
    EndSpin();
  }
}

void SlotGame::AllIconClips(const char* what, bool play) {
  for (int i = 0; i < kIcons; ++i) {
    if (play) {
      IconClip(i, what).Play();
    } else {
      IconClip(i, what).Stop();
    }
  }
}

void SlotGame::AdvanceIconClips(const char* what, float dt) {
  for (int i = 0; i < kIcons; ++i) IconClip(i, what).Update(dt);
}

// Moves the front win into the highlight, then announces the next one. The call that empties the
// list adds no prize and starts the closing animation instead.
void SlotGame::ShowNextLine() {
  if (!wins.empty()) {
    for (const BoardCell& c : wins.front().cells) highlight.insert({c.icon, c.row, c.column});
    wins.erase(wins.begin());
  }
  if (!wins.empty()) {
    SetTips(0x020);
    AllIconClips("flash", true);
    win += wins.front().prize;
    sounds_.PlayLineFlashSound();
    return;
  }
  AllIconClips("sequence", true);
  Clip("part1_frame").Play();
  if (wholeBoardKind == kHall) {
    sounds_.PlayFullBoardSound();
  } else {
    sounds_.PlayIconSound(topIcon);
  }
}

// Ends a spin in one of three ways, and bonus games come before the choice to collect or double. A
// losing spin gets here straight from OnReelStep, a winning one from the last step of lineShow.
void SlotGame::EndSpin() {
  highlight.clear();
  for (bool& s : reelStopped) s = false;
  Clip("part1_yaoqi1").Play();
  Clip("part1_yaoqi2").Stop();
  AnimationClip& drum = Clip("part1_dagu");
  drum.Stop();
  drum.SetFrame(drum.GetFrames() - 1);
  Clip("part1_frame").Stop();
  Clip("part1_frame").SetFrame(0);
  wholeBoardKind = -1;
  if (bonusGames > 0) {
    Clip("part1_feilong").Play();
    // Two-digit codes are from x 10 + to, sent while the screen is dark; the single digit reports
    // arrival. So 13 leaves phase 1 for 3, and 3 follows after the fade-in.
    StartTransition(MakeSequence(std::make_unique<ActionDelay>(2.0f), std::make_unique<ActionFadeOut>(0.5f),
                                 Call(&SlotGame::OnSceneTransition, 13), std::make_unique<ActionFadeIn>(0.5f),
                                 Call(&SlotGame::OnSceneTransition, 3)));
    return;
  }
  if (multiplierSum > 0) {
    Clip("part2_win_show_tips").Play();
    SetTips(0x041);
    if (autoPlay) {
      Press(BTN_SCORE);
      return;
    }
    buttons.Hide(BTN_ALL_STOP);
    buttons.Hide(BTN_START);
    buttons.Show(BTN_SCORE);
    buttons.Enable(BTN_SCORE);
    buttons.Enable(BTN_STOP2);
    buttons.Enable(BTN_STOP3);
    if (credit >= win) {
      buttons.Enable(BTN_STOP4);
    } else {
      buttons.Disable(BTN_STOP4);
    }
    return;
  }
  EnterReadyState();
}

// Turns the win into a stake. A win of 101 gives: BTN_STOP2 stakes 50 and returns 51 to credit,
// BTN_STOP3 stakes 101, BTN_STOP4 stakes 202 and takes 101 from credit.
void SlotGame::DoubleChoice(int id) {
  if (id == BTN_STOP4 && credit < win) return;
  buttons.Disable(BTN_START);
  buttons.Hide(BTN_START);
  for (int b : {BTN_STOP2, BTN_STOP3, BTN_STOP4, BTN_MAX_BET, BTN_SCORE}) buttons.Disable(b);
  buttons.Show(BTN_SCORE);
  Clip("part2_win_show_tips").Stop();
  if (id == BTN_STOP2) {
    stakeKind = 0;
    stake = win / 2;
    credit += win - stake;
  } else if (id == BTN_STOP3) {
    stakeKind = 2;
    stake = win;
  } else {
    stakeKind = 1;
    stake = 2 * win;
    credit -= win;
  }
  // The win now lives in stake and credit, so it must be cleared or it would count twice.
  win = 0;
  ReportCredit("a double-up stake");
  if (phase == kPhaseDice) {
    StartThrow(false);
    return;
  }
  int32_t from = phase == kPhaseBonus ? 3 : 1;
  StartTransition(MakeSequence(std::make_unique<ActionFadeOut>(1.0f), Call(&SlotGame::OnSceneTransition, from * 10 + 2),
                               std::make_unique<ActionFadeIn>(1.0f), Call(&SlotGame::OnSceneTransition, 2)));
}

void SlotGame::UpdateReels(float dt) {
  for (const char* name : {"part1_pelkfontshine", "part1_dagu", "part1_yaoqi1", "part1_yaoqi2"}) Clip(name).Update(dt);
  for (ReelStrip& s : strips) s.Update(dt);
  bool advanced = false;
  for (int r = 0; r < kReels; ++r) {
    if (reelStopped[r] || !stopSequence[r]) continue;
    // The callback may reset stopSequence[r], so the running action is held in a local and put
    // back only if the reel still turns, the slot is still empty and steps remain.
    ActionPtr running = std::move(stopSequence[r]);
    running->Update(dt);
    if (!reelStopped[r] && !stopSequence[r] && !running->IsDone()) stopSequence[r] = std::move(running);
    advanced = true;
    // Only the leftmost running reel advances in a frame, which makes the reels stop from left to
    // right.
    break;
  }
  AdvanceIconClips("shakes", dt);
  if (!advanced) {
    Clip("part1_frame").Update(dt);
    AdvanceIconClips("flash", dt);
    AdvanceIconClips("sequence", dt);
    if (lineShow) {
      ActionPtr running = std::move(lineShow);
      running->Update(dt);
      // If a callback has set up a new show, that one is kept and the old one dropped.
      if (!lineShow && !running->IsDone()) lineShow = std::move(running);
      for (int i = 0; i < kIcons; ++i) {
        AnimationClip& seq = IconClip(i, "sequence");
        // Restarting finished clips makes them loop for as long as the show runs.
        if (!seq.IsPlaying()) seq.Play();
      }
    }
  }
  AnimationClip& feilong = Clip("part1_feilong");
  feilong.Update(dt);
  if (feilong.IsPlaying() && feilong.GetFrame() == feilong.GetFrames() - 2) Clip("part3_banner_flying").Play();
  tipsClip.Update(dt);
}

}  // namespace slot
