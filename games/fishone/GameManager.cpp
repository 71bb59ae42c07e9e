/*
 * Ties the engine, the network kernel and the game's layers together: fish, bullets, cannons,
 * locks, effects, shows and sounds. The constructor wires the layers to each other with callbacks
 * that capture this, so they must not be called once the manager is gone. Server messages enter
 * through the OnEvent methods and are dispatched by kMessages, while the Send methods carry the
 * player's actions back. Until OnLoaded sets the loaded flag, game messages and user entries leave
 * the layers alone. OnLoaded then seats the users already at the table.
 */
#include "GameManager.h"

#include "FishOneWindows.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "CEffectManager.h"
#include "CPathTable.h"
#include "KernelLog.h"
#include "PathGeometry.h"
#include "SceneFormations.h"
#include "clock.h"
#include "hgeAnimation.h"
#include "hgeResourceCache.h"
#include "hgeSprite.h"
#include "text.h"

// The paths the worker reads: the fixed table and, once built, the scene formations.
class GameManager::PathSources final : public IFishPathSource {
 public:
  const FishPath* TablePath(unsigned index) override { return CPathTable::GetInstance().GetPath(index); }
  const FishPath* FormationPath(int formation, int index) override { return formations.Path(formation, index); }
  bool FormationPause(int index, int& point, int& steps) override { return formations.Pause(index, point, steps); }
  void BuildLine(const float* x, const float* y, int count, FishPath& out, float spacing) override {
    BuildLinePath(x, y, count, out, spacing);
  }
  void BuildBezier(const float* x, const float* y, int count, FishPath& out, float spacing) override {
    BuildBezierPath(x, y, count, out, spacing);
  }

  SceneFormations formations;
};

// What the bullets ask of the game: fish to steer at and to hit, the hit report, sounds.
class GameManager::BulletWorld final : public IBulletWorld {
 public:
  explicit BulletWorld(GameManager& game) : game_(game) {}
  // Only a hittable, swimming fish with a hit point can be steered at. On false x and y are left
  // unchanged, so the caller must check the result before using them.
  bool GetLockPoint(std::uint32_t id, float& x, float& y) override {
    Fish* fish = game_.layers_.fish->FindFish(id);
    PathPoint p;
    if (fish == nullptr || !fish->IsHittable() || fish->GetState() != kFishSwimming ||
        !fish->GetHitPoint(p, game_.sx_, game_.sy_))
      return false;
    x = p.x;
    y = p.y;
    return true;
  }
  bool TouchesFish(const CBullet& bullet) override { return game_.layers_.fish->TestBulletCollision(bullet); }
  void ReportHit(const CBullet& bullet) override {
    const std::uint16_t own = game_.OwnChair();
    // Each client reports only the bullets of its own chair and those its chair was named to
    // report for. Without this the same hit would be sent by several clients. A chair above 5
    // means no own seat, so nothing is reported.
    if (own > 5 || (bullet.GetChair() != own && bullet.GetReportingChair() != own)) return;
    // Room for two ids, the same limit SendHitFish puts on a report.
    std::uint32_t ids[2] = {};
    int count = 0;
    game_.layers_.fish->CollectBulletHits(bullet, game_.kernel_.IsLookonMode(), ids, &count);
    if (count > 0)
      game_.SendHitFish(ids, count, bullet.GetChair(), bullet.GetBulletID(), static_cast<std::uint32_t>(bullet.GetKind()),
                        static_cast<std::uint32_t>(bullet.GetMultiple()));
  }
  void PlayEffect(int sound) override { game_.layers_.sounds->PlayEffect(sound); }
  std::uint16_t GetMeChairID() const override { return game_.OwnChair(); }
  bool IsViewFlipped() const override { return game_.flipped_; }
  void MirrorPoint(float& x, float& y) const override {
    SeatPoint p = game_.MirrorPoint(x, y);
    x = p.x;
    y = p.y;
  }
  float Width() const override { return static_cast<float>(game_.width_); }
  float Height() const override { return static_cast<float>(game_.height_); }

