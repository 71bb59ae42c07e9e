/*
 * Fires for the first fish game on top of FishGuest, which calls Read for each new game packet and
 * Act on even ticks.
 */
#include "FishGuest.h"
#include "FishOneRecords.h"

namespace ledger {

namespace {

class FishOne : public FishGuest {
 public:
  FishOne() : FishGuest(0x06010100) {}
  void Act(roomtest::RoomClient& guest) override {
    // The count starts at 1 and runs on across all guests of the script.
    CMD_C_Fire fire{0, 0.0f, 10, kChooseTarget, ++shots_};
    guest.Send(MDM_GF_GAME, SUB_C_FIRE, roomtest::Bytes(fire));
  }

 protected:
  void Read(const roomtest::RoomClient&, const RawPacket& p) override {
    if (p.sub == SUB_S_FISH_TRACE) KeepFish(p, sizeof(CMD_S_FishTrace), 32);
    if (p.sub == SUB_S_FISH_TRACE_TIMED) KeepFish(p, sizeof(CMD_S_FishTraceTimed), 4);
  }
};

}  // namespace

std::unique_ptr<GuestScript> FishOneGuests() { return std::make_unique<FishOne>(); }

}  // namespace ledger
