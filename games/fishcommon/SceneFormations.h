// The seven scene formations: fixed arrangements of fish whose paths depend only on the
// window size. Built once on the loading thread before the path worker starts, read-only
// afterwards.
#pragma once

#include <array>
#include <vector>

#include "PathGeometry.h"
#include "PathPoint.h"

inline constexpr int kFormationSizes[7] = {210, 214, 242, 64, 236, 258, 277};

class SceneFormations {
 public:
  void Build(float width, float height, SecondPointFrom from = SecondPointFrom::Start);
  // Path n of formation k (1..7), or null.
  const FishPath* Path(int formation, int index) const;
  // Formation 2's pause for fish n: the path index where it stops and for how many steps.
  bool Pause(int index, int& point, int& steps) const;
  const std::vector<FishPath>& Table(int formation) const { return tables_[formation - 1]; }
  const std::array<int, 203>& Pauses() const { return pauses_; }

 private:
  void BuildOne(float W, float H);
  void BuildTwo(float W, float H);
  void BuildThree(float W, float H);
  void BuildFour(float W, float H);
  void BuildFive(float W, float H);
  void BuildSix(float W, float H);
  void BuildSeven(float W, float H);

  std::vector<FishPath> tables_[7];
  std::array<int, 203> pauses_{};
  SecondPointFrom from_ = SecondPointFrom::Start;
};