 private:
  GameManager& game_;
};

// Runs in the constructor and again on each SetWindowSize, because the context carries the window
// size by value. Attaching makes FishShows build its views anew, so running coins, chips and
// plates end with a resize.
void GameManager::AttachShows() {
  SeatShowContext context;
  context.cache = cache_.get();
  context.seatPoint = [this](std::uint16_t chair) { return layers_.cannons->GetSeatPoint(chair); };
  context.playEffect = [this](int effect) { layers_.sounds->PlayEffect(effect); };
  context.clock = [] { return static_cast<std::uint32_t>(GetTickCount()); };
  context.mirror = [this](float& x, float& y) {
    SeatPoint p = MirrorPoint(x, y);
    x = p.x;
    y = p.y;
  };
  // Without an engine the lower bound is returned, which makes the shows predictable.
  context.random = [this](float a, float b) { return hge_ ? hge_->Rand_FloatRange(a, b) : a; };
  context.width = static_cast<float>(width_);
  context.height = static_cast<float>(height_);
  layers_.shows->Attach(context);
}

namespace {
GameManager* g_instance = nullptr;
}

GameManager::GameManager(HGE* hge, FishLayers layers, ClientKernelPolicy policy)
    : hge_(hge),
      kernel_(std::move(policy)),
      cache_(std::make_unique<hgeResourceCache>()),
      scene_(hge),
      layers_(std::move(layers)),
      clock_([] { return GetTickCount(); }),
      paths_(std::make_unique<PathSources>()) {
  // The worker keeps using the paths and the clock handed to it here, so both must exist before it
  // and stay until it has stopped.
  worker_ = std::make_unique<FishPathWorker>(*paths_, clock_);
  // Compares the exact type: a plain CEffectHost is swapped for the real effect manager, while a
  // derived host passed in by the caller is kept.
  if (typeid(*layers_.effects) == typeid(CEffectHost)) {
    layers_.effects = std::make_unique<CEffectManager>(
        hge_, cache_.get(), layers_.fish.get(),
        [this](const CatchGroup& group, int kind) { ApplyGroupCatch(group, kind); },
        [this](float x, float y) {
          SeatPoint p = MirrorPoint(x, y);
          return PathPoint{p.x, p.y, 0};
        },
        [this] { return PathPoint{sx_, sy_, 0}; });
  }
  bulletWorld_ = std::make_unique<BulletWorld>(*this);
  layers_.bullets->Attach(bulletWorld_.get(), cache_.get());
  AttachShows();
  layers_.cannons->Attach(cache_.get(), [] { return static_cast<std::uint32_t>(GetTickCount()); });
  layers_.locks->Attach(
      layers_.cannons.get(), cache_.get(), [this](std::uint32_t id) { return layers_.fish->FindFish(id); },
      [this] { return OwnChair(); },
      [this](float& x, float& y) {
        SeatPoint p = MirrorPoint(x, y);
        x = p.x;
        y = p.y;
      });
  layers_.fish->AttachLocks(
      layers_.locks.get(), [this] { return OwnChair(); }, [this] { return kernel_.IsLookonMode(); },
      [] { return static_cast<std::uint32_t>(GetTickCount()); });
  AttachFishWorld();
  layers_.fish->SetAreaCatchSender([this](CMD_C_SpecialCatch& record) { return SendSpecialCatch(record); });
  layers_.fish->SetCoinSink([this](int kind, const PathPoint& p, std::uint16_t chair, std::int64_t score) {
    layers_.shows->AddCoins(kind, p, chair, score);
  });
  clock_.SetFrameMark(GetTickCount());
  // A scene switch silences the old scene's sounds before the new music starts; the other way
  // round, StopAll would cut the new music too.
  scene_.onSwitchStart = [this] {
    layers_.sounds->StopAll();
    layers_.sounds->PlaySceneMusic();
  };
  scene_.onSwitchEnd = [this] { layers_.effects->DropPending(); };
}

