// One point of a fish path in window pixels, with the direction of travel in radians.
#pragma once

#include <vector>

struct PathPoint {
  float x = 0;
  float y = 0;
  float direction = 0;
};

using FishPath = std::vector<PathPoint>;
