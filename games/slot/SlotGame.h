// The slot game's play, without drawing: credits, line bets and the button
// panel, the phase machine (reels 'd', dice double-up 'e', bonus game 'f'), the
// server's messages and the animations the play waits on. The game scene
// draws it and feeds it clicks, keys and frame times. Threads: the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Action.h"
#include "AnimationClip.h"
#include "SlotProtocol.h"
#include "SlotRules.h"

namespace slot {

// What the play needs of its surroundings: the link to the server and the own user.
class ISlotHost {
 public:
  virtual ~ISlotHost() = default;
  virtual bool SendGame(uint16_t sub, const void* data, uint16_t size) = 0;
  virtual bool IsLookonMode() = 0;
  // The own user's gold; false while there is no own user.
  virtual bool GetGold(int64_t& gold) = 0;
  virtual int FramesPerSecond() = 0;
  virtual uint32_t NowMs() = 0;  // the multimedia timer
};

class ISlotSounds {
 public:
  virtual ~ISlotSounds() = default;
  virtual void PlayCreditSound(int slot) = 0;
  virtual void PlayDicePointsSound(uint16_t points) = 0;
  virtual void PlayIconSound(int icon) = 0;
  virtual void SetReelsRolling(bool on) = 0;
  virtual void SelectMusic(int) {}
  virtual void PlayLineFlashSound() = 0;
  virtual void PlayFullBoardSound() = 0;
  virtual void PlayLoseSound() = 0;
  virtual void PlayWinSound() = 0;
  virtual void PlayBetPromptSound() = 0;
  virtual void PlayDiceShakeSound() = 0;
  virtual void PlayRingTickSound() = 0;
  virtual void PlayBonusStartSound() = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

enum ButtonID : int {
  BTN_CREDIT_IN = 1, BTN_CREDIT_OUT, BTN_AUTO, BTN_INTRO, BTN_MAX_BET, BTN_SOUND_ON, BTN_SOUND_OFF,
  BTN_STOP1, BTN_STOP2, BTN_STOP3, BTN_STOP4, BTN_STOP5, BTN_START, BTN_ALL_STOP, BTN_INTRO_CLOSE,
  BTN_INTRO_LEFT, BTN_INTRO_RIGHT, BTN_SCORE, BTN_CANCEL_AUTO,
};
inline constexpr int kButtonCount = 19;

class ButtonPanel {
 public:
  struct State {
    bool visible = true;
    bool enabled = true;
  };
  ButtonPanel();
  void Show(int id) { Set(id, &State::visible, true); }
  void Hide(int id) { Set(id, &State::visible, false); }
  void Enable(int id) { Set(id, &State::enabled, true); }
  void Disable(int id) { Set(id, &State::enabled, false); }
  bool IsVisible(int id) const { return Valid(id) && states_[id].visible; }
  bool IsEnabled(int id) const { return Valid(id) && states_[id].enabled; }
  // Visible and enabled: a click on it counts.
  bool IsLive(int id) const { return IsVisible(id) && IsEnabled(id); }

 private:
  static bool Valid(int id) { return id >= 1 && id <= kButtonCount; }
  void Set(int id, bool State::*field, bool value) {
    if (Valid(id)) states_[id].*field = value;
  }
  std::array<State, kButtonCount + 1> states_{};
};

// One reel's turning strip: 78.25 pixels every 0.05 s, wrapping at 1408.5.
class ReelStrip {
 public:
  void Start() {
    spinning_ = true;
    time_ = -1.0f;
  }
  void Stop() { spinning_ = false; }
  void Update(float dt);
  bool IsSpinning() const { return spinning_; }
  float GetOffset() const { return offset_; }
  struct Piece {
    float srcY, height, drawY;
  };
  // The texture rows a 467-pixel window shows, one or two pieces.
  int Pieces(Piece out[2]) const;

  static constexpr float kStep = 78.25f;
  static constexpr float kWrap = 1408.5f;
  static constexpr float kTextureHeight = 1409.0f;
  static constexpr float kWindow = 467.0f;

 private:
  bool spinning_ = false;
  float time_ = -1.0f;
  float offset_ = 0.0f;
};

inline constexpr char kPhaseReels = 'd';
inline constexpr char kPhaseDice = 'e';
inline constexpr char kPhaseBonus = 'f';

class SlotGame {
 public:
  SlotGame(ISlotHost& host, ISlotSounds& sounds, ClipSet& clips);

  // Messages of the server; false refuses the record (the game window closes).
  bool OnGameMessage(uint16_t main, uint16_t sub, const void* data, uint16_t size);
  bool OnSceneMessage(uint8_t status, const void* data, uint16_t size);
  // A click of the player: only on a visible, enabled button of an active window.
  void OnButtonClick(int id);
  // The game presses a button itself (auto-play, time-outs).
  void Press(int id);
  // Space: the first of start, stop all and collect that can be pressed.
  void OnSpaceKey();
  // A left click in design coordinates (line labels).
  void OnLeftClick(float x, float y);
  void Update(float dt);

