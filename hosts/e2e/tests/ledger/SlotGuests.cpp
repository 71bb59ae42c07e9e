// Slot guests put their score on the table, spin every two seconds and take each win, and
// now and then give the credits back.
#include "LedgerGuests.h"
#include "SlotProtocol.h"

namespace ledger {

namespace {

class Slot : public GuestScript {
 public:
  void Enter(roomtest::RoomClient& guest) override {
    SitAndOpen(guest, slot::kClientVersion);
    guest.Send(slot::MDM_GF_GAME, slot::SUB_C_CREDIT_IN);
  }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    for (roomtest::RoomClient* g : guests) {
      if (tick % 8 == 0) Act(*g);
      if (tick % 8 == 4) g->Send(slot::MDM_GF_GAME, slot::SUB_C_COLLECT);
      if (tick % 80 == 6) {
        g->Send(slot::MDM_GF_GAME, slot::SUB_C_CREDIT_OUT);
        g->Send(slot::MDM_GF_GAME, slot::SUB_C_CREDIT_IN);
      }
    }
  }
  void Act(roomtest::RoomClient& guest) override {
    guest.Send(slot::MDM_GF_GAME, slot::SUB_C_SPIN, roomtest::Bytes(slot::CMD_C_Spin{45}));
  }
};

}  // namespace

std::unique_ptr<GuestScript> SlotGuests() { return std::make_unique<Slot>(); }

}  // namespace ledger
