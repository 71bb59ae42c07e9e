// Beasts guests bet on the areas in turn every second; a bet outside the betting time is
// refused and changes nothing.
#include "BeastsProtocol.h"
#include "LedgerGuests.h"

namespace ledger {

namespace {

class Beasts : public GuestScript {
 public:
  void Enter(roomtest::RoomClient& guest) override { SitAndOpen(guest, BEASTS_VERSION_CLIENT); }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    if (tick % 4 != 0) return;
    for (roomtest::RoomClient* g : guests) Act(*g);
  }
  void Act(roomtest::RoomClient& guest) override {
    CMD_C_PlaceJetton bet{BYTE(1 + bets_++ % AREA_COUNT), 1000};
    guest.Send(MDM_GF_GAME, SUB_C_PLACE_JETTON, roomtest::Bytes(bet));
  }

 private:
  unsigned bets_ = 0;
};

}  // namespace

std::unique_ptr<GuestScript> BeastsGuests() { return std::make_unique<Beasts>(); }

}  // namespace ledger
