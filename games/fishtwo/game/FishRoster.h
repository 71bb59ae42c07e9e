// The fish the table holds, by id, as the server made them: kind, value 0 and dish
// style, and whether they still swim. Answers the lock and area-catch questions by the
// kind rules of fish game two. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "FishTwoTables.h"

struct RosterFish {
  int kind = 0;
  int multiple = 0;  // value 0
  DWORD dish = 0;
  bool leaving = false;  // marked by a scene switch: gone when it ends
};

class FishRoster {
 public:
  void Add(DWORD id, int kind, int multiple, DWORD dish = 0) { fish_[id] = {kind, multiple, dish, false}; }
  const RosterFish* Find(DWORD id) const;
  bool Remove(DWORD id) { return fish_.erase(id) != 0; }
  // Changes a fish to another kind: multiple 40 for kind 20, else 1; dish style 0.
  void Transform(DWORD id, int kind);
  void SetMultiple(DWORD id, int multiple);
  void MarkLeaving();
  void RemoveLeaving();
  void Clear() { fish_.clear(); }
  std::size_t Count() const { return fish_.size(); }

  // The first lockable fish after `current` in id order (wrapping); {0, 44} when none.
  std::pair<DWORD, int> GetNextLockFish(DWORD current) const;
  // The ids a special fish's area catch takes, in list order and within the kind's cap;
  // `inBombArea` decides for the bomb. Empty for a kind without an area catch.
  std::vector<DWORD> AreaCatch(DWORD id, int bound, const std::function<bool(DWORD)>& inBombArea) const;

 private:
  std::map<DWORD, RosterFish> fish_;
};
