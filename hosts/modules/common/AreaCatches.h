// The special catches a fish table has started (200/106) and the area catches (sub 5)
// that finish them: the client names the fish in the special fish's area; the table checks
// each against its fish and the kind's rule and answers with one group catch (200/107).
// Each game says which fish are live and which its rule takes. Dispatch thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "FishRecords.h"

// The 107 record: the head, the ids, then the scores (34 + 8n bytes).
std::vector<BYTE> CatchGroupBytes(const CMD_S_CatchGroupHead& head, const std::vector<DWORD>& ids,
                                  const std::vector<INT>& scores);

// The area catch command: chair, special fish, the sender's level, count, ids (14 + 4n
// bytes). False when the bytes do not hold one.
struct AreaCatchAsk {
  WORD chair = 0;
  DWORD fishID = 0;
  std::vector<DWORD> ids;
};
bool ReadAreaCatch(const void* data, WORD size, AreaCatchAsk& ask);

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
    bool paysAtFirstAnswer = false;  // a multiple fish: its first answer pays the fish alone
  };

  // A live fish as the rule sees it.
  struct Fish {
    INT kind = 0;
    INT multiple = 0;
  };
  using FindFish = std::function<std::optional<Fish>(DWORD fishID)>;
  using TakesFish = std::function<bool(const Fish&)>;

  struct Group {
    std::vector<BYTE> bytes;   // the 107 record
    std::vector<DWORD> taken;  // the fish it takes: they leave the table
    LONGLONG total = 0;        // what the seat wins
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

  // The group catch of `ids` for the pending catch: each one a live fish, not the special
  // one, not named before, taken by the rule, up to `limit` of them. `cause` pays the
  // special fish itself.
  static Group Resolve(const Pending& pending, const std::vector<DWORD>& ids, bool cause, std::size_t limit,
                       const FindFish& find, const TakesFish& takes);

 private:
  std::map<DWORD, Pending> pending_;
};
