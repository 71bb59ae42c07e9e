/*
 * Beasts guests bet 1000 on areas 1 to AREA_COUNT in turn, using BettingGuest.
 */
#include "BeastsProtocol.h"
#include "BettingGuest.h"

namespace ledger {

static_assert(sizeof(CMD_C_PlaceJetton) == sizeof(AreaBet));

std::unique_ptr<GuestScript> BeastsGuests() {
  return std::make_unique<BettingGuest>(BEASTS_VERSION_CLIENT, SUB_C_PLACE_JETTON, AREA_COUNT, 1000);
}

}  // namespace ledger
