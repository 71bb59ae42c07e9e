/*
 * Ties the table together: the constructor wires fish, bullets, catches, coins, shows and commands
 * to each other through callbacks, the kernel reports users and messages to the OnEvent methods,
 * and OnFrame moves everything on by one step. Initialize starts the kernel, and OnLoaded opens
 * the table once the resources are there; until then OnFrame only counts steps. The per-chair
 * state in seats_ is shared by nearly all of it, and most methods index it unchecked, so a chair
 * is tested with ValidChair where it comes in.
 */
#include "GameManager.h"

#include <cmath>
#include <utility>

#include "CHitBox.h"
#include "KernelLog.h"
#include "PathGeometry.h"
#include "crand.h"
#include "clock.h"
#include "text.h"

namespace {

ClientKernelPolicy DunmerePolicy() {
  ClientKernelPolicy policy;
  policy.logFile = GameLogFile("Dunmere.log");  // the shell's log file too
  policy.cipheredPackets = false;
  policy.refusalCloses = true;
  policy.logEveryPacket = false;
  policy.takesFrameMessage = TakesListedFrameMessage;
  return policy;
}

constexpr DWORD kTimeSyncMs = 1000;

}  // namespace

GameManager::GameManager(float sx, float sy)
    : kernel_(DunmerePolicy()),
      bullets_(fish_, sx, sy,
               [this](const DWORD* ids, DWORD n, WORD chair, DWORD bullet, DWORD kind, DWORD multiple) {
                 // The listener hears of every hit fish before the report goes out, and also when
                 // the report is held back because the user looks on.
                 if (hitListener_)
                   for (DWORD i = 0; i < n; ++i) hitListener_(ids[i]);
                 commands_.SendHitFish(ids, n, chair, bullet, kind, multiple);
               }),
      catches_(fish_, sx, sy,
               [this](int chair, std::int64_t score) {
                 if (ValidChair(chair)) seats_[chair].score += score;
               }),
      coins_([](float low, float high) { return low + (high - low) * static_cast<float>(win32::Random()) / 32768.0f; }),
      shows_(fish_, cannons_, sx, sy, [this] { return static_cast<std::uint32_t>(now_); },
             [this] { return LookingOn() ? 0xFFFF : static_cast<int>(OwnChair()); }),
      bingo_(FishTwoSeatSides(), [this](std::uint16_t chair) { return cannons_.GetSeatPoint(chair); },
             [this](int index) { sounds_.Effect(index); }),
      sx_(sx),
      sy_(sy),
      clock_([] { return GetTickCount(); }),
      shake_([] { return win32::Random() % 2 == 1; },
             [](float low, float high) { return low + (high - low) * static_cast<float>(win32::Random()) / 32767.0f; }) {
  cannons_.SetScale(sx, sy);
  fish_.SetScale(sx, sy);
  fish_.SetLockTest([this](const TableFish& fish) { return IsCandidate(fish); });
  bullets_.SetEffectSink([this](int index) { sounds_.Effect(index); });
  // A half turn about the screen's centre for the flipped view: at scale 1 the point (100, 80)
  // becomes (1501, 820).
  bingo_.SetMirror([sx, sy](float& x, float& y) {
    x = 1601.0f * sx - x;
    y = 900.0f * sy - y;
  });
  catches_.SetBingo(&bingo_);
  catches_.SetFishCaught([this](int chair, std::uint32_t id, std::int64_t score) {
    if (ValidChair(chair)) CatchOne(static_cast<WORD>(chair), id, score);
  });
  catches_.SetJettons(&shows_.Jettons());
  catches_.SetDeathEffects([this](std::uint32_t id) { StartDeathEffects(id); });
  coins_.SetBurstKinds(CoinBurstKind);
  coins_.SetScreenWidth(1601.0f * sx);
  coins_.SetMirror([sx, sy](float& x, float& y) {
    x = 1601.0f * sx - x;
    y = 900.0f * sy - y;
  });
  commands_.SetSender(
      [this](WORD sub, const void* data, WORD size) { return kernel_.SendSocketData(MDM_GF_FISH, sub, data, size); },
      [this] { return kernel_.IsLookonMode(); });
}

bool GameManager::Initialize(const WCHAR* commandLine) {
  if (!kernel_.InitClientKernel(commandLine)) return false;
  // The sink is set before the client start goes out, so whatever the start brings finds its
  // receiver.
  kernel_.SetClientKernelSink(this);
  kernel_.SetGameAttribute(FISHTWO_KIND_ID, kFishTwoChairs, 0x060B0000, u"Dunmere");
  if (!kernel_.IsStandalone()) kernel_.SendClientStart();
  return true;
}

