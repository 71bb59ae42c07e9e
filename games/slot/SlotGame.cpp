/*
 * Turns clicks, server records and frame time into the course of the game. A click passes
 * OnButtonClick, which checks that the button is live, and ends in Press, which the game also
 * calls itself for auto-play and time-outs. Server records are checked for size, copied and handed
 * to the handler of their kind. Update runs a transition first, then the update of the current
 * phase, then the counting of a win. Credits come from gold in CreditIn, and winnings reach them
 * through Collect and CountUp.
 */
#include "SlotGame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace slot {

namespace {
// Index into phaseColour: 0 for the reels, 1 for the dice, 2 for the bonus game.
int PhaseIndex(char phase) { return phase == kPhaseDice ? 1 : phase == kPhaseBonus ? 2 : 0; }
// Tags read as two digits, with 1 for reels, 2 for dice and 3 for bonus: 21 goes from dice to
// reels. A first digit of 0 marks the closing step after the switch, so 1 finishes the return to
// the reels.
constexpr int32_t Pair(int32_t step, int32_t goal) { return step * 10 + goal; }
}  // namespace

// States start visible and enabled, so only the exceptions are listed. A button that is hidden but
// not disabled becomes live as soon as it is shown.
ButtonPanel::ButtonPanel() {
  for (int id : {BTN_CANCEL_AUTO, BTN_ALL_STOP, BTN_SCORE, BTN_INTRO_CLOSE, BTN_INTRO_LEFT, BTN_INTRO_RIGHT,
                 BTN_SOUND_OFF})
    Hide(id);
  for (int id : {BTN_MAX_BET, BTN_SOUND_OFF, BTN_STOP1, BTN_STOP2, BTN_STOP3, BTN_STOP4, BTN_STOP5, BTN_START})
    Disable(id);
}

SlotGame::SlotGame(ISlotHost& host, ISlotSounds& sounds, ClipSet& clips)
    : host_(host), sounds_(sounds), clips_(clips) {
  std::fill(std::begin(display), std::end(display), kEmblem);
  std::fill(std::begin(result), std::end(result), kEmptyCell);
  Clip("part1_pelkfontshine").Play();
  AnimationClip& drum = Clip("part1_dagu");
  drum.SetFrame(drum.GetFrames() - 1);
  Clip("part1_yaoqi1").Play();
  Clip("part2_scrag_cheers").Play();
  Clip("part2_fatty_cheers").Play();
  Clip("part2_dealer_shakes_dice_cup").Play();
  SetTips(0x004);
  // Built once and left stopped; UpdateDice resets it for each throw. It has to exist from the
  // start, as the dice code uses it without a null check.
  diceTimeout = MakeSequence(std::make_unique<ActionDelay>(30.0f),
                             std::make_unique<ActionFunc>([this](int32_t) { OnDiceTimeout(); }));
  diceTimeout->Stop();
  diceFlash.Stop();
  sounds_.SelectMusic(0);
}

const char* SlotGame::IconPrefix(int icon) {
  static const char* const kPrefixes[kIcons] = {"part1_futou_",  "part1_yingqiang_", "part1_dadao_",
                                                "part1_hero1_",  "part1_hero2_",     "part1_hero3_",
                                                "part1_vexmar_", "part1_orrenhold_", "part1_pelk_"};
  // An icon out of range falls back to the first prefix instead of reading past the table.
  return IsValidIcon(icon) ? kPrefixes[icon] : kPrefixes[0];
}

AnimationClip& SlotGame::IconClip(int icon, const char* what) { return Clip(std::string(IconPrefix(icon)) + what); }

bool SlotGame::AllReelsStopped() const {
  for (bool s : reelStopped)
    if (!s) return false;
  return true;
}

bool SlotGame::Send(uint16_t sub, const void* data, uint16_t size) {
  // An onlooker sends nothing, whichever step of the game asks for it.
  if (host_.IsLookonMode()) return false;
  return host_.SendGame(sub, data, size);
}

std::unique_ptr<ActionFunc> SlotGame::Call(void (SlotGame::*member)(int32_t), int32_t tag) {
  // The callback holds a plain this, so the sequence it goes into must not outlive the game.
  return std::make_unique<ActionFunc>([this, member](int32_t t) { (this->*member)(t); }, tag);
}

bool SlotGame::OnSceneMessage(uint8_t status, const void* data, uint16_t size) {
  if ((status != 0 && status != 100) || size != sizeof(CMD_S_SceneRecord) || data == nullptr) return false;
  CMD_S_SceneRecord r;
  // The bytes are copied out because the buffer need not be aligned for the record.
  std::memcpy(&r, data, sizeof(r));
  if (r.cbTag != 1) return false;
  goldPart = r.nGoldPart;
  creditPart = r.nCreditPart;
  thirdValue = r.nThird;
  stepA = r.nLineBetStep;
  maxB = r.nMaxLineBet;
  // If either value is 0 both are replaced, so step and limit stay a matching pair.
  if (stepA == 0 || maxB == 0) {
    stepA = 5;
    maxB = 500;
  }
  return true;
}

