/*
 * Precomputes the paths of seven fish formations for one window size, one table per formation and
 * one path per fish. Most are straight lines sampled at a fixed step, so fish that start as a
 * shape keep it while they cross. Formations six and seven also hold paths of three points or one,
 * the form that StepMovingPoint moves along by itself. Build must run before Path or Pause has
 * anything to give, and pointers from Path do not outlast the next Build.
 */
#include "SceneFormations.h"

#include <algorithm>
#include <cmath>

#include "PathGeometry.h"
#include "crand.h"

namespace {

FishPath Line(SecondPointFrom from, float x0, float y0, float x1, float y1, float step) {
  float x[2] = {x0, x1}, y[2] = {y0, y1};
  FishPath path;
  BuildLinePath(x, y, 2, path, step, from);
  return path;
}
}  // namespace

void SceneFormations::Build(float W, float H, SecondPointFrom from) {
  from_ = from;
  for (auto& table : tables_) table.clear();
  // The second and seventh builders draw from the shared random generator, so changing their order
  // changes the paths a given seed yields.
  BuildOne(W, H);
  BuildTwo(W, H);
  BuildThree(W, H);
  BuildFour(W, H);
  BuildFive(W, H);
  BuildSix(W, H);
  BuildSeven(W, H);
}

const FishPath* SceneFormations::Path(int formation, int index) const {
  // Formations count from 1, fish from 0.
  if (formation < 1 || formation > 7 || index < 0) return nullptr;
  const auto& table = tables_[formation - 1];
  return static_cast<std::size_t>(index) < table.size() ? &table[static_cast<std::size_t>(index)] : nullptr;
}

bool SceneFormations::Pause(int index, int& point, int& steps) const {
  if (tables_[1].empty() || index < 0 || index >= kFormationSizes[1]) return false;
  // The first 200 fish each have their own stopping point and share one length, kept in slot 200.
  // The later ones share slots 201 and 202.
  point = index < 200 ? pauses_[static_cast<std::size_t>(index)] : pauses_[201];
  steps = index < 200 ? pauses_[200] : pauses_[202];
  return true;
}

void SceneFormations::BuildOne(float W, float H) {
  const float sy = H / 900;
  // The big circle starts just outside the right edge, touching it. At height 900 R is 330 and cy
  // 450, and the small rings sit 165 from its centre.
  const float R = (H - 240 * sy) / 2, cx = W + R, cy = 120 * sy + R, step = 1.5f * W / 1601;
  std::vector<PlainPoint> starts(210);
  struct Ring {
    int count;
    float angle;  // of the ring's centre around C, or none
    bool offset;
    float radius;
  } rings[] = {{100, 0, false, R},          {17, -3 * kPi / 4, true, R / 3},
               {17, -kPi / 4, true, R / 3}, {30, 3 * kPi / 4, true, R / 3},
               {30, kPi / 4, true, R / 3},  {15, 0, false, R / 4}};
  int at = 0;
  for (const Ring& r : rings) {
    float rx = cx + (r.offset ? R / 2 * std::cos(r.angle) : 0), ry = cy + (r.offset ? R / 2 * std::sin(r.angle) : 0);
    BuildCirclePoints(rx, ry, r.radius, &starts[static_cast<std::size_t>(at)], r.count);
    at += r.count;
  }
  // The rings take 100 + 17 + 17 + 30 + 30 + 15 = 209 places, which leaves the last for the centre
  // fish.
  starts[209] = {cx, cy};
  for (const PlainPoint& s : starts) tables_[0].push_back(Line(from_, s.x, s.y, -2 * R, s.y, step));
  // Covers the first point too, whose direction the line builder merely sets to 1.
  for (PathPoint& p : tables_[0][209]) p.direction = kPi;
}

