// Walks the shared scene formation vector file against formations built by a game.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "SceneFormations.h"

// The callback is asked again for each row, so it should keep the formations it builds and return
// a reference that stays valid. An unreadable file ends the check at once.
inline void CheckFormationVectors(const char* file,
                                  const std::function<const SceneFormations&(float, float)>& formations) {
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string what;
    s >> what;
    ++rows;
    if (what == "count") {
      int f, n;
      s >> f >> n;
      // Count rows carry no field size, because the number of fish must be the same at both sizes.
      // Formation numbers start at 1, hence the f - 1 below.
      EXPECT_EQ(static_cast<int>(formations(1601, 900).Table(f).size()), n) << line;
      EXPECT_EQ(static_cast<int>(formations(800, 450).Table(f).size()), n) << line;
      EXPECT_EQ(kFormationSizes[f - 1], n);
      continue;
    }
    float w, h;
    s >> w >> h;
    if (what == "pause") {
      int e, v;
      s >> e >> v;
      EXPECT_EQ(formations(w, h).Pauses()[e], v) << line;
      continue;
    }
    int f, i;
    s >> f >> i;
    const FishPath* path = formations(w, h).Path(f, i);
    // Also protects the front, back and index accesses that follow.
    ASSERT_TRUE(path && !path->empty()) << line;
    if (what == "dir") {
      int p;
      float d;
      s >> p >> d;
      EXPECT_NEAR((*path)[p].direction, d, 1e-4) << line;
    } else {
      float x, y;
      s >> x >> y;
      const PathPoint& pt = what == "start" ? path->front() : path->back();
      EXPECT_NEAR(pt.x, x, 1e-2) << line;
      EXPECT_NEAR(pt.y, y, 1e-2) << line;
    }
  }
  // Keeps a file that holds only comments from passing.
  EXPECT_GT(rows, 20);
}
