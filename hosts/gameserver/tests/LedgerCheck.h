// The score ledger of the platform read back from PostgreSQL alone, for the tests that run
// rooms and want to know that no score was lost or made up on the way.
//
// TakeStart() keeps every user's score, bank and revenue as the run starts (in the table
// ledger_start, with the last score record, both in the database). Faults() then reads:
// - every user's score and bank against his start, the score records written since, the
//   match fees still taken and the awards: nothing changed a balance unrecorded;
// - the revenue every user paid against the revenue of his records;
// - no visit open (after the rooms stopped);
// - every match fee taken is matched by a sign-up still live, an award or a refund;
// - in the rooms where users play each other, the players' wins and losses add up to no
//   change in the sum, less the revenue the room recorded.
// Accounts made after the start (a room's robots) are taken to start with the score given.
// Test thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "db/PostgresCluster.h"
#include "types.h"

namespace roomtest {

class LedgerCheck {
 public:
  struct Options {
    SCORE newAccountScore = 0;       // score of an account made after the start
    std::set<int> playersOnlyRooms;  // server ids whose games move score between users only
    bool roomsRunning = false;       // a sign-up without an award may still be live; visits may be open
  };

  explicit LedgerCheck(db::PostgresCluster& cluster) : cluster_(cluster) {}

  void TakeStart();
  // One line for each fault found; empty when the ledger holds.
  std::vector<std::string> Faults(const Options& options) const;

 private:
  void Collect(std::vector<std::string>& faults, const std::string& what, const std::string& sql) const;

  db::PostgresCluster& cluster_;
};

}  // namespace roomtest