void SceneFormations::BuildTwo(float W, float H) {
  const float sx = W / 1601, sy = H / 900, step = 3 * sx;
  auto& table = tables_[1];
  const float m = 27 * sx / 2, g = (W - 2 * m) / 100;
  // Height 900 gives 195, so the random delay is 0 to 194 pixels. The floor of 1 prevents a modulo
  // by zero in a very low window.
  const int q = std::max(1, 3 * static_cast<int>(65 * sy));
  for (int i = 0; i < 200; ++i) {
    const float x = m + static_cast<float>(i % 100) * g;
    const float r = static_cast<float>(win32::Random() % q);
    table.push_back(i < 100 ? Line(from_, x, -65 - r, x, H + 65, step) : Line(from_, x, H + 65 + r, x, -65, step));
  }
  const float widths[7] = {270, 226, 375, 420, 540, 454, 600};
  float w[7], s[7];
  for (int k = 0; k < 7; ++k) {
    w[k] = widths[k] * sx;
    // A running sum lines the large fish up one behind another: at width 1601 they start 270, 496,
    // 871 and so on up to 2885 pixels outside.
    s[k] = w[k] + (k ? s[k - 1] : 0);
  }
  for (int k = 0; k < 7; ++k) table.push_back(Line(from_, -s[k], H / 2 - 125 * sy, W + w[k], H / 2 - 125 * sy, step));
  for (int k = 0; k < 7; ++k) table.push_back(Line(from_, W + s[k], H / 2 + 125 * sy, -w[k], H / 2 + 125 * sy, step));
  int latest = 0;
  for (int i = 0; i < 200; ++i) {
    const FishPath& path = table[static_cast<std::size_t>(i)];
    int index = 0;
    for (std::size_t p = 0; p < path.size(); ++p) {
      // Finds the first point 180 design pixels inside the fish's own edge. At 1601 by 900 without
      // delay, 245 pixels at 3 a step give index 82.
      if (i < 100 ? path[p].y >= 180 * sy : path[p].y < H - 180 * sy) {
        index = static_cast<int>(p);
        break;
      }
    }
    pauses_[static_cast<std::size_t>(i)] = index;
    latest = std::max(latest, index);
  }
  // The small fish pause for as many steps as the longest large path has points, about 1697 at
  // width 1601.
  pauses_[200] = static_cast<int>(Line(from_, -s[6], 0, W + w[6], 0, step).size());
  pauses_[201] = 0;
  // The large fish are held at their first point for one step more than the slowest small fish
  // needs to reach its stop.
  pauses_[202] = latest + 1;
}

void SceneFormations::BuildThree(float W, float H) {
  const float sy = H / 900;
  const float R = (H - 240 * sy) / 2, cy = 120 * sy + R, step = 1.5f * W / 1601;
  auto& table = tables_[2];
  for (int side = 0; side < 2; ++side) {
    // Each side sends three concentric rings and a centre fish, 121 paths in all, from just
    // outside its edge to the far side.
    const float cx = side == 0 ? W + R : -R, endX = side == 0 ? -2 * R : W + 2 * R;
    for (auto [count, radius] : {std::pair{50, R}, std::pair{40, R * 40 / 50}, std::pair{30, R * 30 / 50}}) {
      std::vector<PlainPoint> ring(static_cast<std::size_t>(count));
      BuildCirclePoints(cx, cy, radius, ring.data(), count);
      for (const PlainPoint& p : ring) table.push_back(Line(from_, p.x, p.y, endX, p.y, step));
    }
    table.push_back(Line(from_, cx, cy, endX, cy, step));
  }
}

void SceneFormations::BuildFour(float W, float H) {
  const float sx = W / 1601, sy = H / 900, d = 512 * sx, h = 304 * sy, step = 3 * sx;
  const PlainPoint P[8] = {{0, H - h / 2}, {h / 2, H},     {W - h / 2, H}, {W, H - h / 2},
                           {W, h / 2},     {W - h / 2, 0}, {h / 2, 0},     {0, h / 2}};
  const PlainPoint Q[8] = {{W - h / 2, 0}, {W, h / 2},     {0, h / 2},     {h / 2, 0},
                           {h / 2, H},     {0, H - h / 2}, {W, H - h / 2}, {W - h / 2, H}};
  const PlainPoint E[8] = {{W - h / 2 + d, -h}, {W + d, -h / 2}, {-d, -h / 2},       {h / 2 - d, -h},
                           {h / 2 - d, H + h},  {-d, H + h / 2}, {W + d, H + h / 2}, {W - h / 2 + d, H + h}};
  for (int g = 0; g < 8; ++g) {
    const float length = GetDistance(Q[g].x, Q[g].y, P[g].x, P[g].y);
    const float vx = (Q[g].x - P[g].x) / length, vy = (Q[g].y - P[g].y) / length;
    for (int i = 0; i < 8; ++i) {
      // The eight fish of a group queue on the line from Q through P, beyond P, at 0.5, 1.5 up to
      // 7.5 times d. All then head for the group's one exit E.
      const float back = (0.5f + static_cast<float>(i)) * d;
      tables_[3].push_back(Line(from_, P[g].x - back * vx, P[g].y - back * vy, E[g].x, E[g].y, step));
    }
  }
}

