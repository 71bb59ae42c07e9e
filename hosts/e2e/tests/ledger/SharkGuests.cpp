// Shark guests bet on the areas in turn every second; a bet outside the betting time is
// refused and changes nothing.
#include "CMD_Shark.h"
#include "LedgerGuests.h"

namespace ledger {

namespace {

class Shark : public GuestScript {
 public:
  void Enter(roomtest::RoomClient& guest) override { SitAndOpen(guest, VERSION_CLIENT); }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    if (tick % 4 != 0) return;
    for (roomtest::RoomClient* g : guests) Act(*g);
  }
  void Act(roomtest::RoomClient& guest) override {
    CMD_C_PlaceBet bet{BYTE(1 + bets_++ % AREA_COUNT), 100};
    guest.Send(MDM_GF_GAME, SUB_C_PLACE_BET, roomtest::Bytes(bet));
  }

 private:
  unsigned bets_ = 0;
};

}  // namespace

std::unique_ptr<GuestScript> SharkGuests() { return std::make_unique<Shark>(); }

}  // namespace ledger
