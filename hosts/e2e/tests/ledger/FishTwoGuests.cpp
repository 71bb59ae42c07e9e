/*
 * Plays the second fish game on top of FishGuest. Read takes the token seed and the multiple from
 * the table's messages, and Act builds each shot from them. Score is moved in on entry and cycled
 * out and in during Step.
 */
#include <cstddef>

#include "FireToken.h"
#include "FishGuest.h"
#include "FishTwoRecords.h"

namespace ledger {

namespace {

// Every guest fires with the token his table sent him.
class FishTwo : public FishGuest {
 public:
  FishTwo() : FishGuest(0x060B0000) {}
  // A seat starts empty: the guest brings his score in, and every twenty seconds takes
  // the seat's score out and brings it in again.
  void Enter(roomtest::RoomClient& guest) override {
    FishGuest::Enter(guest);
    Exchange(guest, kIn);
  }
  void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) override {
    // The base step comes first: it reads new packets before it fires, so a token received in this
    // tick already serves its shot.
    FishGuest::Step(guests, tick);
    // Ticks 40, 120, 200 and so on: first after ten seconds, then every twenty.
    if (tick % 80 == 40)
      for (roomtest::RoomClient* g : guests) Exchange(*g, kOut), Exchange(*g, kIn);
  }
  void Act(roomtest::RoomClient& guest) override {
    const FireToken& token = tokens_[&guest];
    // The lookup creates an empty entry for a new guest, who holds fire until a seed has arrived.
    if (!token.Known()) return;
    FishTwoFire fire{token.Value(), 0, 0.5f, DWORD(multiple_), 0, ++shots_};
    guest.Send(MDM_GF_GAME, SUB_C_FIRE, roomtest::Bytes(fire));
  }

 protected:
  void Read(const roomtest::RoomClient& guest, const RawPacket& p) override {
    FireToken& token = tokens_[&guest];
    if (p.sub == SUB_S_GAME_CONFIG && p.data.size() == sizeof(FishTwoConfig)) {
      FishTwoConfig config = roomtest::Record<FishTwoConfig>(p);
      token.SetSeed(config.tokenValue);
      // A minimum of zero or less becomes 1, so a shot never carries a multiple below 1.
      multiple_ = config.minMultiple > 0 ? config.minMultiple : 1;
    }
    if (p.sub == SUB_S_TOKEN && p.data.size() == sizeof(FishTwoToken))
      token.SetSeed(roomtest::Record<FishTwoToken>(p).value);
    if (p.sub == SUB_S_FISH_TRACE) KeepFish(p, sizeof(FishTwoTrace), offsetof(FishTwoTrace, fishID));
    if (p.sub == SUB_S_FISH_TRACE_TIMED) KeepFish(p, sizeof(CMD_S_FishTraceTimed), 4);
  }

 private:
  static constexpr BYTE kOut = 0, kIn = 1;
  static void Exchange(roomtest::RoomClient& guest, BYTE mode) {
    guest.Send(MDM_GF_GAME, SUB_C_SCORE_SYNC, roomtest::Bytes(CMD_C_ScoreSync{1, mode}));
  }
  std::map<const roomtest::RoomClient*, FireToken> tokens_;
  INT multiple_ = 1;
};

}  // namespace

std::unique_ptr<GuestScript> FishTwoGuests() { return std::make_unique<FishTwo>(); }

}  // namespace ledger