void GameManager::AttachFishWorld() {
  FishWorld& w = layers_.fish->World();
  w.animation = [this](const char* name) { return cache_->GetAnimation(name); };
  w.sprite = [this](const char* name) { return cache_->GetSprite(name); };
  // Replaced by SetParticles once the particle kit is there, which also updates this pointer.
  w.particles = fishParticles_.get();
  w.playEffect = [this](int index) { layers_.sounds->PlayEffect(index); };
  w.playFishSound = [this](int kind) { layers_.sounds->PlayFishSound(kind); };
  w.stunt = [this](const std::u16string& name, float x, float y) {
    // Checked on each call, since the fish world is wired up in the constructor and windows_ may
    // not be set yet.
    if (windows_) windows_->Stunts().Create(name, x, y);
  };
  w.spriteEffect = [this](hgeSprite* sprite, const float (&v)[11]) {
    // Only CEffectManager has sprite effects; with another effect host the request is dropped.
    if (auto* effects = dynamic_cast<CEffectManager*>(layers_.effects.get()))
      effects->AddSpriteEffect(sprite, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
  };
  w.screenShake = [this](int strength) { StartScreenShake(strength); };
  w.setEffectPosition = [this](const char* name, float x, float y) { SetEffectPosition(name, x, y); };
  w.flipped = [this] { return flipped_; };
  w.centerEffect = [this](std::uint16_t chair) { layers_.cannons->StartCenterEffect(chair); };
  w.showBingo = [this](std::uint16_t chair, int kind, std::int64_t score) {
    layers_.shows->ShowBingo(chair, kind, score);
  };
  w.payout = [this](std::uint16_t chair, std::int64_t score) {
    layers_.shows->AddJetton(chair, score);
    AddSeatScore(chair, score);
  };
  w.random = [] { return std::rand(); };
  layers_.fish->SetEngine(hge_);
  layers_.fish->SetCannonTypes([this](std::uint16_t chair) { return layers_.cannons->GetCannonType(chair); });
  layers_.fish->SetFreezeSink([this](bool freeze) { SetFishFreeze(freeze); });
  // The table is read on each call, so values that change in fishTable_ later are seen by the next
  // query. The kind is used directly as the index and must lie within the table.
  layers_.fish->SetKindValues([this](int kind) {
    const FishKindValues& v = fishTable_[kind];
    return CFishManager::KindValues{v.multiple, v.speed, v.hitWidth, v.hitHeight, v.fifth};
  });
}

// The fish world holds a plain pointer to the adaptor, so it is pointed at the new one as soon as
// the old one is destroyed. With a null kit the cursor's emitters are forgotten as well, and the
// adaptor answers every call with its no-manager result.
void GameManager::SetParticles(MP_Manager* particles) {
  particles_ = particles;
  if (particles == nullptr) cursorGlow_ = cursorRing_ = nullptr;
  fishParticles_ = std::make_unique<MPFishParticles>(particles);
  layers_.fish->World().particles = fishParticles_.get();
}

GameManager::~GameManager() {
  // The worker first: it reads the paths and the clock until it has stopped.
  worker_->Stop();
  // The fish outlive the emitter kit's adaptor here; the kit frees their copies itself.
  layers_.fish->World().particles = nullptr;
}

// Created on the first call. hgeCreate takes a reference to the engine, which DestroyInstance
// gives back.
GameManager* GameManager::GetInstance() {
  if (g_instance == nullptr) {
    ClientKernelPolicy policy;
    policy.logFile = GameLogFile("ferrow.log");  // the shell's log file too
    g_instance = new GameManager(hgeCreate(HGE_VERSION), FishLayers{}, policy);
  }
  return g_instance;
}

void GameManager::DestroyInstance() {
  GameManager* instance = g_instance;
  g_instance = nullptr;
  if (instance == nullptr) return;
  // The engine pointer is saved before the delete and released after it, so that the members can
  // still use the engine while they are destroyed.
  HGE* hge = instance->hge_;
  delete instance;
  if (hge) hge->System_Release();
}

bool GameManager::Initialize(const WCHAR* commandLine) {
  if (!kernel_.InitClientKernel(commandLine)) return false;
  kernel_.SetClientKernelSink(this);
  kernel_.SetGameAttribute(kFishOneKindID, 6, kFishOneClientVersion, kFishOneDisplayName);
  // A standalone run has no lobby to notify. Otherwise a start notice that is not taken ends the
  // game through Fail.
  if (!kernel_.IsStandalone() && !kernel_.SendClientStart()) {
    Fail("the lobby did not take the start notice");
    return false;
  }
  return true;
}

// The layout is drawn for 1601 by 900, so a window of 1280 by 720 gives scales of about 0.7995 and
// 0.8. The two axes scale separately. Every layer that keeps a scale or size must be told here.
void GameManager::SetWindowSize(int width, int height) {
  width_ = width;
  height_ = height;
  sx_ = static_cast<float>(width) / 1601.0f;
  sy_ = static_cast<float>(height) / 900.0f;
  layers_.cannons->SetScale(sx_, sy_);
  layers_.fish->SetScreen(static_cast<float>(width), static_cast<float>(height));
  layers_.locks->SetScale(sx_, sy_);
  AttachShows();
}

// Lays the paths out for the size held at this moment, so the window size has to be set before.
void GameManager::BuildFormations() {
  paths_->formations.Build(static_cast<float>(width_), static_cast<float>(height_));
}

// Keeps the first reason, as later failures are often only its consequences, but logs each one.
// The game is not ended here; closeRequested_ only asks for it.
void GameManager::Fail(const std::string& reason) {
  if (failure_.empty()) failure_ = reason;
  WriteKernelLog("game ends: %s", reason.c_str());
  closeRequested_ = true;
}

// Turns the point by half a turn about the screen's centre: on 1601 by 900, (100, 200) becomes
// (1501, 700). Applying it twice gives the first point back. The engine's own screen size is
// preferred over the stored one.
SeatPoint GameManager::MirrorPoint(float x, float y) const {
  float W = hge_ ? static_cast<float>(hge_->State_GetValue(HGE_SCREENWIDTH)) : static_cast<float>(width_);
  float H = hge_ ? static_cast<float>(hge_->State_GetValue(HGE_SCREENHEIGHT)) : static_cast<float>(height_);
  return {W - x, H - y};
}

// Finishes loading; a second call returns true without doing anything. In match mode a missing
// sprite fails before the loaded flag is set, so the layers stay closed to messages.
bool GameManager::OnLoaded() {
  if (IsLoaded()) return true;
  if (IsMatchMode()) {
    for (hgeSprite* sprite : matchSprites_) {
      if (sprite == nullptr) {
        Fail("a match sprite is missing from the resource script");
        return false;
      }
    }
  }
  // The release order makes all that loading wrote visible to a thread that reads the flag with
  // acquire. From here on OnEventUserEnter seats new users itself.
  loaded_.store(true, std::memory_order_release);
  // Users who came while loading: their seats now.
  for (WORD chair = 0; chair < 6; ++chair)
    if (IGameUserItem* item = kernel_.GetTableUserItem(chair)) EnterSeat(item);
  if (!kernel_.IsStandalone() && !kernel_.SendGameOption()) {
    Fail("the game option did not reach the lobby");
    return false;
  }
  layers_.sounds->PlayNormalMusic();
  return true;
}

// ---- dispatch ----

const GameManager::MessageEntry GameManager::kMessages[] = {
    {SUB_S_GAME_CONFIG, &GameManager::OnSubGameConfig},
    {SUB_S_FISH_TRACE, &GameManager::OnSubFishTrace},
    {SUB_S_USER_FIRE, &GameManager::OnSubUserFire},
    {SUB_S_SCORE_UPDATE, &GameManager::OnSubScoreUpdate},
    {SUB_S_CANNON_UPDATE, &GameManager::OnSubCannonUpdate},
    {SUB_S_FREEZE_END, &GameManager::OnSubFreezeEnd},
    {SUB_S_SPECIAL_CATCH, &GameManager::OnSubSpecialCatch},
    {SUB_S_CATCH_GROUP, &GameManager::OnSubCatchGroup},
    {SUB_S_FISH_MULTIPLE, &GameManager::OnSubFishMultiple},
    {SUB_S_SCENE_SWITCH, &GameManager::OnSubSceneSwitch},
    {SUB_S_STOCK_INFO, &GameManager::OnSubStockInfo},
    {SUB_S_CATCH_FISH, &GameManager::OnSubCatchFish},
    {SUB_S_SCENE_SWITCH_END, &GameManager::OnSubSceneSwitchEnd},
    {SUB_S_FISH_CIRCLE, &GameManager::OnSubFishCircle},
    {SUB_S_TIME_SYNC, &GameManager::OnSubTimeSync},
    {SUB_S_SEAT_OPTION, &GameManager::OnSubSeatOption},
    {SUB_S_INNER_FISH, &GameManager::OnSubInnerFish},
    {SUB_S_FISH_TRACE_TIMED, &GameManager::OnSubFishTraceTimed},
    {SUB_S_LOTTERY, &GameManager::OnSubLottery},
    {SUB_S_SCORE_SYNC, &GameManager::OnSubScoreSync},
    {SUB_S_RESERVED_403, &GameManager::OnSubReserved},
    {SUB_S_RESERVED_404, &GameManager::OnSubReserved},
    {SUB_S_TIMERS, &GameManager::OnSubTimers},
    {SUB_S_MATCH_LIST, &GameManager::OnSubMatchList},
    {SUB_S_MATCH_STATE, &GameManager::OnSubMatchState},
};

// The result tells the kernel whether the message was accepted. Match information is taken even
// while loading, because it is tested before the loaded check. An unknown command, or one whose
// size is not allowed, gives false, except that the lottery command always counts as accepted once
// loading is done.
bool GameManager::OnEventGameMessage(WORD main, WORD sub, void* data, WORD size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  if (main == MDM_GF_FRAME && sub == SUB_S_MATCH_INFO) return OnSubMatchInfo(bytes, size);
  if (main != MDM_GF_FISH) return false;
  // A game message that arrives while loading is dropped but reported as accepted, so that it does
  // not look like an error.
  if (!IsLoaded()) return true;
  for (const MessageEntry& entry : kMessages) {
    if (entry.sub != sub) continue;
    if (!FishMessageSizeAllowed(sub, size)) return sub == SUB_S_LOTTERY;
    bool ok = (this->*entry.handler)(bytes, size);
    return sub == SUB_S_LOTTERY ? true : ok;
  }
  return false;
}

// Takes over the table's state on joining. The status must be 0 or 100, the size must match the
// record exactly and its tag must be 30; everything is checked before the first layer is touched,
// so a rejected message changes nothing.
bool GameManager::OnEventSceneMessage(BYTE gameStatus, bool, void* data, WORD size) {
  if ((gameStatus != 0 && gameStatus != 100) || size != sizeof(GameSceneRecord) || data == nullptr) return false;
  GameSceneRecord scene;
  // Copied out because the received buffer need not be aligned for the record.
  std::memcpy(&scene, data, sizeof(scene));
  if (scene.tag != 30) return false;
  for (WORD chair = 0; chair < 6; ++chair) {
    layers_.cannons->AddSeatScore(chair, scene.seatScore[chair]);
    broughtIn_[chair] = scene.broughtIn[chair];
  }
  inputEnabled_ = true;
  lastShot_ = 0;
  // Without an own user item the balance stays as it was.
  if (IGameUserItem* me = kernel_.GetMeUserItem()) balance_ = me->GetUserScore();
  bulletTag_ = scene.bulletTag;
  layers_.bullets->SetOwnChair(OwnChair());
  layers_.cannons->SetOwnChair(OwnChair());
  scene_.SetSceneNumber(scene.sceneNumber);
  scene_.SetBackground(scene.background);
  layers_.bullets->SetBulletLimit(scene.bulletLimit);
  for (WORD chair = 0; chair < 6; ++chair) layers_.cannons->SetSeatOption(chair, scene.seatOption[chair] != 0);
  // Sent last, as SendScoreSync needs the own chair and refuses without one.
  if (IsMatchMode()) SendScoreSync(true);
  return true;
}

// ---- users ----

void GameManager::EnterSeat(IGameUserItem* item) {
  const WORD chair = item->GetChairID();
  if (item == kernel_.GetMeUserItem()) {
    // The own cannon of chair 0 or 1 sits on the far side, so the view is turned by half a turn to
    // bring it near.
    if (chair == 0 || chair == 1) flipped_ = true;
    // The first entry finds a fresh table; each later one starts it again. This must come before
    // the seat is set up below, because ResetTable clears the permissions and switches off all six
    // seats.
    if (ownEntries_ > 0) ResetTable();
    ++ownEntries_;
  }
  if (chair < 6) {
    layers_.cannons->SetSeatActive(chair, true);
    permission_[chair] = item->GetUserAttribB();
  }
  // Comes after the permission has been stored, since SendSeatOption reads it and refuses when it
  // is 0.
  if (item == kernel_.GetMeUserItem()) SendSeatOption(chair < 6 && permission_[chair] != 0);
}

void GameManager::ResetTable() {
  // The table starts again for the own user: no pause, the loop keeps serving the link.
  inputEnabled_ = true;
  SetFishFreeze(false);
  // Path work still waiting belongs to the old table's fish, so it is dropped along with them.
  worker_->DropPending();
  layers_.fish->Clear();
  layers_.bullets->Clear();
  layers_.bullets->SetOwnChair(OwnChair());
  layers_.cannons->SetOwnChair(OwnChair());
  awardShown_ = false;
  layers_.shows->Clear();
  layers_.effects->DropPending();
  arrivals_.clear();
  tipSprite_ = nullptr;
  shownTip_.clear();
  showChairTip_ = true;
  chairTipStart_ = 0;
  chairTip_.reset();
  deadline_ = 0;
  ownType_ = 0;
  for (WORD chair = 0; chair < 6; ++chair) {
    permission_[chair] = 0;
    broughtIn_[chair] = 0;
    layers_.shows->ClearSeat(chair);
    layers_.cannons->ClearSeatScore(chair);
    layers_.cannons->SetCannonMultiple(chair, minMultiple_);
    layers_.locks->ClearLock(chair);
    layers_.cannons->SetSeatActive(chair, false);
    layers_.cannons->SetSeatOption(chair, false);
  }
  if (!kernel_.IsStandalone() && !kernel_.SendGameOption()) Fail("the game option did not reach the lobby");
}

void GameManager::OnEventUserEnter(IGameUserItem* item, bool lookon) {
  // Before loading has finished the layers belong to the loading thread; the seats are
  // set up from the table once it is done.
  if (lookon || item == nullptr || !IsLoaded()) return;
  EnterSeat(item);
}

// Undoes what EnterSeat set up and clears the seat's score, chips and lock, so the next user in
// this chair does not inherit them.
void GameManager::OnEventUserLeave(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr || !IsLoaded()) return;
  const WORD chair = item->GetChairID();
  if (chair >= 6) return;
  layers_.cannons->ClearSeatScore(chair);
  layers_.cannons->SetSeatActive(chair, false);
  layers_.cannons->SetSeatOption(chair, false);
  broughtIn_[chair] = 0;
  permission_[chair] = 0;
  layers_.shows->ClearSeat(chair);
  layers_.cannons->SetCannonMultiple(chair, minMultiple_);
  layers_.locks->ClearLock(chair);
}

