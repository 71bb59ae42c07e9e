#include "GameManager.h"

#include "CHitBox.h"
#include "KernelLog.h"
#include "clock.h"
#include "text.h"

namespace {

ClientKernelPolicy DunmerePolicy() {
  ClientKernelPolicy policy;
  policy.logFile = ".//Dunmere.log";
  policy.cipheredPackets = false;
  policy.refusalCloses = true;
  policy.logEveryPacket = false;
  return policy;
}

constexpr DWORD kTimeSyncMs = 1000;

}  // namespace

GameManager::GameManager(float sx, float sy)
    : kernel_(DunmerePolicy()), sx_(sx), sy_(sy), clock_([] { return GetTickCount(); }) {
  commands_.SetSender(
      [this](WORD sub, const void* data, WORD size) { return kernel_.SendSocketData(MDM_GF_FISH, sub, data, size); },
      [this] { return kernel_.IsLookonMode(); });
}

bool GameManager::Initialize(const WCHAR* commandLine) {
  if (!kernel_.InitClientKernel(commandLine)) return false;
  kernel_.SetClientKernelSink(this);
  kernel_.SetGameAttribute(FISHTWO_KIND_ID, kFishTwoChairs, 0x060B0000, u"Dunmere");
  if (!kernel_.IsStandalone()) kernel_.SendClientStart();
  return true;
}

GameManager::~GameManager() {
  if (worker_) worker_->Stop();
}

bool GameManager::LoadPathTable(HGE* hge, const std::string& dataPrefix, const std::string& password) {
  return paths_.LoadTable(hge, dataPrefix, password, sx_, sy_);
}

void GameManager::OnLoaded() {
  paths_.BuildFormations(1601.0f * sx_, 900.0f * sy_);
  worker_ = std::make_unique<FishPathWorker>(paths_, clock_);
  if (!worker_->Start()) WriteKernelLog("the path worker did not start");
  loaded_ = true;
  kernel_.SendGameOption();
}

FishRoster::FishPtr GameManager::MakeFish(DWORD id, int kind, DWORD dish, float speed) {
  const KindValues& values = kinds_[kind];
  return fish_.Add(id, kind, values.value0, speed < 0 ? values.speed : speed, dish);
}

void GameManager::QueuePaths(std::vector<FishPathRequest>&& requests) {
  if (worker_ && !requests.empty()) worker_->Queue(std::move(requests));
}

bool GameManager::IsCandidate(const TableFish& fish) const {
  PathPoint p;
  return fish.IsHittable() && fish.GetHitPoint(p, sx_, sy_) && IsInPlayArea(p.x, p.y, 1601.0f * sx_, 900.0f * sy_);
}

void GameManager::CloseGameWindow() {
  if (!closeRequested_) WriteKernelLog("the game window closes");
  closeRequested_ = true;
}

void GameManager::OnFrame(DWORD nowMs, float dt) {
  now_ = nowMs;
  clock_.SetFrameMark(nowMs);
  if (loaded_) fish_.Update(dt, frozen_);
  if (!loaded_ || kernel_.IsStandalone() || LookingOn()) return;
  if (synced_ && nowMs - lastSync_ < kTimeSyncMs) return;
  if (commands_.SendTimeSync(nowMs, lastServerTime_, latency_)) {
    lastSync_ = nowMs;
    synced_ = true;
  }
}

void GameManager::OnEventUserEnter(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr) return;
  const WORD chair = item->GetChairID();
  if (!ValidChair(chair)) return;
  seats_[chair].active = true;
  if (item == kernel_.GetMeUserItem()) {
    flipped_ = FlippedForChair(chair);
    ownDisplayedScore_ = item->GetUserScore();
  }
}

void GameManager::OnEventUserLeave(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr) return;
  const WORD chair = item->GetChairID();
  if (!ValidChair(chair)) return;
  seats_[chair] = SeatState{};
}

void GameManager::OnEventUserScore(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr || item != kernel_.GetMeUserItem() || kernel_.IsStandalone()) return;
  if (!ValidChair(OwnChair())) return;
  commands_.SendScoreSync(2);
}

void GameManager::OnEventUserStatus(IGameUserItem* item, bool lookon) {
  if (lookon || item == nullptr) return;
  const WORD chair = item->GetChairID();
  if (ValidChair(chair)) seats_[chair].active = true;
}

void GameManager::OnSystemMessage(const WCHAR* text, WORD, WORD type) {
  std::string line = win32::Utf16ToUtf8(text ? text : u"");
  WriteKernelLog("system message %u: %s", type, line.c_str());
}
