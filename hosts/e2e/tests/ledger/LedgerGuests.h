// The scripted guests of the ledger runs: for each game kind, what its guests send on the
// wire to move score, read from what their connections have received. One script serves
// all guests of a run, so guests at one table can answer each other. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RoomClient.h"

namespace ledger {

class GuestScript {
 public:
  virtual ~GuestScript() = default;
  // The guest is logged on: takes his place (a seat, or a place in a match).
  virtual void Enter(roomtest::RoomClient& guest) = 0;
  // A quarter second of the server's time has passed; `tick` counts them.
  virtual void Step(const std::vector<roomtest::RoomClient*>& guests, unsigned tick) = 0;
  // Sends, at once, the request of this game that moves the guest's score.
  virtual void Act(roomtest::RoomClient& guest) = 0;

 protected:
  // The packets the guest received since this script last looked.
  std::vector<const RawPacket*> Unread(const roomtest::RoomClient& guest) {
    std::size_t& cursor = cursors_[&guest];
    std::vector<const RawPacket*> fresh;
    for (; cursor < guest.seen.size(); ++cursor) fresh.push_back(&guest.seen[cursor]);
    return fresh;
  }
  // Sits down at the first free chair and opens the game side.
  static void SitAndOpen(roomtest::RoomClient& guest, DWORD clientVersion);

 private:
  std::map<const roomtest::RoomClient*, std::size_t> cursors_;
};

std::unique_ptr<GuestScript> BeastsGuests();
std::unique_ptr<GuestScript> SharkGuests();
std::unique_ptr<GuestScript> FishOneGuests();
std::unique_ptr<GuestScript> FishTwoGuests();
std::unique_ptr<GuestScript> SlotGuests();
// Two guests at a table (`digest`: their logon digest): in each game the first pays the other
// a coaching fee and gives up.
std::unique_ptr<GuestScript> GomokuGuests(const std::u16string& digest);
// Guests of a dice match room: ask for a place, confirm the fee, are ready for every game.
std::unique_ptr<GuestScript> MatchGuests();

}  // namespace ledger
