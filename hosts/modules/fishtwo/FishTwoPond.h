// The fish swimming at one table of fish game two: new ones on a steady beat along the
// path table, formations now and then, each fish gone after its time. Kinds, paths and catches come from the injectable
// random source (crand.h), so a seed scripts them. Dispatch thread only.
#pragma once

#include <map>
#include <vector>

#include "FishTwoProtocol.h"

class FishTwoPond {
 public:
  static constexpr DWORD kLifeMs = 40000;
  static constexpr int kFormations = 8;  // the scene kinds, each with its fish count

  // The catch multiple of a kind.
  static INT Multiple(INT kind) { return kind + 2; }

  // `count` new fish born at `tick`; their traces.
  std::vector<CMD_S_FishTraceTimed> Spawn(int count, DWORD tick);
  // Every fish still swimming, for a newcomer.
  std::vector<CMD_S_FishTraceTimed> Swimming() const;
  // Empties the pond for a formation and fills it with the formation's fish; the 109
  // record: formation, background, count, kinds, ids, base tick.
  std::vector<BYTE> Formation(int index, INT background, DWORD tick);
  // The fish's kind, or -1 when it is not (or no more) there.
  INT KindOf(DWORD fishID) const;
  // Decides a hit on a live fish: caught with a chance of one in its multiple.
  bool Hit(DWORD fishID);
  void Remove(DWORD fishID) { fish_.erase(fishID); }
  void Expire(DWORD tick);
  std::size_t Count() const { return fish_.size(); }

 private:
  std::map<DWORD, CMD_S_FishTraceTimed> fish_;
  DWORD nextID_ = 1;
};