  // Shared state, read by the scene's drawing and by tests.
  char phase = kPhaseReels;
  int32_t stepA = 5, maxB = 500;
  bool windowInactive = false;
  int64_t credit = 0, exchanged = 0, lineBet = 0, win = 0, stake = 0, counted = 0, countStep = 0;
  int32_t goldPart = 1, creditPart = 1, thirdValue = 0;
  uint16_t tipFlags = 0;
  std::vector<int> tipTextures;  // the tips animation's frames: texture numbers
  AnimationClip tipsClip;
  bool autoPlay = false;
  uint32_t lastStopTime = 0;
  bool introShown = false;
  int32_t introPage = 0, introPrevious = 0;
  std::unique_ptr<ActionMoveTo> introSlide;
  std::unique_ptr<ActionSequence> transition;
  uint32_t phaseColour[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  ButtonPanel buttons;

  // Reels (phase 'd').
  int32_t display[kCells];
  int32_t result[kCells];
  ReelStrip strips[kReels];
  bool reelStopped[kReels] = {};
  ActionPtr stopSequence[kReels];
  int32_t lastReveal = -1;
  std::vector<LineWin> wins;
  int32_t multiplierSum = 0, bonusGames = 0, topIcon = 8, wholeBoardKind = -1;
  std::set<std::tuple<int32_t, int32_t, int32_t>> highlight;  // (icon, row, column)
  ActionPtr lineShow;
  bool lineLabels = false;

  // Dice double-up (phase 'e').
  int32_t diceState = 0;
  uint16_t dice = 0;
  int32_t guess = 0, stakeKind = 0;
  int32_t history[15] = {};
  int32_t historyFirst = 0, historyNext = 0;
  std::unique_ptr<ActionSequence> diceTimeout;
  ActionFlash diceFlash{1.0f, 0.25f};

  // Bonus game (phase 'f').
  ReelStrip innerStrips[4];
  int32_t shownInner[4] = {7, 7, 7, 7}, innerIcons[4] = {7, 7, 7, 7};
  int32_t ringIcon = 8, ringPosition = 0, ringTarget = 0;
  float stepInterval = -1.0f, stepTimer = 0.0f;
  int32_t bonusDisplay = 0, bonusPrize = 0, extraKind = 0, winIcon = 9, groupIcon = 9;
  ActionPtr bonusStops;
  std::unique_ptr<ActionFlash> targetFlash;

  AnimationClip& Clip(const std::string& name) { return clips_[name]; }
  AnimationClip& IconClip(int icon, const char* what);
  static const char* IconPrefix(int icon);
  bool ChoiceOpen() const { return (tipFlags & 0x001) != 0; }
  bool AllReelsStopped() const;

  void SetTips(uint16_t flags);
  void EnterReadyState();

  // Phase steps, public for the scene's transitions and tests.
  void OnSceneTransition(int32_t tag);
  void OnReelStep(int32_t tag);
  void ShowNextLine();
  void EndSpin();
  void OnDiceTimeout();
  void PushDiceHistory(int32_t r);
  void EnterBonus();
  void RequestBonusGame();
  void OnBonusStep(int32_t tag);

 private:
  bool Send(uint16_t sub, const void* data = nullptr, uint16_t size = 0);
  // The credit, win and stake on standard error, after `what`.
  void ReportCredit(const char* what) const;
  void CreditIn();
  void CreditOut();
  void Collect();
  void CountUp();
  void StartTransition(std::unique_ptr<ActionSequence> sequence);
  std::unique_ptr<ActionFunc> Call(void (SlotGame::*member)(int32_t), int32_t tag);
  void IntroSlide(bool next);
  void TipsAndButtonsAfterDice(bool pressStart);

  // Phase 'd'.
  void RaiseLineBet();
  void MaxLineBet();
  void Start();
  bool OnSpinResult(const CMD_S_SpinResult& r);
  void StopReelByHand(int reel);
  void StopReel(int reel);
  void DoubleChoice(int id);
  void UpdateReels(float dt);
  void AllIconClips(const char* what, bool play);
  void AdvanceIconClips(const char* what, float dt);

  // Phase 'e'.
  void StartThrow(bool viaTransition);
  void SendDiceGuess(int32_t g);
  bool OnDice(uint16_t word);
  void UpdateDice(float dt);
  void BackAtReels();

  // Phase 'f'.
  bool OnBonusGame(const CMD_S_BonusGame& game);
  void UpdateBonus(float dt);
  void EndBonus();
  void AfterBonusStop();

  ISlotHost& host_;
  ISlotSounds& sounds_;
  ClipSet& clips_;
};

}  // namespace slot
