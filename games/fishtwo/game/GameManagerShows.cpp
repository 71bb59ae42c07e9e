// The table's shows as the game drives them: the locks following the seats, the staged
// catches' opening effects, the freeze's stunts and the fish circle's ring.
#include "GameManager.h"
#include "FishTwoSeats.h"

namespace {
constexpr int kEffectBlast = 4;
constexpr int kBombKind = 22;
}  // namespace

void GameManager::LoadShows(HGE* hge, hgeResourceCache* cache, const std::string& dataPrefix) {
  if (cache == nullptr) return;
  catches_.Effects().LoadResources(*cache);
  shows_.LoadResources(hge, cache, dataPrefix);
}

// The seats' lock targets go in before the update, so it works on this step's targets.
void GameManager::StepLocks() {
  for (int chair = 0; chair < kFishTwoChairs; ++chair) shows_.FollowLock(chair, seats_[chair].lockID, seats_[chair].lockKind);
  shows_.UpdateLocks();
}

// The fish must still be in the table, as its point is read from its path; an unknown, unhittable
// or leaving fish gets neither effect nor sound.
void GameManager::StartDeathEffects(DWORD fishId) {
  const TableFish* fish = fish_.Find(fishId);
  PathPoint p;
  if (fish == nullptr || !fish->IsHittable() || fish->IsLeaving() || !fish->GetPathPosition(p)) return;
  float x = p.x, y = p.y;
  // The turned view mirrors the point through the window's middle: with both factors 1, (100, 100)
  // becomes (1501, 800).
  if (flipped_) {
    x = 1601.0f * sx_ - x;
    y = 900.0f * sy_ - y;
  }
  const int kind = fish->GetKind();
  if (kind == kBombKind) {
    shows_.Stunts().Create(u"火球", x, y);
    shows_.Stunts().Create(u"元宝", x, y);
  } else if (kind >= 30 && kind <= 39) {
    if (shows_.Services().burst) shows_.Services().burst("Electric Sphere", p.x, p.y, 0.45f, sx_);
  } else {
    // Other kinds leave before the sound, so the blast is heard just for kind 22 and kinds 30 to
    // 39.
    return;
  }
  sounds_.Effect(kEffectBlast);
}

// Unlike StartDeathEffects, this needs just a path position, so a leaving or unhittable fish will
// do.
void GameManager::StartFreezeStunts(DWORD fishId) {
  const TableFish* fish = fish_.Find(fishId);
  PathPoint p;
  if (fish == nullptr || !fish->GetPathPosition(p)) return;
  if (flipped_) {
    p.x = 1601.0f * sx_ - p.x;
    p.y = 900.0f * sy_ - p.y;
  }
  shows_.Stunts().StartFreezeEffects(p.x, p.y);
}

void GameManager::PlaceCircleRing(float x, float y) {
  if (shows_.Services().burst) shows_.Services().burst("Volumetric Ring", x, y, 0.551f, 0.6f * sx_);
}