bool SlotGame::OnGameMessage(uint16_t main, uint16_t sub, const void* data, uint16_t size) {
  if (main != MDM_GF_GAME || data == nullptr) return false;
  switch (sub) {
    case SUB_S_SPIN_RESULT: {
      // The size must match exactly; a shorter or longer record is refused before a byte of it is
      // read.
      if (size != sizeof(CMD_S_SpinResult)) return false;
      CMD_S_SpinResult r;
      std::memcpy(&r, data, sizeof(r));
      return OnSpinResult(r);
    }
    case SUB_S_DICE: {
      if (size != sizeof(CMD_S_Dice)) return false;
      CMD_S_Dice d;
      std::memcpy(&d, data, sizeof(d));
      return OnDice(d.wDice);
    }
    case SUB_S_BONUS_GAME: {
      if (size != sizeof(CMD_S_BonusGame)) return false;
      CMD_S_BonusGame g;
      std::memcpy(&g, data, sizeof(g));
      return OnBonusGame(g);
    }
    default:
      return false;
  }
}

void SlotGame::OnButtonClick(int id) {
  // With auto-play on, clicks still count in an inactive window, so the player can switch it off.
  if (windowInactive && !autoPlay) return;
  if (!buttons.IsLive(id)) return;
  Press(id);
}

// Does not ask whether the button is visible or enabled, which lets auto-play start or collect
// while the button is dark. Clicks must come through OnButtonClick.
void SlotGame::Press(int id) {
  if (id < 1 || id > kButtonCount) return;
  switch (id) {
    case BTN_CREDIT_IN:
      CreditIn();
      sounds_.PlayCreditSound(1);
      // Enough credit for the smallest bet: nine lines at one step.
      if (phase == kPhaseReels && credit >= 9 * int64_t{stepA} && lineBet == 0) {
        SetTips(0x080);
        buttons.Enable(BTN_MAX_BET);
        buttons.Enable(BTN_STOP5);
      }
      break;
    case BTN_CREDIT_OUT:
      if (phase == kPhaseBonus) break;
      sounds_.PlayCreditSound(2);
      CreditOut();
      lineBet = 0;
      if (phase == kPhaseReels) {
        buttons.Disable(BTN_MAX_BET);
        buttons.Disable(BTN_STOP5);
        // While the start button is hidden the tips are left as they are.
        if (!buttons.IsVisible(BTN_START)) break;
        if (win == 0) SetTips(0x004);
      }
      break;
    case BTN_AUTO:
      autoPlay = true;
      buttons.Hide(BTN_AUTO);
      buttons.Show(BTN_CANCEL_AUTO);
      // Auto-play starts at once if a start is possible; otherwise CountUp or EnterReadyState
      // presses the button later.
      if (buttons.IsEnabled(BTN_START)) Press(BTN_START);
      break;
    case BTN_CANCEL_AUTO:
      autoPlay = false;
      buttons.Hide(BTN_CANCEL_AUTO);
      buttons.Show(BTN_AUTO);
      break;
    case BTN_INTRO:
      for (int b : {BTN_INTRO_CLOSE, BTN_INTRO_LEFT, BTN_INTRO_RIGHT}) buttons.Show(b);
      introShown = true;
      break;
    case BTN_INTRO_CLOSE:
      introShown = false;
      introSlide.reset();
      for (int b : {BTN_INTRO_CLOSE, BTN_INTRO_LEFT, BTN_INTRO_RIGHT}) buttons.Hide(b);
      break;
    case BTN_INTRO_LEFT:
    case BTN_INTRO_RIGHT:
      IntroSlide(id == BTN_INTRO_RIGHT);
      break;
    case BTN_SOUND_ON:
      buttons.Hide(BTN_SOUND_ON);
      buttons.Disable(BTN_SOUND_ON);
      buttons.Show(BTN_SOUND_OFF);
      buttons.Enable(BTN_SOUND_OFF);
      sounds_.SetEnabled(false);
      break;
    case BTN_SOUND_OFF:
      buttons.Hide(BTN_SOUND_OFF);
      buttons.Disable(BTN_SOUND_OFF);
      buttons.Show(BTN_SOUND_ON);
      buttons.Enable(BTN_SOUND_ON);
      sounds_.SetEnabled(true);
      break;
    case BTN_MAX_BET:
      if (phase == kPhaseReels) MaxLineBet();
      break;
    case BTN_STOP1:
      if (phase == kPhaseReels) StopReelByHand(1);
      break;
    case BTN_STOP2:
    case BTN_STOP3:
    case BTN_STOP4:
      // The middle stop buttons have three meanings, tested in this order: the open choice, a
      // guess while the dice wait for one, and stopping a reel.
      if (ChoiceOpen() && !(phase == kPhaseDice && diceState == 1)) {
        DoubleChoice(id);
      } else if (phase == kPhaseDice && diceState == 1) {
        SendDiceGuess(id == BTN_STOP2 ? kGuessSmall : id == BTN_STOP3 ? kGuessSeven : kGuessBig);
      } else if (phase == kPhaseReels) {
        // Button ids map to reels 1 to 5, so BTN_STOP3 gives 10 - 8 + 1 = 3.
        StopReelByHand(id - BTN_STOP1 + 1);
      }
      break;
    case BTN_STOP5:
      if (phase != kPhaseReels) break;
      // The fifth button stops its reel only while the stop-all button is shown; at other times it
      // raises the line bet.
      if (buttons.IsVisible(BTN_ALL_STOP)) {
        StopReelByHand(5);
      } else {
        RaiseLineBet();
      }
      break;
    case BTN_START:
      Start();
      break;
    case BTN_ALL_STOP:
      OnReelStep(-1);
      break;
    case BTN_SCORE:
      Collect();
      break;
    default:
      break;
  }
}