// Answers a change of the own user's score with a sync request of kind 2, where SendScoreSync uses
// 0 and 1. Changes of other users, and those seen while looking on or standalone, are ignored.
void GameManager::OnEventUserScore(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr || kernel_.IsLookonMode() || kernel_.IsStandalone()) return;
  if (item != kernel_.GetMeUserItem() || OwnChair() >= 6) return;
  WriteKernelLog("score %lld, seat score %lld", static_cast<long long>(item->GetUserScore()),
                 static_cast<long long>(layers_.cannons->GetSeatScore(OwnChair())));
  CMD_C_ScoreSync sync{1, 2};
  SendGameMessage(SUB_C_SCORE_SYNC, &sync, sizeof(sync));
}

void GameManager::OnSystemMessage(const WCHAR* text, WORD, WORD type) {
  std::string line = win32::Utf16ToUtf8(text ? text : u"");
  WriteKernelLog("system message %u: %s", type, line.c_str());
  if (windows_ && text) windows_->Notices().AddNotice(text);
}

// ---- commands to the server ----

bool GameManager::SendGameMessage(WORD sub, const void* data, WORD size) {
  // Someone looking on must not act for the seat being watched, so nothing is sent and the result
  // is false.
  if (kernel_.IsLookonMode()) return false;
  return kernel_.SendSocketData(MDM_GF_FISH, sub, data, size);
}

