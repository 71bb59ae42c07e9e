// Guests of a dice match room: a sit-down asks for a place, the fee the room names is
// confirmed, and in the match the guest is ready and rolls every second.
#include "../../../modules/dice/DiceProtocol.h"
#include "LedgerGuests.h"
#include "MatchRecords.h"

namespace ledger {

namespace {

class Match : public GuestScript {
 public:
  void Enter(roomtest::RoomClient& guest) override {
    CMD_GR_UserSitDown sit{INVALID_TABLE, INVALID_CHAIR};
    guest.Send(MDM_GR_USER, SUB_GR_USER_SITDOWN, roomtest::Bytes(sit));
  }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    for (roomtest::RoomClient* g : guests) {
      for (const RawPacket* p : Unread(*g))
        if (p->main == MDM_GR_MATCH && p->sub == SUB_GR_MATCH_FEE) Act(*g);
      if (tick % 4 == 0) {
        g->Send(MDM_GF_FRAME, SUB_GF_USER_READY);
        g->Send(MDM_GF_GAME, SUB_C_ROLL);
      }
    }
  }
  // Confirms the fee.
  void Act(roomtest::RoomClient& guest) override { guest.Send(MDM_GR_MATCH, SUB_GR_MATCH_FEE, std::vector<BYTE>(4, 0)); }
};

}  // namespace

std::unique_ptr<GuestScript> MatchGuests() { return std::make_unique<Match>(); }

}  // namespace ledger
