/*
 * Shark guests bet 100 on areas 1 to AREA_COUNT in turn, using BettingGuest.
 */
#include "BettingGuest.h"
#include "CMD_Shark.h"

namespace ledger {

static_assert(sizeof(CMD_C_PlaceBet) == sizeof(AreaBet));

std::unique_ptr<GuestScript> SharkGuests() {
  return std::make_unique<BettingGuest>(VERSION_CLIENT, SUB_C_PLACE_BET, AREA_COUNT, 100);
}

}  // namespace ledger