bool GameManager::SendEmptyGameMessage(WORD sub) {
  if (kernel_.IsLookonMode()) return false;
  return kernel_.SendSocketData(MDM_GF_FISH, sub);
}

bool GameManager::SendFire(int cannonType, float angle, int multiple, std::uint32_t lockFishID) {
  CMD_C_Fire fire{};
  fire.cannonType = cannonType;
  fire.angle = angle;
  fire.multiple = multiple;
  fire.lockFishID = lockFishID;
  // Counts up before sending, so the number advances even when the send fails.
  fire.fireCounter = ++fireCounter_;
  return SendGameMessage(SUB_C_FIRE, &fire, sizeof(fire));
}

bool GameManager::SendHitFish(const std::uint32_t* ids, int count, std::uint16_t chair, std::uint32_t bulletID,
                              std::uint32_t bulletKind, std::uint32_t multiple) {
  CMD_C_HitFish hit{};
  hit.chair = chair;
  hit.bulletKind = bulletKind;
  hit.bulletID = bulletID;
  hit.multiple = multiple;
  // Clamped to the two ids the record can hold: -1 becomes 0 and 5 becomes 2. The record is sent
  // at its full size whatever the count.
  hit.count = static_cast<DWORD>(count < 0 ? 0 : count > 2 ? 2 : count);
  for (DWORD i = 0; ids && i < hit.count; ++i) hit.ids[i] = ids[i];
  return SendGameMessage(SUB_C_HIT_FISH, &hit, sizeof(hit));
}

