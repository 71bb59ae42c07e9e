// What the guests of a betting table do: bet on the areas in turn every second; a bet outside
// the betting time is refused and changes nothing. The tables differ in their bet message,
// which carries an area byte and an amount.
#pragma once

#include "LedgerGuests.h"

namespace ledger {

#pragma pack(push, 1)
struct AreaBet {
  BYTE area;
  SCORE amount;
};
#pragma pack(pop)
static_assert(sizeof(AreaBet) == 9);

class BettingGuest : public GuestScript {
 public:
  BettingGuest(DWORD clientVersion, WORD betSub, int areas, SCORE amount)
      : clientVersion_(clientVersion), betSub_(betSub), areas_(areas), amount_(amount) {}
  void Enter(roomtest::RoomClient& guest) override { SitAndOpen(guest, clientVersion_); }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    if (tick % 4 != 0) return;
    for (roomtest::RoomClient* g : guests) Act(*g);
  }
  void Act(roomtest::RoomClient& guest) override {
    AreaBet bet{BYTE(1 + bets_++ % areas_), amount_};
    guest.Send(MDM_GF_GAME, betSub_, roomtest::Bytes(bet));
  }

 private:
  DWORD clientVersion_;
  WORD betSub_;
  int areas_;
  SCORE amount_;
  unsigned bets_ = 0;
};

}  // namespace ledger
