#include "GameManager.h"

#include "KernelLog.h"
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

GameManager::GameManager(float sx, float sy) : kernel_(DunmerePolicy()), sx_(sx), sy_(sy) {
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

void GameManager::OnLoaded() {
  loaded_ = true;
  kernel_.SendGameOption();
}

void GameManager::CloseGameWindow() {
  if (!closeRequested_) WriteKernelLog("the game window closes");
  closeRequested_ = true;
}

void GameManager::OnFrame(DWORD nowMs) {
  now_ = nowMs;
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