void SlotGame::OnSpaceKey() {
  for (int id : {BTN_START, BTN_ALL_STOP, BTN_SCORE}) {
    if (buttons.IsLive(id)) {
      OnButtonClick(id);
      return;
    }
  }
}

void SlotGame::ReportCredit(const char* what) const {
  std::fprintf(stderr, "Pelk2: credit %lld, win %lld, stake %lld after %s\n", static_cast<long long>(credit),
               static_cast<long long>(win), static_cast<long long>(stake), what);
}

void SlotGame::CreditIn() {
  int64_t gold = 0;
  if (host_.IsLookonMode() || !host_.GetGold(gold)) return;
  // The exchange ratio comes from the server; a part of 0 or less exchanges nothing.
  if (goldPart <= 0 || creditPart <= 0) return;
  // exchanged is the net credit already drawn from the gold. At 100 gold to 1 credit, 1050 gold
  // gives 10 credits; a second press finds a rest of 50, which makes 0 credits, and changes
  // nothing.
  int64_t rest = gold - exchanged * goldPart / creditPart;
  int64_t c = creditPart * rest / goldPart;
  if (rest <= 0 || c <= 0) return;
  exchanged += c;
  credit += c;
  Send(SUB_C_CREDIT_IN);
  ReportCredit("credit in");
}

void SlotGame::CreditOut() {
  if (credit <= 0 || host_.IsLookonMode()) return;
  ReportCredit("credit out");
  // Cashing out more than was drawn makes exchanged negative, and CreditIn then counts the
  // winnings on top of the gold.
  exchanged -= credit;
  lineBet = 0;
  credit = 0;
  Send(SUB_C_CREDIT_OUT);
}

void SlotGame::Collect() {
  buttons.Hide(BTN_SCORE);
  buttons.Show(BTN_START);
  buttons.Disable(BTN_START);
  Send(SUB_C_COLLECT);
  // Collecting during the dice takes back a stake that is still open along with the win.
  if (phase == kPhaseDice) {
    win += stake;
    stake = 0;
  }
  if (win <= 0) return;
  // Spreads the count over about a second: a win of 600 at 60 frames per second counts 10 a frame.
  // The lower bound of 1 keeps a small win from never finishing, since 0 means no count is
  // running.
  countStep = std::max<int64_t>(1, win / std::max(1, host_.FramesPerSecond()));
  counted = 0;
  tipTextures.clear();
  tipsClip = AnimationClip();
  Clip("part2_win_show_tips").Stop();
  for (int b : {BTN_STOP2, BTN_STOP3, BTN_STOP4}) buttons.Disable(b);
  sounds_.PlayCreditSound(0);
}

void SlotGame::CountUp() {
  if (countStep <= 0) return;
  counted += countStep;
  if (counted < win) return;
  // The credit gets the whole win in one go at the end; counted is only the running figure, and an
  // overshoot in it does no harm.
  credit += win;
  win = counted = countStep = 0;
  ReportCredit("collect");
  // A win collected in the dice or bonus phase leads back to the reels here.
  if (phase != kPhaseReels) {
    phase = kPhaseReels;
    phaseColour[0] = 0xFFFFFFFF;
    buttons.Enable(BTN_CREDIT_OUT);
  }
  if (autoPlay) {
    Press(BTN_START);
  } else {
    buttons.Show(BTN_START);
    EnterReadyState();
  }
}

