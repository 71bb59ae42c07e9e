// The fish swimming at one table of fish game two: new ones on a steady beat (on lines and
// curves through control points, or on the path table), formations and rings now and then, each fish gone after its time. Kinds,
// paths and catches come from the random source the table gives it, so a seed or a
// script decides them. Dispatch thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "FishTwoProtocol.h"

struct FishTwoFish {
  CMD_S_FishTraceTimed trace{};  // kind, id and birth; on the path table, how it swims
  FishTwoTrace points{};         // on a line or curve, how it swims
  INT multiple = 0;
  // How a newcomer hears of it; a fish of a ring is not told again.
  enum class Told { None, Points, Table } told = Told::Table;
};

class FishTwoPond {
 public:
  using RandomSource = std::function<int()>;
  static constexpr DWORD kLifeMs = 40000;
  static constexpr int kFormations = 8;  // the scene kinds, each with its fish count

  explicit FishTwoPond(RandomSource random) : random_(std::move(random)) {}

  struct Traces {
    std::vector<FishTwoTrace> points;          // sub 101
    std::vector<CMD_S_FishTraceTimed> table;   // sub 117
  };
  // `count` new fish born at `tick`; their traces.
  Traces Spawn(int count, DWORD tick);
  // Every fish still swimming that has a trace, for a newcomer.
  Traces Swimming() const;
  // Empties the pond for a formation and fills it with the formation's fish; the 109
  // record: formation, background, count, kinds, ids, base tick.
  std::vector<BYTE> Formation(int index, INT background, DWORD tick);
  // A ring of fish swimming out from one point.
  CMD_S_FishCircle Circle(DWORD tick);
  // A fish of `kind` born at `tick` without a trace (scripted tables); its id.
  DWORD Add(INT kind, DWORD tick);
  const FishTwoFish* Find(DWORD fishID) const;
  // The fish's kind, or -1 when it is not (or no more) there.
  INT KindOf(DWORD fishID) const;
  // Decides a hit on a live fish: caught with a chance of one in its multiple.
  bool Hit(DWORD fishID);
  // A growing fish missed is worth more; its new multiple, or 0 when it is not one.
  INT Grow(DWORD fishID);
  void Remove(DWORD fishID) { fish_.erase(fishID); }
  void Expire(DWORD tick);
  std::size_t Count() const { return fish_.size(); }

 private:
  int Random() { return random_(); }
  // Small fish mostly, big and special ones now and then.
  INT BeatKind();
  FishTwoFish& Born(INT kind, DWORD tick);

  RandomSource random_;
  std::map<DWORD, FishTwoFish> fish_;
  DWORD nextID_ = 1;
};
