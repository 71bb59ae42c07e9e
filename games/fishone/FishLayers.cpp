#include "FishLayers.h"

#include <algorithm>
#include <cmath>

#include "SeatLayout.h"

std::shared_ptr<Fish> CFishManager::CreateFish(int kind, std::uint32_t id, int multiple, float speed, float hitWidth,
                                               float hitHeight, float fifth) {
  auto fish = std::make_shared<Fish>(kind, id, multiple, speed, hitWidth, hitHeight, fifth);
  fish_.push_back(fish);
  return fish;
}

Fish* CFishManager::FindFish(std::uint32_t id) {
  for (auto& fish : fish_)
    if (fish->GetFishID() == id) return fish.get();
  return nullptr;
}

std::uint32_t CFishManager::GetNextLockFish(int* kind, std::uint32_t) {
  if (kind) *kind = 55;
  return 0;
}

bool CFishManager::HasVisibleFish() {
  for (auto& fish : fish_) {
    PathPoint p;
    if (fish->GetPathPosition(p) && p.x >= 0 && p.x <= width_ && p.y >= 0 && p.y <= height_) return true;
  }
  return false;
}

void CFishManager::Update(float dt, bool freeze) {
  std::size_t kept = 0;
  std::vector<std::shared_ptr<Fish>> live;
  live.reserve(fish_.size());
  for (std::size_t i = 0; i < fish_.size(); ++i) {
    bool alive = fish_[i]->Update(dt, freeze) && fish_[i]->GetState() != kFishDying;
    if (alive) live.push_back(fish_[i]);
    if (alive && i < mark_) ++kept;
  }
  fish_.swap(live);
  mark_ = kept;  // the old scene's fish stay in front
}

void CFishManager::CatchFish(std::uint16_t, std::uint32_t id, std::int64_t, bool) {
  if (Fish* fish = FindFish(id)) fish->SetState(kFishDying);
}

void CFishManager::OnFishCaught(std::uint16_t chair, std::uint32_t id, std::uint32_t, std::int64_t score,
                                const std::uint32_t* ids, const std::int32_t* scores, int n) {
  CatchFish(chair, id, score, false);
  for (int i = 0; i < n; ++i) CatchFish(chair, ids[i], scores[i], false);
}

void CFishManager::SetFishMultiple(std::uint16_t, std::uint32_t id, int multiple) {
  if (Fish* fish = FindFish(id)) fish->SetMultiple(multiple);
}

void CFishManager::FinishSceneSwitch() {
  std::size_t old = std::min(mark_, fish_.size());
  fish_.erase(fish_.begin(), fish_.begin() + static_cast<std::ptrdiff_t>(old));
  mark_ = 0;
}

SeatPoint CCannonManager::GetSeatPoint(std::uint16_t chair) const {
  if (chair >= 6) return {0, 0};
  return {seat::kSeatPoints[chair].x * sx_, seat::kSeatPoints[chair].y * sy_};
}

SeatPoint CCannonManager::GetCannonPosition(std::uint16_t chair, SeatPoint* muzzle) const {
  if (chair >= 6) return {0, 0};
  SeatPoint pivot{seat::kCannonPivot[chair].x * sx_, seat::kCannonPivot[chair].y * sy_};
  if (muzzle) {
    float angle = seats_[chair].angle;
    *muzzle = {pivot.x + std::cos(angle) * 60 * sx_, pivot.y + std::sin(angle) * 60 * sy_};
  }
  return pivot;
}
