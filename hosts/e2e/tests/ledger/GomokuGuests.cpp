// Gomoku guests in pairs: in every game the first guest of the table pays the other a
// coaching fee (the payee enters the code the payer was given) and then gives up, so each
// game moves the cell score and the fee from one to the other.
#include <cstring>

#include "GameProtocol.h"
#include "LedgerGuests.h"

namespace ledger {

namespace {

class Gomoku : public GuestScript {
 public:
  explicit Gomoku(std::u16string digest) : digest_(std::move(digest)) {}
  void Enter(roomtest::RoomClient& guest) override { SitAndOpen(guest, GOMOKU_CLIENT_VERSION); }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    for (std::size_t i = 0; i < guests.size(); ++i) {
      roomtest::RoomClient& g = *guests[i];
      roomtest::RoomClient* other = guests.size() == 2 ? guests[1 - i] : nullptr;
      for (const RawPacket* p : Unread(g)) {
        if (p->main != MDM_GF_GAME) continue;
        if (p->sub == SUB_S_GAME_START) {
          playing_[&g] = true;
          if (i == 0) Act(g);
        }
        if (p->sub == SUB_S_GAME_END) playing_[&g] = false;
        if (p->sub == SUB_S_PAYER_CODE && other != nullptr) {
          CMD_C_PayCode code{};
          std::memcpy(code.szCode, p->data.data(), std::min(p->data.size(), sizeof code.szCode));
          other->Send(MDM_GF_GAME, SUB_C_PAY_CODE, roomtest::Bytes(code));
        }
        if (p->sub == SUB_S_PAY_RESULT && i == 0) g.Send(MDM_GF_GAME, SUB_C_GIVEUP_REQ, {GIVEUP_SURRENDER});
      }
      if (!playing_[&g] && tick % 8 == 0) g.Send(MDM_GF_FRAME, SUB_GF_USER_READY);
    }
  }
  void Act(roomtest::RoomClient& guest) override {
    CMD_C_PayTuition pay{};
    pay.lAmount = 50;
    std::memcpy(pay.szPassword, digest_.c_str(), std::min<std::size_t>(digest_.size(), 32) * 2);
    guest.Send(MDM_GF_GAME, SUB_C_PAY_TUITION, roomtest::Bytes(pay));
  }

 private:
  std::u16string digest_;
  std::map<const roomtest::RoomClient*, bool> playing_;
};

}  // namespace

std::unique_ptr<GuestScript> GomokuGuests(const std::u16string& digest) { return std::make_unique<Gomoku>(digest); }

}  // namespace ledger
