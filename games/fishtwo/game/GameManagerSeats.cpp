// The seats' displays: the cannons and the bingo plates, fed from the seats' state.
#include "GameManager.h"

void GameManager::UpdateSeats(float dt) {
  cannons_.SetOwnChair(LookingOn() ? 0xFFFF : OwnChair());
  cannons_.SetDeadline(offSeasonEnd_);
  for (std::uint16_t chair = 0; chair < kFishTwoChairs; ++chair) {
    const SeatState& seat = seats_[chair];
    cannons_.SetSeatActive(chair, seat.active);
    cannons_.SetSeatOption(chair, seat.memberLook);
    cannons_.SetCannonType(chair, seat.cannonType);
    cannons_.SetCannonMultiple(chair, seat.multiple);
    if (cannons_.GetSeatScore(chair) != seat.score) {
      cannons_.ClearSeatScore(chair);
      cannons_.AddSeatScore(chair, seat.score);
    }
  }
  cannons_.Update(dt, flipped_);
  bingo_.Update(dt);
}