// Changes the caller's record: the count is capped and the level filled in, with all bits set for
// a chair that is not the own one. Only the used ids are sent, so three of them make 14 + 4 * 3 =
// 26 bytes.
bool GameManager::SendSpecialCatch(CMD_C_SpecialCatch& record) {
  if (record.count > static_cast<DWORD>(kMaxCatchIds)) record.count = kMaxCatchIds;
  record.level = IsOwnChair(record.chair) ? fireLevel_ : 0xFFFFFFFFu;
  return SendGameMessage(SUB_C_SPECIAL_CATCH, &record, static_cast<WORD>(14 + 4 * record.count));
}

// The cannon and the sound change at once without waiting for the server. True therefore says that
// the chair has the permission, not that the message was delivered.
bool GameManager::SendSeatOption(std::uint8_t flag) {
  std::uint16_t chair = OwnChair();
  if (chair >= 6 || permission_[chair] == 0) return false;
  CMD_C_SeatOption option{1, flag};
  SendGameMessage(SUB_C_SEAT_OPTION, &option, sizeof(option));
  layers_.cannons->SetSeatOption(chair, flag != 0);
  layers_.sounds->PlayEffect(0);
  return true;
}

bool GameManager::SendScoreSync(bool bringIn) {
  if (kernel_.IsLookonMode() || kernel_.IsStandalone() || OwnChair() >= 6) return false;
  CMD_C_ScoreSync sync{1, static_cast<BYTE>(bringIn ? 1 : 0)};
  return SendGameMessage(SUB_C_SCORE_SYNC, &sync, sizeof(sync));
}

