// The fish swimming at one table: new ones on a steady beat (on lines and curves through
// control points, or on the path table), formations and rings now and then, each fish
// gone after its time. Kinds, paths and catches come from the random source the table
// gives it, so a seed or a script decides them. Dispatch thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "FishOneProtocol.h"

struct PondFish {
  INT kind = 0;
  DWORD id = 0;
  DWORD born = 0;
  INT multiple = 0;
  INT inner = -1;  // the kind a masked king carries
  // How a newcomer hears of it; a fish of a formation or a ring is not told again.
  enum class Trace { None, Points, Table } trace = Trace::None;
  CMD_S_FishTrace points{};
  CMD_S_FishTraceTimed table{};
};

class FishPond {
 public:
  using RandomSource = std::function<int()>;
  static constexpr DWORD kLifeMs = 40000;
  // Fish of the formations, as the client's formation builders expect them.
  static constexpr int kFormations = 8;
  static constexpr int kFormationCounts[kFormations] = {210, 214, 242, 64, 236, 258, 277, 183};
  static constexpr float kWidth = 1601, kHeight = 900;  // design units

  explicit FishPond(RandomSource random) : random_(std::move(random)) {}

  struct Traces {
    std::vector<CMD_S_FishTrace> points;       // sub 101
    std::vector<CMD_S_FishTraceTimed> table;   // sub 117
    bool Empty() const { return points.empty() && table.empty(); }
  };
  // `count` new fish born at `tick`.
  Traces Spawn(int count, DWORD tick);
  // Every fish still swimming that has a trace, for a newcomer.
  Traces Swimming() const;
  // Empties the pond for a formation and fills it with the formation's fish; the 109
  // record: formation, background, count, kinds, ids, base tick.
  std::vector<BYTE> Formation(int index, INT background, DWORD tick);
  // A ring of fish swimming out from one point.
  CMD_S_FishCircle Circle(DWORD tick);

  // A fish of `kind` born at `tick` without a trace (scripted tables); its id.
  DWORD Add(INT kind, DWORD tick, INT inner = -1);
  const PondFish* Find(DWORD fishID) const;
  // The fish's kind, or -1 when it is not (or no more) there.
  INT KindOf(DWORD fishID) const;
  // Decides a hit on a live fish: caught with a chance of one in its multiple.
  bool Hit(DWORD fishID);
  // A multiple fish missed grows; its new multiple, or 0 when it is not one.
  INT Grow(DWORD fishID);
  void Remove(DWORD fishID) { fish_.erase(fishID); }
  void Expire(DWORD tick);
  std::size_t Count() const { return fish_.size(); }
  const std::map<DWORD, PondFish>& Fish() const { return fish_; }

 private:
  int Random() { return random_(); }
  // A kind for the beat: small fish mostly, big and special ones now and then.
  INT BeatKind();
  PondFish& Born(INT kind, DWORD tick, INT inner = -1);
  void LineOrCurve(PondFish& fish);

  RandomSource random_;
  std::map<DWORD, PondFish> fish_;
  DWORD nextID_ = 1;
};