// A fish with no position on its path yields no coins. The chair must be valid, as it indexes the
// layout directly.
void GameManager::AddCoins(const TableFish& fish, WORD chair, LONGLONG score) {
  PathPoint at;
  if (!fish.GetPathPosition(at)) return;
  const SeatPoint seat = SeatLayout()[chair].seat;
  coins_.AddCoins(fish.GetKind(), at, {seat.x * sx_, seat.y * sy_}, chair, score);
}

GameManager::~GameManager() {
  // The worker is stopped before the members are destroyed, so it does not run while the table is
  // taken apart. It is null when no worker was made.
  if (worker_) worker_->Stop();
}

bool GameManager::LoadPathTable(HGE* hge, const std::string& dataPrefix, const std::string& password) {
  return paths_.LoadTable(hge, dataPrefix, password, sx_, sy_);
}

void GameManager::OnLoaded() {
  BuildFormations();
  // A failed start is only logged and the game goes on; without a worker QueuePaths drops its
  // requests.
  if (!StartPathWorker()) WriteKernelLog("the path worker did not start");
  loaded_ = true;
  if (heldScene_) {
    // The exchange empties heldScene_ before the handler runs, so the held scene is delivered
    // once, and loaded_ is already true by then.
    auto [status, scene] = *std::exchange(heldScene_, std::nullopt);
    OnEventSceneMessage(status, false, &scene, sizeof scene);
  }
  sounds_.NextMusic();
  kernel_.SendGameOption();
}

// A negative speed means the kind's configured speed; zero is taken as given. The kind must be
// valid, as it indexes kinds_ unchecked.
FishRoster::FishPtr GameManager::MakeFish(DWORD id, int kind, DWORD dish, float speed) {
  const KindValues& values = kinds_[kind];
  return fish_.Add(id, kind, values.value0, speed < 0 ? values.speed : speed, dish, values.value2, values.value3);
}

void GameManager::QueuePaths(std::vector<FishPathRequest>&& requests) {
  if (worker_ && !requests.empty()) worker_->Queue(std::move(requests));
}

// Whether a fish can be locked or fired at: hittable, with a hit point inside the play area. The
// order matters, since GetHitPoint fills the point that the area test reads.
bool GameManager::IsCandidate(const TableFish& fish) const {
  PathPoint p;
  return fish.IsHittable() && fish.GetHitPoint(p, sx_, sy_) && IsInPlayArea(p.x, p.y, 1601.0f * sx_, 900.0f * sy_);
}

void GameManager::CloseGameWindow() {
  if (!closeRequested_) WriteKernelLog("the game window closes");
  closeRequested_ = true;
}

// Returns true when the game should be left for idleness. Fish move before the locks and bullets
// are stepped, so those work with this step's positions.
bool GameManager::OnFrame(DWORD nowMs, float dt, const FrameInput& input) {
  now_ = nowMs;
  ++frame_;
  if (!loaded_) return false;
  StepKeys(input);
  // The pulse falls back to 1 on every step unless StepOwnSeat, ready to fire, puts a new one in
  // its place.
  const float pulse = std::exchange(cursorPulse_, 1.0f);
  tips_.Step(now_);
  if (ValidChair(OwnChair()) && sceneReady_ && !LookingOn()) StepOwnSeat(input, pulse);
  shake_.Update(dt);
  fish_.Update(dt, frozen_);
  KeepLocks();
  bullets_.Manager().Update(dt, sceneSwitching_);
  StepLocks();
  catches_.Effects().Update(dt);
  coins_.Update(dt);
  UpdateMatchScore();
  shows_.Update(dt);
  if (LookingOn() || MatchRoom()) return false;
  // 2122 steps reach the limit (2122 * 33 = 70026). Until a shot is recorded LastShot is 0, so the
  // steps spent loading count too.
  if (!IdleLeaves(frame_ - pacer_.LastShot())) return false;
  WriteKernelLog("no shot for 70 s: the game is left");
  return true;
}

