// The seats' locks kept on fish that can still be hit.
#include <tuple>

#include "GameManager.h"

// The own seat is just noted in the loop and locked anew after it. Since ownLost needs a loop
// chair equal to OwnChair(), indexing seats_ with it below stays in range.
void GameManager::KeepLocks() {
  bool ownLost = false;
  for (int chair = 0; chair < kFishTwoChairs; ++chair) {
    SeatState& seat = seats_[chair];
    if (seat.lockID == 0) continue;
    const TableFish* fish = fish_.Find(seat.lockID);
    if (fish != nullptr && IsCandidate(*fish)) continue;
    seat.lockID = 0;
    seat.lockKind = kNoFishKind;
    if (chair == OwnChair()) ownLost = true;
  }
  if (!ownLost || lockByMouse_ || LookingOn()) return;
  SeatState& own = seats_[OwnChair()];
  std::tie(own.lockID, own.lockKind) = fish_.GetNextLockFish(0);
}

// CatchOne calls this before it removes the fish, so the roster can still answer with the caught
// id itself; that answer is treated as no lock.
void GameManager::MoveLockAfterCatch(DWORD id) {
  if (!ValidChair(OwnChair())) return;
  SeatState& own = seats_[OwnChair()];
  if (own.lockID == 0 || own.lockID != id) return;
  if (lockByMouse_) {
    own.lockID = 0;
    own.lockKind = kNoFishKind;
  } else {
    std::tie(own.lockID, own.lockKind) = fish_.GetNextLockFish(id);
    if (own.lockID == id) {  // no other fish to move to
      own.lockID = 0;
      own.lockKind = kNoFishKind;
    }
  }
}
