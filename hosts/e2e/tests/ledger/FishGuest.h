// What the guests of both fish games do: fire every half second and report a hit on the
// last fish seen for every own shot the table confirms. The games differ in their fire
// record and their fish traces.
#pragma once

#include <cstring>

#include "FishRecords.h"
#include "LedgerGuests.h"

namespace ledger {

class FishGuest : public GuestScript {
 public:
  explicit FishGuest(DWORD clientVersion) : clientVersion_(clientVersion) {}
  void Enter(roomtest::RoomClient& guest) override { SitAndOpen(guest, clientVersion_); }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    for (roomtest::RoomClient* g : guests) {
      for (const RawPacket* p : Unread(*g)) {
        if (p->main != MDM_GF_GAME) continue;
        Read(*g, *p);
        if (p->sub == SUB_S_USER_FIRE && p->data.size() == sizeof(CMD_S_UserFire) && fish_ != 0) {
          CMD_S_UserFire shot = roomtest::Record<CMD_S_UserFire>(*p);
          if (!shot.confirm) continue;
          CMD_C_HitFish hit{shot.chair, DWORD(shot.bulletKind), shot.bulletID, DWORD(shot.multiple), 1, {fish_, 0}};
          g->Send(MDM_GF_GAME, SUB_C_HIT_FISH, roomtest::Bytes(hit));
        }
      }
      if (tick % 2 == 0) Act(*g);
    }
  }

 protected:
  // Takes what the game's own messages say (fish, tokens).
  virtual void Read(const roomtest::RoomClient& guest, const RawPacket& p) = 0;
  // Keeps the id of a fish of the traces in `data`, `width` bytes each, its id at `at`.
  void KeepFish(const RawPacket& p, std::size_t width, std::size_t at) {
    if (p.data.size() >= width) std::memcpy(&fish_, p.data.data() + at, sizeof fish_);
  }
  DWORD shots_ = 0;

 private:
  DWORD clientVersion_;
  DWORD fish_ = 0;
};

}  // namespace ledger