bool GameManager::CanFire(WORD chair) const {
  if (!ValidChair(chair) || !seats_[chair].active || matchPanel_.IsOpen()) return false;
  // The bullet limit binds only the own chair. The cast is needed because Manager() is not const.
  if (chair == OwnChair() && !const_cast<TableBullets&>(bullets_).Manager().CanFire()) return false;
  // In a match room firing stops in the last second: with the end at 60000, a shot at 59000 passes
  // and one at 59001 does not. A start of 0 sets no lower bound.
  if (MatchRoom() && (matchEnd_ < now_ + 1000 || (matchStart_ != 0 && now_ < matchStart_))) return false;
  for (const auto& fish : fish_.All())
    if (IsCandidate(*fish)) return true;
  return false;
}

// Runs the own seat for one step: keys, time sync, aim, then the shot. The caller has checked that
// the chair is valid, the scene ready and the user not looking on. The early returns near the end
// skip only the firing; the cannon has turned by then.
void GameManager::StepOwnSeat(const FrameInput& input, float pulse) {
  const WORD chair = OwnChair();
  SeatState& seat = seats_[chair];
  if (input.f7Pressed) autoFire_ = !autoFire_;
  if (ownCannonType_ < 4 && (input.upPressed || input.downPressed)) {
    ownMultiple_ = input.upPressed ? MultipleUp(ownMultiple_, minMultiple_, maxMultiple_)
                                   : MultipleDown(ownMultiple_, minMultiple_, maxMultiple_);
    // The level picks the cannon within its group of four: going from 900 up to 1000 changes type
    // 1 to type 2.
    ownCannonType_ = (ownCannonType_ / 4) * 4 + CannonLevelOfMultiple(ownMultiple_);
    seat.cannonType = ownCannonType_;
    seat.multiple = ownMultiple_;
    sounds_.Effect(kEffectCannonSwitch);
  }
  // Left comes first: in a step where it counts, the right key is not looked at.
  if (leftRepeat_.Step(input.leftPressed, input.leftHeld, now_))
    commands_.SendScoreSync(0);
  else if (rightRepeat_.Step(input.rightPressed, input.rightHeld, now_) || input.f6Pressed)
    commands_.SendScoreSync(1);
  if (!synced_ || now_ - lastSync_ >= kTimeSyncMs) {
    // The time is noted only after a successful send, so a failed sync is tried again on the next
    // step.
    if (commands_.SendTimeSync(now_, lastServerTime_, latency_)) {
      lastSync_ = now_;
      synced_ = true;
    }
  }
  // Aim at the locked fish, else at the mouse (seen from the other side when flipped).
  float aimX = input.mouseX, aimY = input.mouseY;
  if (flipped_) {
    aimX = 1601.0f * sx_ - aimX;
    aimY = 900.0f * sy_ - aimY;
  }
  PathPoint locked;
  // A lock whose fish has gone finds nothing, and the aim stays with the mouse.
  const TableFish* lock = fish_.Find(seat.lockID);
  if (lock != nullptr && lock->GetHitPoint(locked, sx_, sy_)) {
    aimX = locked.x;
    aimY = locked.y;
  }
  const SeatPoint pivot = SeatLayout()[chair].pivot;
  const float angle = GetLineAngle(aimX, aimY, pivot.x * sx_, pivot.y * sy_);
  cannons_.SetCannonAngle(chair, angle);
  // The mouse fires only with the aim within the play field's band; Space anywhere.
  const bool trigger = (input.fireHeld && aimY > 38 * sy_ && aimY < 862 * sy_) || input.spaceHeld || autoFire_;
  if (!trigger || !CanFire(chair) || (offSeasonEnd_ != 0 && now_ < offSeasonEnd_)) return;
  // A multiple outside the configured range goes back to the minimum, with the lowest cannon of
  // its group: type 6 becomes 4.
  if (ownMultiple_ < minMultiple_ || ownMultiple_ > maxMultiple_) {
    ownMultiple_ = minMultiple_;
    ownCannonType_ = (ownCannonType_ / 4) * 4;
  }
  if (seat.score < ownMultiple_ || helpShown_ || soundSettingShown_) return;
  cursorPulse_ = NextCursorPulse(pulse);
  // The sound keeps its own pace, at least 8 steps apart, and comes before the pacer's test, so it
  // does not mark single shots.
  if (frame_ - lastFireSound_ > 7) {
    sounds_.Fire(ownCannonType_);
    lastFireSound_ = frame_;
  }
  if (!pacer_.Due(frame_)) return;
  const DWORD lockID = lock ? seat.lockID : 0;
  const DWORD shot =
      commands_.SendFire(static_cast<DWORD>(ownCannonType_), angle, static_cast<DWORD>(ownMultiple_), lockID);
  // With nothing sent there is no bullet and the pacer stays put, so the next step tries again.
  if (shot == 0) return;
  pacer_.Fired(frame_);
  const int kind = ownCannonType_ & 7;
  cannons_.SetCannonTypeRecoil(chair, kind);
  const SeatPoint muzzle = cannons_.GetMuzzlePoint(chair);
  // The bullet's id is the shot number just sent, so hit reports name the shot the server knows.
  bullets_.Manager().AddBullet(muzzle.x, muzzle.y, angle, kind, shot, ownMultiple_, chair, bulletSpeed_[kind],
                               netRadius_[kind], sceneBulletValue_, lockID);
}

