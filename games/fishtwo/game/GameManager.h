// The table of fish game two as the game holds it: the client kernel's one sink, every
// server message checked and applied to the seats, fish and weapons state, the commands
// sent back, and the frame step's clock work. Main thread only, but the clock offset,
// which the path worker reads too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CBingoView.h"
#include "CCannonManager.h"
#include "CCoinManager.h"
#include "EffectPlaces.h"
#include "ClientKernel.h"
#include "FishPathWorker.h"
#include "FishRoster.h"
#include "FishAppearTips.h"
#include "FishTwoPathSource.h"
#include "FishTwoRecords.h"
#include "FishTwoTables.h"
#include "FrameRules.h"
#include "GameCommands.h"
#include "GameSounds.h"
#include "HudButtons.h"
#include "MatchHud.h"
#include "MatchPanel.h"
#include "HudRules.h"
#include "MessageReaders.h"
#include "ScreenShake.h"
#include "TableBullets.h"
#include "TableCatches.h"
#include "TableShows.h"

struct SeatState {
  LONGLONG score = 0;
  LONGLONG base = 0;
  int cannonType = 2;
  int multiple = 1000;
  bool memberLook = false;  // the seat option
  bool member = false;      // the user's member order is not 0
  bool active = false;
  DWORD lockID = 0;
  int lockKind = kNoFishKind;
};

// What the player did in one step (engine keys and mouse, in window pixels).
struct FrameInput {
  bool upPressed = false, downPressed = false;
  bool leftPressed = false, leftHeld = false, rightPressed = false, rightHeld = false;
  bool f6Pressed = false, f7Pressed = false;
  bool fireHeld = false;   // the left button or Space
  bool spaceHeld = false;  // Space: fires wherever the aim is
  bool ctrlHeld = false, leftButtonPressed = false, leftButtonHeld = false, rightButtonPressed = false;
  bool sPressed = false, qPressed = false, tabPressed = false, f4Pressed = false, f8Pressed = false;
  float mouseX = 0, mouseY = 0;
  bool mouseInSettingColumn = false;  // within the sound setting window's left and right edges
  bool focused = true;                // the window has the keyboard focus, in front
};

struct KindValues {
  int value0 = 0;
  float speed = 0, value2 = 0, value3 = 0, value4 = 0;
};

class GameManager final : public IClientKernelSink {
 public:
  // The horizontal and vertical factors of the window to the design screen.
  explicit GameManager(float sx = 1.0f, float sy = 1.0f);
  // Stops the path worker before the fish it may still work on go.
  ~GameManager() override;

  // Links the kernel (false when the link cannot be opened) and sends the client start.
  bool Initialize(const WCHAR* commandLine);
  // The path table from the game's pack (the loading thread, before OnLoaded).
  bool LoadPathTable(HGE* hge, const std::string& dataPrefix, const std::string& password);
  // Loading is done: the formations are built and the path worker starts; game messages
  // are read from now on; the game option goes out.
  void OnLoaded();
  bool IsLoaded() const { return loaded_; }
  // The loading's parts for the game's own objects (the loading thread, before OnLoaded;
  // false at a missing picture).
  bool LoadCannons(hgeResourceCache* cache, MP_Manager* particles);
  void LoadBullets(hgeResourceCache* cache);
  bool LoadCoins(hgeResourceCache* cache);
  bool LoadBingo(hgeResourceCache* cache);
  // The seven formations for the window; the path worker started (both once).
  void BuildFormations();
  bool StartPathWorker();
  // One step of the frame loop at `nowMs`, `dt` seconds after the last; true when the
  // game is to be left (the idle rule).
  bool OnFrame(DWORD nowMs, float dt, const FrameInput& input = {});
  int OwnMultiple() const { return ownMultiple_; }
  // Only for a member's own seat: sends the member-look option and keeps it.
  bool SendSeatOption(bool value);
  int OwnCannonType() const { return ownCannonType_; }
  bool CloseRequested() const { return closeRequested_; }
  const std::string& CloseReason() const { return closeReason_; }

