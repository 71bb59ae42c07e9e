// A short path that the fish moves itself instead of walking it point by point: one
// point, or three {moving point, from, to}; the first point goes along its own direction
// at the fish's speed every step.
#pragma once

#include <cmath>
#include <cstddef>

#include "PathPoint.h"

inline bool IsMovingPointPath(int pathKind, std::size_t points) { return pathKind == 0 && (points == 1 || points == 3); }

// One step, none while `still`; true once the path has ended: a single point more than 50
// design pixels off the screen, or the first of three farther from the second than the
// third is.
inline bool StepMovingPoint(FishPath& path, float speed, float sx, float sy, bool still) {
  PathPoint& p = path[0];
  if (!still) {
    p.x += std::cos(p.direction) * speed * sx;
    p.y += std::sin(p.direction) * speed * sy;
  }
  if (path.size() == 1) return p.x < -50 * sx || p.x > 1651 * sx || p.y < -50 * sy || p.y > 950 * sy;
  const PathPoint& a = path[1];
  const PathPoint& b = path[2];
  return std::hypot(p.x - a.x, p.y - a.y) > std::hypot(a.x - b.x, a.y - b.y);
}