void GameManager::OnEventUserEnter(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr) return;
  const WORD chair = item->GetChairID();
  if (item == kernel_.GetMeUserItem()) {
    flipped_ = FlippedForChair(chair);
    // Entering again (a reconnect): the table starts afresh. The server's records
    // follow the game option; nothing waits here.
    if (ownEnterCount_ > 0) ResetForReentry();
    ++ownEnterCount_;
    bullets_.SetOwnChair(chair);
    bullets_.SetFlipped(flipped_);
    ownDisplayedScore_ = item->GetUserScore();
  }
  if (!ValidChair(chair)) return;
  WriteKernelLog("chair %u taken%s", unsigned(chair), item == kernel_.GetMeUserItem() ? " by the own user" : "");
  seats_[chair].active = true;
  seats_[chair].member = item->GetUserAttribB() != 0;
  if (item == kernel_.GetMeUserItem()) SendSeatOption(seats_[chair].member);
}

// Empties the table but keeps what was loaded: paths and formations stay. Waiting path requests
// are dropped along with the fish they were for. The game option goes last, so the records that
// follow it meet a cleared table.
void GameManager::ResetForReentry() {
  sceneReady_ = true;
  frozen_ = false;
  if (worker_) worker_->DropPending();
  fish_.Clear();
  bullets_.Manager().Clear();
  catches_.Effects().Reset();
  coins_.Clear();
  matchPanel_.ShowMatchInfo(nullptr);
  tips_.Clear();
  offSeasonEnd_ = 0;
  chairTip_ = {};
  ownCannonType_ = 0;
  for (int chair = 0; chair < kFishTwoChairs; ++chair) FreeSeat(chair);
  kernel_.SendGameOption();
}

void GameManager::FreeSeat(int chair) {
  seats_[chair] = SeatState{};
  // A fresh SeatState does not know the configured minimum, so it is set here. The chair must be
  // valid.
  seats_[chair].multiple = minMultiple_;
  shows_.ClearSeat(chair);
}

bool GameManager::SendSeatOption(bool value) {
  const WORD chair = OwnChair();
  if (!ValidChair(chair) || !seats_[chair].member) return false;
  if (!commands_.SendSeatOption(value ? 1 : 0)) return false;
  // The look changes only once the command is out; a seat that is not a member's is refused before
  // anything is sent.
  seats_[chair].memberLook = value;
  sounds_.Effect(kEffectCannonSwitch);
  return true;
}

void GameManager::OnEventUserLeave(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr) return;
  const WORD chair = item->GetChairID();
  if (ValidChair(chair)) FreeSeat(chair);
}

void GameManager::OnEventUserScore(IGameUserItem* item, bool lookon) {
  // Only the own user's score change asks for a sync, and not when the kernel runs standalone.
  if (lookon || item == nullptr || item != kernel_.GetMeUserItem() || kernel_.IsStandalone()) return;
  if (!ValidChair(OwnChair())) return;
  commands_.SendScoreSync(2);
}

void GameManager::OnEventUserStatus(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr) return;
  const WORD chair = item->GetChairID();
  if (ValidChair(chair)) seats_[chair].active = true;
}

void GameManager::OnSystemMessage(const WCHAR* text, WORD length, WORD type) {
  std::u16string message(text ? text : u"", text ? length : 0);
  // Cuts at the first zero character, since the length may count the terminator: two letters and a
  // zero with length 3 become two letters. Null text gives an empty message, which is still shown.
  message.resize(std::char_traits<char16_t>::length(message.c_str()));
  std::string line = win32::Utf16ToUtf8(message.c_str());
  WriteKernelLog("system message %u: %s", type, line.c_str());
  shows_.Notices().AddMessage(message);
}
