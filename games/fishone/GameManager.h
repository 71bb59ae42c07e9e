// The centre of fish game one and the only sink of its client kernel: starts the game
// from the command line, loads everything on the loading thread, dispatches the
// server's messages to their handlers, keeps the per-chair state, runs one game step
// and one drawing pass per call.
// Threads: LoadResources on the loading thread (before the loaded flag is set, nothing
// else touches what it builds); the path worker reads the path sources and the clock;
// everything else on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CSceneManager.h"
#include "ClientKernel.h"
#include "FishLayers.h"
#include "FishOneRecords.h"
#include "FishPathWorker.h"
#include "HGE.h"
#include "HudSprites.h"
#include "OffSeasonBanner.h"
#include "ScreenShake.h"

class FishOneWindows;
class hgeAnimation;
class hgeResourceCache;
class hgeSprite;
class MP_Emitter;
class MP_Manager;

inline constexpr WORD kFishOneKindID = 8001;
inline constexpr DWORD kFishOneClientVersion = 0x064D0000;
inline constexpr const char16_t* kFishOneDisplayName = u"Ferrow";
inline constexpr int kLoadingFull = 144;

struct FishKindValues {
  INT multiple = 0;
  float speed = 0, hitWidth = 0, hitHeight = 0, fifth = 0;
};
struct BulletKindValues {
  float speed = 0, netRadius = 0;
};

class GameManager final : public IClientKernelSink {
 public:
  GameManager(HGE* hge, FishLayers layers, ClientKernelPolicy policy = {});
  ~GameManager() override;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  static GameManager* GetInstance();
  static void DestroyInstance();

