// The commands fish game two sends its server under main command 200: the fire command
// with the token, hit reports, area catches, time syncs, seat options and score syncs.
// Nothing goes out while the user looks on or no sender is set. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "FireToken.h"
#include "FishTwoRecords.h"

class GameCommands {
 public:
  // Sends one game message (main 200); false when it could not.
  using Sender = std::function<bool(WORD sub, const void* data, WORD size)>;
  // Whether the user only looks on.
  using LookonTest = std::function<bool()>;

  void SetSender(Sender sender, LookonTest lookon) {
    send_ = std::move(sender);
    lookon_ = std::move(lookon);
  }
  FireToken& Token() { return token_; }
  DWORD ShotCounter() const { return shots_; }

  bool SendGameMessage(WORD sub, const void* data, WORD size);
  // The shot counter grows first; the new value, also the new bullet's id, or 0 when
  // nothing was sent.
  DWORD SendFire(DWORD cannonType, float angle, DWORD multiple, DWORD lockFishID);
  bool SendHitFish(const DWORD* ids, DWORD count, WORD chair, DWORD bulletID, DWORD bulletKind,
                   DWORD bulletMultiple);
  // Field 3 is 1 when the catch is the own chair's, else -1.
  bool SendSpecialCatch(WORD chair, WORD ownChair, DWORD fishID, const std::vector<DWORD>& ids);
  bool SendTimeSync(DWORD clientTick, DWORD lastServerTime, DWORD latency);
  bool SendSeatOption(DWORD value);
  bool SendScoreSync(BYTE mode);

 private:
  bool Closed() const { return !send_ || (lookon_ && lookon_()); }

  Sender send_;
  LookonTest lookon_;
  FireToken token_;
  DWORD shots_ = 0;
};
