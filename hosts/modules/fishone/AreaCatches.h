// The special catches a table has started (200/106) and the area catches (sub 5) that
// finish them: the client names the fish in the special fish's area; the table checks
// each against the pond and the kind's rule and answers with one group catch (200/107).
// Dispatch thread only.
#pragma once

#include <map>
#include <vector>

#include "FishPond.h"

// The 107 record: the head, the ids, then the scores (34 + 8n bytes).
std::vector<BYTE> CatchGroupBytes(const CMD_S_CatchGroupHead& head, const std::vector<DWORD>& ids,
                                  const std::vector<INT>& scores);

class AreaCatches {
 public:
  // The client sends at most five area catches for a multiple fish.
  static constexpr int kMultipleAnswers = 5;
  // A special catch the client has not finished by then is paid without its area.
  static constexpr DWORD kWaitMs = 15000;
  static constexpr float kChainDelay = 0.5f;  // seconds before the client's chain effect

  struct Pending {
    WORD chair = 0;
    DWORD fishID = 0;
    INT kind = 0;            // whose rule applies: the fish's, or what a masked king carried
    INT bulletMultiple = 0;
    INT fishMultiple = 0;
    DWORD started = 0;
    int answered = 0;        // area catches taken
  };

  void Start(const Pending& pending) { pending_[pending.fishID] = pending; }
  // The catch of that fish started for that seat, or null.
  Pending* Find(WORD chair, DWORD fishID);
  void Finish(DWORD fishID) { pending_.erase(fishID); }
  // Takes out the seat's catches.
  std::vector<Pending> DropSeat(WORD chair);
  // What the special fish itself still owes the seat (a multiple fish pays at its first
  // answer).
  static LONGLONG Unpaid(const Pending& pending);
  // Takes out the catches started more than kWaitMs before `tick`.
  std::vector<Pending> Expire(DWORD tick);
  void Clear() { pending_.clear(); }
  std::size_t Count() const { return pending_.size(); }

  // The group catch of `ids` for the pending catch: each one a live fish of the pond, not
  // named before, inside the kind's rule, up to its limit; those taken leave the pond.
  // `cause` pays the special fish itself. `total` gets what the seat wins.
  static std::vector<BYTE> Resolve(const Pending& pending, const std::vector<DWORD>& ids, bool cause,
                                   INT areaBound, FishPond& pond, LONGLONG& total);

 private:
  std::map<DWORD, Pending> pending_;
};
