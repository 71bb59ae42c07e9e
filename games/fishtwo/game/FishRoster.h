// The fish of the table by id, in the order they came, each shared with the path
// worker while a request for it is queued. Answers the lock and area-catch questions by
// the kind rules of fish game two. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "FishTwoTables.h"
#include "TableFish.h"

class FishRoster {
 public:
  using FishPtr = std::shared_ptr<TableFish>;

  FishPtr Add(DWORD id, int kind, int multiple, float speed = 0, DWORD dish = 0, float hitWidth = 0,
              float hitHeight = 0);
  TableFish* Find(DWORD id) const;
  bool Remove(DWORD id);
  // Changes a fish to another kind where it swims: multiple 40 for kind 20, else 1;
  // dish style 0.
  void Transform(DWORD id, int kind);
  void SetMultiple(DWORD id, int multiple);
  void MarkLeaving();
  void RemoveLeaving();
  void Clear() { fish_.clear(); }
  std::size_t Count() const { return fish_.size(); }
  // Every fish one step on; those past their path's end are dropped.
  void Update(float dt, bool frozen);
  // The window's factors to the design screen, for the fish that move themselves.
  void SetScale(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
  }
  const std::vector<FishPtr>& All() const { return fish_; }

  using FishTest = std::function<bool(const TableFish&)>;
  // Among the lockable fish (by kind, not leaving, and passing the lock test when one is
  // set): the first after `current` in list order (wrapping), the first when `current`
  // is none of them; {0, 44} when there is none.
  std::pair<DWORD, int> GetNextLockFish(DWORD current) const;
  // What a fish must be to be locked beyond its kind (hittable, swimming, in the play area).
  void SetLockTest(FishTest test) { lockTest_ = std::move(test); }
  bool Lockable(const TableFish& fish) const;
  // The ids a special fish's area catch takes from the candidates (swimming where it can
  // be hit), in list order and within the kind's cap; `inBombArea` decides for the bomb.
  // Empty for a kind without an area catch.
  std::vector<DWORD> AreaCatch(DWORD id, int bound, const FishTest& candidate, const FishTest& inBombArea) const;

 private:
  std::vector<FishPtr>::const_iterator At(DWORD id) const;
  std::vector<FishPtr> fish_;
  float sx_ = 1, sy_ = 1;
  FishTest lockTest_;
};
