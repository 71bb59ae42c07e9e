// The seven scene formations: fixed sets of fish paths that depend only on the window
// size, built once before the path worker starts and read-only afterwards (the worker
// reads them without a lock). Building again replaces the tables.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "PathPoint.h"

inline constexpr int kFormationCount = 7;
inline constexpr int kFormationSizes[kFormationCount] = {210, 214, 242, 64, 236, 258, 277};
inline constexpr int kFormationTwoPauseCount = 203;

class SceneFormations {
 public:
  // random: the runtime's 15-bit generator (formations 2 and 7).
  void Build(float width, float height, const std::function<int()>& random);
  void Clear();
  bool IsBuilt() const { return !tables_[0].empty(); }

  // Path n of formation k (1..7), or null outside the table.
  const FishPath* GetPath(int formation, int index) const;
  // Formation 2's stop point and stop length for fish n; false outside 0..213.
  bool GetPause(int index, int& point, int& steps) const;
  const std::vector<FishPath>& Table(int formation) const { return tables_[formation - 1]; }
  const std::array<std::int32_t, kFormationTwoPauseCount>& Pauses() const { return pauses_; }

 private:
  void BuildOne(float w, float h);
  void BuildTwo(float w, float h, const std::function<int()>& random);
  void BuildThree(float w, float h);
  void BuildFour(float w, float h);
  void BuildFive(float w, float h);
  void BuildSix(float w, float h);
  void BuildSeven(float w, float h, const std::function<int()>& random);

  std::array<std::vector<FishPath>, kFormationCount> tables_;
  std::array<std::int32_t, kFormationTwoPauseCount> pauses_{};
};