void SceneFormations::BuildFive(float W, float H) {
  const float sy = H / 900, R = (H - 200 * sy) / 2;
  const PlainPoint CL{W / 4, 100 * sy + R}, CR{W - W / 4, 100 * sy + R};
  const float e = 0.02617994f;
  auto& table = tables_[4];
  // The paths must exist beforehand, as the loops below add one point to every fish of a ring per
  // time step.
  table.assign(236, {});
  // T is the angle a ring turns before leaving, with 240 steps to a turn. It grows inwards around
  // each centre, from two turns for the first ring to three for the last, so the outer rings peel
  // off first.
  struct Ring {
    int base, n;
    PlainPoint centre;
    float radius, T;
  } rings[] = {
      {0, 40, CL, R, 12.566371f},
      {40, 40, CR, R, 14.137168f},
      {80, 40, CR, R - 34.5f * sy, 15.707963f},
      {120, 40, CL, R - 36 * sy, 16.493362f},
      {160, 24, CL, R - 36 * sy - 56 * sy, 17.278759f},
      {184, 24, CR, R - 34.5f * sy - 58.5f * sy, 17.802359f},
      {208, 13, CR, R - 34.5f * sy - 58.5f * sy - 65 * sy, 18.325958f},
      {221, 13, CL, R - 36 * sy - 56 * sy - 68 * sy, 18.849556f},
  };
  std::vector<PathPoint> ring(40);
  for (const Ring& r : rings) {
    for (float t = 0; t <= r.T; t += e) {
      BuildCirclePath(r.centre.x, r.centre.y, r.radius, ring.data(), r.n, t, e);
      for (int i = 0; i < r.n; ++i)
        table[static_cast<std::size_t>(r.base + i)].push_back(ring[static_cast<std::size_t>(i)]);
    }
  }
  for (float t = 0; t <= 19.373156f; t += e) table[234].push_back({CL.x, CL.y, t - kPi / 2});
  for (float t = 0; t <= 19.896755f; t += e) table[235].push_back({CR.x, CR.y, t - kPi / 2});
  for (FishPath& path : table) {
    // A copy, because the insert below may move the path's storage.
    const PathPoint last = path.back();
    float ex, ey;
    GetExitPoint(W, last.x, last.y, last.direction, ex, ey);
    FishPath leave = Line(from_, last.x, last.y, ex, ey, 5 * W / 1601);
    // The line's first direction is a fixed 1 and its second may be measured from the origin; both
    // are replaced so that the fish leaves without a jerk.
    for (std::size_t i = 0; i < leave.size() && i < 2; ++i) leave[i].direction = last.direction;
    path.insert(path.end(), leave.begin(), leave.end());
  }
}

void SceneFormations::BuildSix(float W, float H) {
  const float sx = W / 1601, sy = H / 900;
  auto& table = tables_[5];
  for (int i = 0; i < 240; ++i) {
    const float x = static_cast<float>(i % 30 + 1) * W / 31;
    if ((i / 30) % 2 == 0) {
      // The moving point starts on its from point, and the path ends once it has gone farther than
      // the from-to distance. Rows of 30 alternate between upwards and downwards.
      table.push_back({{x, H + 30 * sy, -kPi / 2}, {x, H + 30 * sy, -kPi / 2}, {x, -40 * sy, -kPi / 2}});
    } else {
      table.push_back({{x, -40 * sy, kPi / 2}, {x, -40 * sy, kPi / 2}, {x, H + 30 * sy, kPi / 2}});
    }
  }
  FishPath waveA, waveB;
  // The phases lie half a turn apart, so the two waves mirror each other about the middle of the
  // window.
  BuildWavePath(-200 * sx, H / 2, W + 200 * sx, 3 * sx, kPi / 2, 300 * sy, W + 4.0f / 3.0f, waveA);
  BuildWavePath(-200 * sx, H / 2, W + 200 * sx, 3 * sx, -kPi / 2, 300 * sy, W + 4.0f / 3.0f, waveB);
  for (int j = 0; j < 18; ++j) table.push_back(j % 2 == 0 ? waveB : waveA);
}

void SceneFormations::BuildSeven(float W, float H) {
  auto& table = tables_[6];
  const float mx = W / 2, my = H / 2;
  // Nine rounds of 30 fish leave the centre 12 degrees apart, each as a single moving point.
  for (int i = 0; i < 270; ++i) table.push_back({{mx, my, 2 * kPi * static_cast<float>(i % 30) / 30}});
  const PlainPoint corners[4] = {{-W / 2, -H / 2}, {W / 2, -H / 2}, {W / 2, H / 2}, {-W / 2, H / 2}};
  for (const PlainPoint& c : corners) table.push_back({{mx, my, std::atan2(c.y, c.x)}});
  table.push_back({{mx, my, 0}});
  table.push_back({{mx, my, kPi}});
  table.push_back({{mx, my, static_cast<float>(win32::Random() % 1000) / 1000.0f * 2 * kPi}});
}