  ClientKernel& Kernel() { return kernel_; }
  GameCommands& Commands() { return commands_; }
  const SeatState& Seat(int chair) const { return seats_[chair]; }
  const FishRoster& Fish() const { return fish_; }
  CBulletManager& Bullets() { return bullets_.Manager(); }
  WORD OwnChair() const { return kernel_.GetMeChairID(); }
  bool Flipped() const { return flipped_; }
  // The bullets are drawn turned.
  bool BulletsFlipped() const { return bullets_.IsViewFlipped(); }
  float ScaleX() const { return sx_; }
  float ScaleY() const { return sy_; }
  // The named particle effects' unturned places; Tab re-places them for the turned view.
  void SetEffectPosition(const std::string& name, float x, float y) { effectPlaces_.Set(name, x, y); }
  void UpdateEffectPositions() { effectPlaces_.Update(flipped_, 1601.0f * sx_, 900.0f * sy_); }
  EffectPlaces& NamedEffects() { return effectPlaces_; }
  bool SceneReady() const { return sceneReady_; }
  DWORD Background() const { return background_; }
  // The cannons and plates take the seats' state and step on.
  void UpdateSeats(float dt);
  // The lock keys and the mouse lock, the windows' keys and the turned view's key.
  void StepKeys(const FrameInput& input);
  // What the HUD buttons' clicks ask for; nothing while looking on.
  void ApplyHudClicks(const HudClicks& clicks);
  bool AutoFire() const { return autoFire_; }
  bool HelpShown() const { return helpShown_; }
  bool SoundSettingShown() const { return soundSettingShown_; }
  // The windows closed by their own buttons.
  void HideHelp() { helpShown_ = false; }
  void HideSoundSetting() { soundSettingShown_ = false; }
  DWORD OwnLock() const { return ValidChair(OwnChair()) ? seats_[OwnChair()].lockID : 0; }
  bool LockByMouse() const { return lockByMouse_; }
  CCoinManager& Coins() { return coins_; }
  CCannonManager& Cannons() { return cannons_; }
  CBingoView& Bingo() { return bingo_; }
  bool SceneSwitching() const { return sceneSwitching_; }
  bool Frozen() const { return frozen_; }
  std::int64_t ClockOffset() const { return clock_.ClockOffset(); }
  FishClock& Clock() { return clock_; }
  FishPathWorker* Worker() { return worker_.get(); }
  // The groups waiting for their lightning.
  std::size_t StagedCatches() const { return const_cast<TableCatches&>(catches_).Effects().PendingCount(); }
  const std::u16string& StockText() const { return stockText_; }
  // The clock the handlers read; tests step it.
  void SetNow(DWORD nowMs) { now_ = nowMs; }
  DWORD Now() const { return now_; }
  // What the HUD shows: the step count and the own last shot's, the off-season's end,
  // the own score as the game moves it, the latency, the cursor's pulse, the chair tip.
  std::uint32_t FrameCounter() const { return frame_; }
  std::uint32_t LastOwnShotFrame() const { return pacer_.LastShot(); }
  bool InMatchRoom() const { return MatchRoom(); }
  DWORD OffSeasonEnd() const { return offSeasonEnd_; }
  bool OffSeason() const { return offSeasonEnd_ != 0 && now_ < offSeasonEnd_; }
  LONGLONG OwnDisplayedScore() const { return ownDisplayedScore_; }
  DWORD Latency() const { return latency_; }
  float CursorPulse() const { return cursorPulse_; }
  ChairTipState& ChairTip() { return chairTip_; }
  // Told of each catch before its fish leaves the roster (null when it is already gone);
  // `big`: the chair's cannon is an ion cannon.
  using CatchListener = std::function<void(const TableFish*, DWORD id, WORD chair, LONGLONG score, bool big)>;
  void SetCatchListener(CatchListener listener) { catchListener_ = std::move(listener); }
  void SetSounds(GameSounds sounds) { sounds_ = std::move(sounds); }
  // Told of each fish a bullet of the own seat touches.
  using HitListener = std::function<void(DWORD id)>;
  void SetHitListener(HitListener listener) { hitListener_ = std::move(listener); }
  // The screen shake for at least `steps` steps of 1/30 s; the draw takes its offset.
  void StartScreenShake(int steps) { shake_.Start(steps); }
  const ScreenShake& Shake() const { return shake_; }
  // The timed overlays and lightning of the catches.
  CEffectManager& CatchEffects() { return catches_.Effects(); }
  // Scene switches begun so far, and the last one's state (the server's scene number).
  std::uint32_t SceneSwitchCount() const { return sceneSwitches_; }
  int SceneKind() const { return sceneKind_; }
  // The background's wave has crossed: the old scene's fish go, every fish may be hit,
  // the switch's end sound plays and the own seat may fire again.
  void FinishSceneSwitch();
  // The award panel (its pictures come from the view) and what the match HUD shows.
  MatchPanel& Match() { return matchPanel_; }
  bool IsMatchRoom() const { return MatchRoom(); }
  MatchHudState MatchHudView() const;
  LONGLONG PersonalPoints() const { return personalPoints_; }
  // The chips, locks, notice bar and stunts; their pictures and the lightning's once the
  // table's resources are there (the main thread, before the first step).
  TableShows& Shows() { return shows_; }
  void LoadShows(HGE* hge, hgeResourceCache* cache, const std::string& dataPrefix);
  const FishAppearTips& Tips() const { return tips_; }