void SlotGame::EnterReadyState() {
  // A spin costs nine times the line bet, so a line bet of 5 needs 45 credits. A line bet of 0
  // passes this test and goes on to the betting tips.
  if (credit < 9 * lineBet) {
    SetTips(0x004);
    return;
  }
  if (lineBet >= maxB) {
    SetTips(0x100);
    if (autoPlay) {
      Press(BTN_START);
    } else {
      buttons.Enable(BTN_START);
    }
    return;
  }
  SetTips(lineBet ? 0x184 : 0x084);
  if (autoPlay) {
    Press(BTN_START);
  } else {
    buttons.Enable(BTN_MAX_BET);
    buttons.Enable(BTN_STOP5);
    buttons.Enable(BTN_START);
  }
}

void SlotGame::SetTips(uint16_t flags) {
  // Asking for the same tips again must not restart their animation. An empty list is rebuilt even
  // when the flags match, since other code clears it on its own.
  if (flags == tipFlags && !tipTextures.empty()) return;
  tipFlags = flags;
  tipTextures.clear();
  // Bit n selects texture n: 0x184 gives textures 2, 7 and 8.
  for (int n = 0; n <= 8; ++n)
    if (flags & (1u << n)) tipTextures.push_back(n);
  // A single tip gets texture 9 as a second frame, except the one of flag 0x020.
  if (tipTextures.size() == 1 && !(flags & 0x020)) tipTextures.push_back(9);
  tipsClip = AnimationClip(ClipConfig{2.0f, static_cast<int>(tipTextures.size()), true});
  tipsClip.Play();
}

void SlotGame::StartTransition(std::unique_ptr<ActionSequence> sequence) {
  transition = std::move(sequence);
  transition->Reset();
}

void SlotGame::OnSceneTransition(int32_t tag) {
  switch (tag) {
    case Pair(1, 3):
      EnterBonus();
      break;
    case Pair(1, 2):
    case Pair(3, 2):
      phase = kPhaseDice;
      diceState = 0;
      break;
    case Pair(2, 1):
      phase = kPhaseReels;
      break;
    case Pair(0, 3): {
      // The first bonus game is requested only now, at the closing step, after EnterBonus has set
      // the phase it checks for.
      RequestBonusGame();
      CMD_C_BoardKind kind{-1};
      Send(SUB_C_BOARD_KIND, &kind, sizeof(kind));
      break;
    }
    case Pair(0, 2):
      StartThrow(true);
      break;
    case Pair(0, 1):
      BackAtReels();
      break;
    default:
      break;
  }
  Clip("part2_win_show_tips").Stop();
}

void SlotGame::IntroSlide(bool next) {
  // A click during a slide is ignored, so the pages cannot get out of step with the movement.
  if (introSlide) return;
  int n = std::max(1, Clip("part1_introduction").GetFrames());
  introSlide = next ? std::make_unique<ActionMoveTo>(0.5f, 1280.0f, 0.0f, 0.0f, -1280.0f)
                    : std::make_unique<ActionMoveTo>(0.5f, -1280.0f, 0.0f, 0.0f, 1280.0f);
  introSlide->Reset();
  introPrevious = introPage;
  // Pages wrap both ways; adding n keeps the value from going negative, so page 0 of 3 goes back
  // to page 2.
  introPage = next ? (introPage + 1) % n : (introPage - 1 + n) % n;
}

void SlotGame::OnLeftClick(float x, float y) {
  if (phase != kPhaseReels || !(tipFlags & 0x184)) return;
  auto inside = [&](float l, float t, float r, float b) { return x >= l && x < r && y >= t && y < b; };
  // The two strips at the left and right edges toggle the line labels; a click elsewhere hides
  // them.
  if (inside(8, 174, 69, 649) || inside(1210, 174, 1271, 649)) {
    lineLabels = !lineLabels;
  } else {
    lineLabels = false;
  }
}

void SlotGame::Update(float dt) {
  if (introShown && introSlide) {
    introSlide->Update(dt);
    if (introSlide->IsDone()) introSlide.reset();
  }
  if (transition) {
    // Moved out while it runs, so a callback may start another transition without destroying this
    // one. The new one then stays in place and the old one is dropped.
    std::unique_ptr<ActionSequence> running = std::move(transition);
    running->Update(dt);
    // The callbacks may just have changed the phase, so the colour goes to the phase now in force,
    // and the update below is that phase's too.
    phaseColour[PhaseIndex(phase)] = running->state.colour;
    if (!transition && !running->IsDone()) transition = std::move(running);
  }
  Clip("part3_banner_flying").Update(dt);
  if (phase == kPhaseDice) {
    UpdateDice(dt);
  } else if (phase == kPhaseBonus) {
    UpdateBonus(dt);
  } else {
    UpdateReels(dt);
  }
  Clip("part2_win_show_tips").Update(dt);
  // Comes after the phase update, so a win collected there starts counting in the same frame.
  CountUp();
}

}  // namespace slot