  // False when the client kernel cannot start (a link that does not open).
  bool Initialize(const WCHAR* commandLine);
  void SetWindowSize(int width, int height);
  // Where "Ferrow\" lies for the engine: "" (the program folder) or a folder prefix.
  void SetDataPrefix(const std::string& prefix) { dataPrefix_ = prefix; }
  // The particle kit, loaded by the shell before the loading thread starts; its cursor
  // effects are then required.
  void SetParticles(MP_Manager* particles);
  // Loading thread. False at the first failed step, the progress left where it was.
  bool LoadResources(std::atomic<int>& progress);
  // Main thread, once the loading thread has finished: what loading leaves to the
  // thread that owns the link (the table as it stands, the game option, music).
  bool OnLoaded();
  bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }

  bool OnFrame(float dt);
  void Render(float sx, float sy);
  float GetFrameTime(bool reset) { return clock_.FrameTime(reset); }
  FishClock& Clock() { return clock_; }
  void SetFocused(bool focused) { focused_ = focused; }
  void SetInputEnabled(bool enabled) { inputEnabled_ = enabled; }
  // Asked to end: the next frame leaves the loop. The reason, when it was a failure.
  bool CloseRequested() const { return closeRequested_; }
  const std::string& FailureReason() const { return failure_; }
  void Fail(const std::string& reason);

  ClientKernel& GetClientKernel() { return kernel_; }
  FishLayers& Layers() { return layers_; }
  CSceneManager& Scene() { return scene_; }
  FishPathWorker& Worker() { return *worker_; }
  // The notice lanes and the lottery wheel, once loaded; else null.
  FishOneWindows* Windows() { return windows_.get(); }
  hgeResourceCache* GetResourceCache() { return cache_.get(); }
  bool IsViewFlipped() const { return flipped_; }
  bool IsMatchMode() const { return (kernel_.GetServerAttribute().wServerType & kServerTypeMatch) != 0; }
  SeatPoint MirrorPoint(float x, float y) const;

  // Sends (main 200).
  bool SendGameMessage(WORD sub, const void* data, WORD size);
  bool SendEmptyGameMessage(WORD sub);
  bool SendFire(int cannonType, float angle, int multiple, std::uint32_t lockFishID);
  bool SendHitFish(const std::uint32_t* ids, int count, std::uint16_t chair, std::uint32_t bulletID,
                   std::uint32_t bulletKind, std::uint32_t multiple);
  bool SendSpecialCatch(CMD_C_SpecialCatch& record);
  bool SendSeatOption(std::uint8_t flag);
  bool SendScoreSync(bool bringIn);
  void StartScreenShake(int strength);
  void SetFishFreeze(bool freeze) { freeze_ = freeze; }
  bool IsFishFrozen() const { return freeze_; }
  // Where a named emitter was last placed for a fish (window pixels, unflipped).
  void SetEffectPosition(const std::string& name, float x, float y) { effectPositions_[name] = {x, y}; }
  const std::map<std::string, SeatPoint>& EffectPositions() const { return effectPositions_; }
  void AddLotteryScore(std::uint8_t prize, std::int64_t amount);
  // The closing banner while a closing deadline is pending; draws nothing when its
  // sprites are not all declared.
  void RenderClosingCountdown(float width, float height, std::uint32_t now);
  bool CanFire(std::uint16_t chair);

  // IClientKernelSink
  void ReservedOperation() override {}
  void CloseGameWindow() override { closeRequested_ = true; }
  bool OnEventGameMessage(WORD main, WORD sub, void* data, WORD size) override;
  bool OnEventSceneMessage(BYTE gameStatus, bool lookon, void* data, WORD size) override;
  void OnEventUserEnter(IGameUserItem* item, bool lookon) override;
  void OnEventUserLeave(IGameUserItem* item, bool lookon) override;
  void OnEventUserScore(IGameUserItem* item, bool lookon) override;
  void OnEventUserStatus(IGameUserItem*, bool) override {}
  void OnSystemMessage(const WCHAR* text, WORD length, WORD type) override;

  // State read by tests and the drawing.
  std::int64_t OwnBalance() const { return balance_; }
  int OwnCannonType() const { return ownType_; }
  int OwnCannonMultiple() const { return ownMultiple_; }
  std::uint32_t FireCounter() const { return fireCounter_; }
  std::uint32_t Deadline() const { return deadline_; }
  std::int64_t BroughtIn(int chair) const { return chair >= 0 && chair < 6 ? broughtIn_[chair] : 0; }
  const FishKindValues& KindValues(int kind) const { return fishTable_[kind]; }
  std::uint32_t Latency() const { return latency_; }
  std::uint32_t StepCounter() const { return steps_; }
  std::uint32_t LastOwnShot() const { return lastShot_; }
  bool AutoFire() const { return autoFire_; }
  const std::u16string& StockText() const { return stockText_; }
  std::uint16_t MatchRank() const { return matchRank_; }
  std::uint32_t MatchStart() const { return matchStart_; }
  std::size_t MatchListSize() const { return matchList_.size(); }
  bool AwardShown() const { return awardShown_; }
  void SetAwardShown(bool shown) { awardShown_ = shown; }
  int ShakeLimit() const { return shake_.Length(); }
  bool IsInputEnabled() const { return inputEnabled_; }
  std::uint16_t FireLevel() const { return fireLevel_; }

  // The room name of the title line: the text inside the first full-width brackets, else
  // inside the first ASCII brackets, else the whole name.
  static std::u16string RoomName(const std::u16string& serverName);
  // The idle warning's seconds for (steps since the last own shot) x 33; -1: not shown.
  static int IdleCountdown(std::uint32_t sinceShotMs);
  // The tip sprite number of a fish kind that arrives, 0 for none.
  static int ArrivalTip(int kind);
  const std::string& ShownTip() const { return shownTip_; }
  // The chair tip runs for 3 s once per entry of the own user, while the help is hidden.
  bool ChairTipPending() const { return showChairTip_; }
  std::uint32_t ChairTipStart() const { return chairTipStart_; }
  const hgeAnimation* ChairTip() const { return chairTip_.get(); }
  // Multiple steps of the Up and Down keys, and the band of a multiple.
  static int MultipleUp(int m, int lo, int hi);
  static int MultipleDown(int m, int lo, int hi);
  static int Band(int multiple);

 private:
  using Handler = bool (GameManager::*)(const BYTE*, WORD);
  struct MessageEntry {
    WORD sub;
    Handler handler;
  };
  static const MessageEntry kMessages[];

  bool OnSubGameConfig(const BYTE* d, WORD s);
  bool OnSubFishTrace(const BYTE* d, WORD s);
  bool OnSubUserFire(const BYTE* d, WORD s);
  bool OnSubScoreUpdate(const BYTE* d, WORD s);
  bool OnSubCannonUpdate(const BYTE* d, WORD s);
  bool OnSubFreezeEnd(const BYTE* d, WORD s);
  bool OnSubSpecialCatch(const BYTE* d, WORD s);
  bool OnSubCatchGroup(const BYTE* d, WORD s);
  bool OnSubFishMultiple(const BYTE* d, WORD s);
  bool OnSubSceneSwitch(const BYTE* d, WORD s);
  bool OnSubStockInfo(const BYTE* d, WORD s);
  bool OnSubCatchFish(const BYTE* d, WORD s);
  bool OnSubSceneSwitchEnd(const BYTE* d, WORD s);
  bool OnSubFishCircle(const BYTE* d, WORD s);
  // The ring effect of a circle of fish at its centre (window pixels, unflipped).
  void PlaceCircleRing(float x, float y);
  bool OnSubTimeSync(const BYTE* d, WORD s);
  bool OnSubSeatOption(const BYTE* d, WORD s);
  bool OnSubInnerFish(const BYTE* d, WORD s);
  bool OnSubFishTraceTimed(const BYTE* d, WORD s);
  bool OnSubLottery(const BYTE* d, WORD s);
  bool OnSubScoreSync(const BYTE* d, WORD s);
  bool OnSubReserved(const BYTE* d, WORD s);
  bool OnSubTimers(const BYTE* d, WORD s);
  bool OnSubMatchList(const BYTE* d, WORD s);
  bool OnSubMatchState(const BYTE* d, WORD s);
  bool OnSubMatchInfo(const BYTE* d, WORD s);

  std::shared_ptr<Fish> MakeFish(int kind, std::uint32_t id, float speed);
  void NoteArrival(int kind, bool timed);
  void AddSeatScore(std::uint16_t chair, std::int64_t amount) { layers_.cannons->AddSeatScore(chair, amount); }
  std::uint16_t OwnChair() const { return kernel_.GetMeChairID(); }
  bool IsOwnChair(std::uint16_t chair) const { return chair == OwnChair() && chair < 6; }
  void EnterSeat(IGameUserItem* item);
  void ResetTable();
  void UpdateOwnCannon(std::uint16_t chair, std::uint32_t now);
  void UpdateScreenShake(float dt);
  // The all-in, auto-fire and cancel-auto buttons and the fire-speed indicator's click.
  void UpdateButtonBar(float dt);
  bool LoadOwnResources();
  void BuildFormations();

  class PathSources;
  class BulletWorld;
  void AttachShows();
  void AttachFishWorld();

  HGE* hge_;
  ClientKernel kernel_;
  std::unique_ptr<hgeResourceCache> cache_;
  CSceneManager scene_;
  FishLayers layers_;
  FishClock clock_;
  std::unique_ptr<PathSources> paths_;
  std::unique_ptr<FishPathWorker> worker_;
  std::unique_ptr<FishOneWindows> windows_;
  bool lotteryTookMouse_ = false;
  std::unique_ptr<BulletWorld> bulletWorld_;
  std::atomic<bool> loaded_{false};

  std::string dataPrefix_;
  int width_ = 1601, height_ = 900;
  float sx_ = 1, sy_ = 1;
  bool focused_ = true;
  bool inputEnabled_ = false;
  bool flipped_ = false;
  bool closeRequested_ = false;
  std::string failure_;
  int ownEntries_ = 0;
  int ownType_ = 2;
  int ownMultiple_ = 1000;
  int minMultiple_ = 1, maxMultiple_ = 9900;
  int exchangeUser_ = 1, exchangeFish_ = 1, spare2_ = 1, spare3_ = 1;
  int areaBound_ = 0, spare9_ = 0;
  float bombWidth_ = 0, bombHeight_ = 0;
  bool autoFire_ = false;
  bool freeze_ = false;
  std::uint32_t deadline_ = 0;
  std::uint32_t latency_ = 1;
  std::uint32_t lastServerTick_ = 0;
  std::int64_t broughtIn_[6] = {};
  std::uint8_t permission_[6] = {};
  std::int64_t balance_ = 0;
  std::uint16_t bulletTag_ = 0xFFFF;
  std::vector<int> arrivals_;
  std::uint32_t lastTip_ = 0;
  std::string shownTip_;
  hgeSprite* tipSprite_ = nullptr;
  bool showChairTip_ = true;
  std::uint32_t chairTipStart_ = 0;
  std::unique_ptr<hgeAnimation> chairTip_;
  void UpdateChairTip(float dt, std::uint32_t now);
  void RenderChairTip(float sx, float sy, float H);
  void UpdateSystemCursor();
  void ApplyGroupCatch(const CatchGroup& group, int kind);
  OffSeasonBanner banner_;
  std::u16string stockText_;
  FishKindValues fishTable_[kFishKinds];
  BulletKindValues bulletTable_[kBulletKinds];
  std::vector<CMD_S_MatchEntry> matchList_;
  std::uint16_t matchRank_ = 0, matchRanked_ = 0;
  std::uint32_t matchStart_ = 0, matchEnd_ = 0;
  std::int64_t matchScore_ = 0;
  bool awardShown_ = false;
  CMD_S_MatchInfo award_{};
  std::uint32_t fireCounter_ = 0;
  std::uint16_t fireLevel_ = 2;
  std::uint32_t steps_ = 0;
  std::uint32_t lastShot_ = 0;
  std::uint32_t lastShotSound_ = 0;
  std::uint32_t lastTimeSync_ = 0;
  std::uint32_t leftRepeat_ = 0, rightRepeat_ = 0;
  float cursorScale_ = 1.0f;
  ScreenShake shake_{[this] { return hge_ && hge_->Rand_IntRange(0, 1) == 1; },
                     [this](float low, float high) { return hge_ ? hge_->Rand_FloatRange(low, high) : 0.0f; }};
  // Own resources.
  HudSprites hud_;
  hgeAnimation* buttons_[3] = {};
  int buttonFrame_[3] = {};
  hgeAnimation* levels_ = nullptr;
  hgeSprite* levelFrame_ = nullptr;
  hgeSprite* levelTip_ = nullptr;
  hgeSprite* levelPrompt_ = nullptr;
  hgeSprite* matchSprites_[8] = {};
  MP_Manager* particles_ = nullptr;
  std::unique_ptr<FishParticles> fishParticles_;
  std::map<std::string, SeatPoint> effectPositions_;
  MP_Emitter* cursorGlow_ = nullptr;
  MP_Emitter* cursorRing_ = nullptr;
  std::uint32_t ringRestart_ = 0;
};