  // IClientKernelSink
  void ReservedOperation() override {}
  void CloseGameWindow() override;
  bool OnEventGameMessage(WORD main, WORD sub, void* data, WORD size) override;
  bool OnEventSceneMessage(BYTE gameStatus, bool lookon, void* data, WORD size) override;
  void OnEventUserEnter(IGameUserItem* item, bool lookon) override;
  void OnEventUserLeave(IGameUserItem* item, bool lookon) override;
  void OnEventUserScore(IGameUserItem* item, bool lookon) override;
  void OnEventUserStatus(IGameUserItem* item, bool lookon) override;
  void OnSystemMessage(const WCHAR* text, WORD length, WORD type) override;

 private:
  bool OnSubGameConfig(const BYTE* data, WORD size);
  bool OnSubFishTrace(const BYTE* data, WORD size);
  bool OnSubFishTraceTimed(const BYTE* data, WORD size);
  bool OnSubUserFire(const BYTE* data);
  bool OnSubScoreUpdate(const BYTE* data);
  bool OnSubCannonUpdate(const BYTE* data);
  bool OnSubSpecialCatch(const BYTE* data);
  bool OnSubCatchGroup(const BYTE* data, WORD size);
  bool OnSubFishMultiple(const BYTE* data);
  bool OnSubSceneSwitch(const BYTE* data, WORD size);
  bool OnSubCatchFish(const BYTE* data);
  bool OnSubFishCircle(const BYTE* data);
  bool OnSubTimeSync(const BYTE* data);
  bool OnSubSeatOption(const BYTE* data);
  bool OnSubScoreSync(const BYTE* data);
  bool OnSubTimers(const BYTE* data, WORD size);
  bool OnSubMatchList(const BYTE* data, WORD size);
  bool OnSubMatchInfo(const BYTE* data, WORD size);
  MatchPanel::Links MatchPanelLinks();
  void UpdateMatchScore();
  bool Refuse(WORD sub, WORD size, const char* why);
  void TakeClockOffset(DWORD stamp, bool firstOfMessage);
  // Locks on fish that are gone or cannot be hit any more are let go; a lost own lock
  // moves on to the next fish unless it was picked by hand or the user looks on.
  void KeepLocks();
  // Before the fish of `id` leaves as caught: the own lock on it moves on (or goes, when
  // picked by hand).
  void MoveLockAfterCatch(DWORD id);
  void ApplyCatchGroup(const CatchGroupRecord& group);
  // One caught fish of a chair (a catch message or a group): its coins and its dying look
  // with its own score, the own lock moved on, then it leaves the table.
  void CatchOne(WORD chair, DWORD id, LONGLONG score);
  FishRoster::FishPtr MakeFish(DWORD id, int kind, DWORD dish = 0, float speed = -1);
  void QueuePaths(std::vector<FishPathRequest>&& requests);
  bool IsCandidate(const TableFish& fish) const;
  void ResetForReentry();
  void AddCoins(const TableFish& fish, WORD chair, LONGLONG score);
  void FreeSeat(int chair);
  void StepOwnSeat(const FrameInput& input, float pulse);
  bool CanFire(WORD chair) const;
  bool MatchRoom() const { return (kernel_.GetServerAttribute().wServerWord3 & kServerTypeMatch) != 0; }
  bool LookingOn() const { return kernel_.IsLookonMode(); }
  bool IsOwnChair(WORD chair) const { return !LookingOn() && chair == OwnChair(); }
  // The locks follow the seats' locked fish and turn their cannons.
  void StepLocks();
  // A staged group's fish begin to die: the bomb's fire and ingots, the king's sphere.
  void StartDeathEffects(DWORD fishId);
  void StartFreezeStunts(DWORD fishId);
  void PlaceCircleRing(float x, float y);