void GameManager::StartScreenShake(int strength) { shake_.Start(strength); }

void GameManager::AddLotteryScore(std::uint8_t, std::int64_t amount) {
  std::uint16_t chair = OwnChair();
  if (chair >= 6) return;
  // Both totals grow by the same amount, so a lottery prize does not alter the difference between
  // them.
  broughtIn_[chair] += amount;
  layers_.cannons->AddSeatScore(chair, amount);
}

bool GameManager::CanFire(std::uint16_t chair) {
  if (!layers_.fish->HasVisibleFish() || awardShown_ || !layers_.cannons->IsSeatActive(chair)) return false;
  if (IsMatchMode()) {
    std::uint32_t now = GetTickCount();
    // Firing stops in the last second of a match: with the end at 60000, a shot at 59000 is
    // allowed and one at 59001 is not.
    if (matchEnd_ < now + 1000 || now < matchStart_) return false;
  }
  return true;
}

// The lower limit belongs to the higher band: 99 gives 0, 100 gives 1, 1000 gives 2 and 5000 gives
// 3.
int GameManager::Band(int m) {
  if (m < 100) return 0;
  if (m < 1000) return 1;
  if (m < 5000) return 2;
  return 3;
}

// Raises the multiple by a step that grows with its size: 9 goes to 10, 90 to 100, 900 to 1000 and
// 1000 to 2000. At hi it wraps round to lo. From 10000 on the step depends on hi: with hi 50000 it
// goes from 10000 to 20000, with hi 500000 from 10000 to 110000.
int GameManager::MultipleUp(int m, int lo, int hi) {
  if (m == hi)
    m = lo;
  else if (m < 10)
    m += 1;
  else if (m < 100)
    m += 10;
  else if (m < 1000)
    m += 100;
  else if (m == 1000)
    m = 2000;
  else if (m >= 2000 && m < 10000)
    m += 1000;
  else if (hi == 50000 || hi == 100000)
    m += 10000;
  else if (hi >= 100000)
    m += 100000;
  // With hi above 10000, a value of 4900 steps to 5900 and is moved on to 10000.
  if (hi > 10000 && m == 5900) m = 10000;
  // A step may overshoot: with hi 9500, 9000 becomes 10000 and is cut back to 9500.
  if (m > hi) m = hi;
  return m;
}

// Goes the other way and wraps from lo to hi. The limits are inclusive here, unlike in MultipleUp,
// so that a round value takes the smaller step: 100 goes to 90 rather than 0, and 1000 to 900.
int GameManager::MultipleDown(int m, int lo, int hi) {
  if (m == lo)
    m = hi;
  else if (m <= 10)
    m -= 1;
  else if (m <= 100)
    m -= 10;
  else if (m <= 1000)
    m -= 100;
  else if (m == 2000)
    m = 1000;
  else if (m <= 10000)
    m -= 1000;
  else if (hi == 50000 || hi == 100000)
    m -= 10000;
  else if (hi >= 100000)
    m -= 100000;
  // With lo 5000 the values between are skipped: 10000 steps to 9000 and lands on 5000.
  if (lo == 5000 && m == 9000) m = 5000;
  // Catches a step that is too large: with lo 10000 and hi 500000, 100000 drops to 0 and is raised
  // to 10000.
  if (m < lo) m = lo;
  return m;
}