  ClientKernel kernel_;
  GameCommands commands_;
  FishRoster fish_;
  TableBullets bullets_;
  TableCatches catches_;
  CCoinManager coins_;
  CCannonManager cannons_{FishTwoCannonTable()};
  TableShows shows_;
  FishAppearTips tips_;
  CBingoView bingo_;
  EffectPlaces effectPlaces_;
  SeatState seats_[kFishTwoChairs];
  KindValues kinds_[kFishTwoKinds];
  float bulletSpeed_[kFishTwoBulletKinds] = {};
  float netRadius_[kFishTwoBulletKinds] = {};
  float sx_, sy_;
  DWORD now_ = 0;

  bool loaded_ = false;
  // A scene that came while loading: read once loading is done.
  std::optional<std::pair<BYTE, FishTwoSceneRecord>> heldScene_;
  bool formationsBuilt_ = false;
  bool closeRequested_ = false;
  std::string closeReason_;
  bool flipped_ = false;
  bool sceneReady_ = false;
  bool sceneSwitching_ = false;
  bool frozen_ = false;
  int sceneKind_ = 0;
  DWORD background_ = 0;
  WORD sceneBulletValue_ = 0;
  DWORD bulletLimit_ = 0;
  int exchange_[2] = {1, 1};
  int minMultiple_ = 1, maxMultiple_ = 1000;
  int bombWidth_ = 0, bombHeight_ = 0, catchBound_ = 0;
  DWORD offSeasonEnd_ = 0;
  int ownMultiple_ = 1;
  int ownCannonType_ = 2;
  LONGLONG ownDisplayedScore_ = 0;
  std::u16string stockText_;

  FishClock clock_;
  FishTwoPathSource paths_;
  std::unique_ptr<FishPathWorker> worker_;
  DWORD lastServerTime_ = 0;
  DWORD latency_ = 0;
  DWORD lastSync_ = 0;
  bool synced_ = false;

  std::uint32_t frame_ = 0;
  FirePacer pacer_;
  KeyRepeat leftRepeat_, rightRepeat_;
  bool autoFire_ = false;
  int ownEnterCount_ = 0;

  DWORD matchStart_ = 0, matchEnd_ = 0;
  std::vector<LONGLONG> matchPoints_;
  WORD matchRank_ = 0, matchPlayers_ = 0;
  MatchPanel matchPanel_{MatchPanelLinks()};
  LONGLONG personalPoints_ = 0;
  CatchListener catchListener_;
  HitListener hitListener_;
  ScreenShake shake_;
  std::uint32_t sceneSwitches_ = 0;
  GameSounds sounds_;
  std::uint32_t lastFireSound_ = 0;

  bool helpShown_ = false, soundSettingShown_ = false, lockByMouse_ = false;
  DWORD helpShownAt_ = 0;
  float cursorPulse_ = 1.0f;
  ChairTipState chairTip_;
  const TableFish* LockableFishAt(float x, float y) const;
};
