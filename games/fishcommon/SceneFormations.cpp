#include "SceneFormations.h"

#include <algorithm>
#include <cmath>

#include "FishGeometry.h"

namespace {

void Line(float x0, float y0, float x1, float y1, FishPath& out, float step) {
  const float x[2] = {x0, x1}, y[2] = {y0, y1};
  BuildLinePath(x, y, 2, out, step);
}

// Rings of start points, each fish swimming horizontally to endX.
struct Ring {
  int count;
  float cx, cy, radius;
};

void RingsToX(std::vector<FishPath>& table, const Ring* rings, int n, float endX, float step) {
  for (int r = 0; r < n; ++r) {
    std::vector<Point2> points(static_cast<std::size_t>(rings[r].count));
    if (rings[r].count == 1)
      points[0] = {rings[r].cx, rings[r].cy};
    else
      BuildCirclePoints(rings[r].cx, rings[r].cy, rings[r].radius, points.data(), rings[r].count);
    for (const Point2& p : points) {
      table.emplace_back();
      Line(p.x, p.y, endX, p.y, table.back(), step);
    }
  }
}

}  // namespace

void SceneFormations::Clear() {
  for (auto& table : tables_) table.clear();
  pauses_.fill(0);
}

void SceneFormations::Build(float width, float height, const std::function<int()>& random) {
  Clear();
  BuildOne(width, height);
  BuildTwo(width, height, random);
  BuildThree(width, height);
  BuildFour(width, height);
  BuildFive(width, height);
  BuildSix(width, height);
  BuildSeven(width, height, random);
}

const FishPath* SceneFormations::GetPath(int formation, int index) const {
  if (formation < 1 || formation > kFormationCount || index < 0) return nullptr;
  const auto& table = tables_[static_cast<std::size_t>(formation - 1)];
  return static_cast<std::size_t>(index) < table.size() ? &table[static_cast<std::size_t>(index)] : nullptr;
}

bool SceneFormations::GetPause(int index, int& point, int& steps) const {
  if (index < 0 || index >= kFormationSizes[1]) return false;
  if (index < 200) {
    point = pauses_[static_cast<std::size_t>(index)];
    steps = pauses_[200];
  } else {
    point = pauses_[201];
    steps = pauses_[202];
  }
  return true;
}

void SceneFormations::BuildOne(float w, float h) {
  float sy = h / 900;
  float r = (h - 240 * sy) / 2;
  float cx = w + r, cy = 120 * sy + r;
  float step = 1.5f * w / 1601;
  auto at = [&](float angle) { return Point2{cx + (r / 2) * std::cos(angle), cy + (r / 2) * std::sin(angle)}; };
  Point2 a = at(-3 * kPi / 4), b = at(-kPi / 4), c = at(3 * kPi / 4), d = at(kPi / 4);
  const Ring rings[] = {{100, cx, cy, r},       {17, a.x, a.y, r / 3}, {17, b.x, b.y, r / 3},
                        {30, c.x, c.y, r / 3},  {30, d.x, d.y, r / 3}, {15, cx, cy, r / 4},
                        {1, cx, cy, 0}};
  auto& table = tables_[0];
  RingsToX(table, rings, 7, -2 * r, step);
  for (PathPoint& p : table.back()) p.direction = kPi;
}

void SceneFormations::BuildTwo(float w, float h, const std::function<int()>& random) {
  float sx = w / 1601, sy = h / 900;
  float step = 3 * sx;
  float m = 27 * sx / 2, g = (w - 2 * m) / 100;
  int q = 3 * static_cast<int>(65 * sy);
  auto& table = tables_[1];
  for (int i = 0; i < 200; ++i) {
    float x = m + static_cast<float>(i % 100) * g;
    int rv = q > 0 ? random() % q : 0;
    float r = static_cast<float>(rv);
    table.emplace_back();
    if (i < 100)
      Line(x, -65 - r, x, h + 65, table.back(), step);
    else
      Line(x, h + 65 + r, x, -65, table.back(), step);
  }
  const float widths[7] = {270, 226, 375, 420, 540, 454, 600};
  float wk[7], sk[7];
  float sum = 0;
  for (int k = 0; k < 7; ++k) {
    wk[k] = sx * widths[k];
    sum += wk[k];
    sk[k] = sum;
  }
  float upper = h / 2 - 125 * sy, lower = h / 2 + 125 * sy;
  for (int k = 0; k < 7; ++k) {
    table.emplace_back();
    Line(-sk[k], upper, w + wk[k], upper, table.back(), step);
  }
  for (int k = 0; k < 7; ++k) {
    table.emplace_back();
    Line(w + sk[k], lower, -wk[k], lower, table.back(), step);
  }
  int latest = 0;
  for (int i = 0; i < 200; ++i) {
    const FishPath& path = table[static_cast<std::size_t>(i)];
    int index = 0;
    for (std::size_t j = 0; j < path.size(); ++j) {
      bool inside = i < 100 ? path[j].y >= 180 * sy : path[j].y < h - 180 * sy;
      if (inside) {
        index = static_cast<int>(j);
        break;
      }
    }
    pauses_[static_cast<std::size_t>(i)] = index;
    latest = std::max(latest, index);
  }
  FishPath longest;
  Line(-sk[6], 0, w + wk[6], 0, longest, step);
  pauses_[200] = static_cast<std::int32_t>(longest.size());
  pauses_[201] = 0;
  pauses_[202] = latest + 1;
}

void SceneFormations::BuildThree(float w, float h) {
  float sy = h / 900;
  float r = (h - 240 * sy) / 2;
  float cy = 120 * sy + r;
  float step = 1.5f * w / 1601;
  const Ring right[] = {{50, w + r, cy, r}, {40, w + r, cy, r * 40 / 50}, {30, w + r, cy, r * 30 / 50}, {1, w + r, cy, 0}};
  const Ring left[] = {{50, -r, cy, r}, {40, -r, cy, r * 40 / 50}, {30, -r, cy, r * 30 / 50}, {1, -r, cy, 0}};
  RingsToX(tables_[2], right, 4, -2 * r, step);
  RingsToX(tables_[2], left, 4, w + 2 * r, step);
}

void SceneFormations::BuildFour(float w, float h) {
  float sx = w / 1601, sy = h / 900;
  float d = 512 * sx, hh = 304 * sy, step = 3 * sx;
  const Point2 p[8] = {{0, h - hh / 2}, {hh / 2, h}, {w - hh / 2, h}, {w, h - hh / 2},
                       {w, hh / 2},     {w - hh / 2, 0}, {hh / 2, 0}, {0, hh / 2}};
  const Point2 q[8] = {{w - hh / 2, 0}, {w, hh / 2}, {0, hh / 2}, {hh / 2, 0},
                       {hh / 2, h},     {0, h - hh / 2}, {w, h - hh / 2}, {w - hh / 2, h}};
  const Point2 e[8] = {{w - hh / 2 + d, -hh}, {w + d, -hh / 2}, {-d, -hh / 2},     {hh / 2 - d, -hh},
                       {hh / 2 - d, h + hh},  {-d, h + hh / 2}, {w + d, h + hh / 2}, {w - hh / 2 + d, h + hh}};
  auto& table = tables_[3];
  for (int g = 0; g < 8; ++g) {
    float vx = q[g].x - p[g].x, vy = q[g].y - p[g].y;
    float len = std::sqrt(vx * vx + vy * vy);
    vx /= len;
    vy /= len;
    for (int i = 0; i < 8; ++i) {
      float back = (0.5f + static_cast<float>(i)) * d;
      table.emplace_back();
      Line(p[g].x - back * vx, p[g].y - back * vy, e[g].x, e[g].y, table.back(), step);
    }
  }
}

void SceneFormations::BuildFive(float w, float h) {
  float sy = h / 900;
  float r = (h - 200 * sy) / 2;
  Point2 cl{w / 4, 100 * sy + r}, cr{w - w / 4, 100 * sy + r};
  const float e = 0.02617994f;
  struct Circle {
    int n;
    Point2 c;
    float radius, end;
  };
  const Circle rings[] = {
      {40, cl, r, 12.566371f},
      {40, cr, r, 14.137168f},
      {40, cr, r - 34.5f * sy, 15.707963f},
      {40, cl, r - 36 * sy, 16.493362f},
      {24, cl, r - 36 * sy - 56 * sy, 17.278759f},
      {24, cr, r - 34.5f * sy - 58.5f * sy, 17.802359f},
      {13, cr, r - 34.5f * sy - 58.5f * sy - 65 * sy, 18.325958f},
      {13, cl, r - 36 * sy - 56 * sy - 68 * sy, 18.849556f},
  };
  auto& table = tables_[4];
  table.assign(236, FishPath{});
  std::size_t base = 0;
  std::vector<PathPoint> ring;
  for (const Circle& c : rings) {
    ring.resize(static_cast<std::size_t>(c.n));
    for (float t = 0; t <= c.end; t += e) {
      BuildCirclePath(c.c.x, c.c.y, c.radius, ring.data(), c.n, t, e);
      for (int i = 0; i < c.n; ++i) table[base + static_cast<std::size_t>(i)].push_back(ring[static_cast<std::size_t>(i)]);
    }
    base += static_cast<std::size_t>(c.n);
  }
  const struct {
    Point2 c;
    float end;
  } turners[2] = {{cl, 19.373156f}, {cr, 19.896755f}};
  for (const auto& turner : turners) {
    for (float t = 0; t <= turner.end; t += e) table[base].push_back({turner.c.x, turner.c.y, t - kPi / 2});
    ++base;
  }
  FishPath leave;
  for (FishPath& path : table) {
    PathPoint last = path.back();
    float ex, ey;
    GetExitPoint(w, last.x, last.y, last.direction, ex, ey);
    Line(last.x, last.y, ex, ey, leave, 5 * w / 1601);
    for (std::size_t i = 0; i < leave.size() && i < 2; ++i) leave[i].direction = last.direction;
    path.insert(path.end(), leave.begin(), leave.end());
  }
}

void SceneFormations::BuildSix(float w, float h) {
  float sx = w / 1601, sy = h / 900;
  auto& table = tables_[5];
  for (int i = 0; i < 240; ++i) {
    float x = static_cast<float>(i % 30 + 1) * w / 31;
    float bottom = h + 30 * sy, top = -40 * sy;
    if ((i / 30) % 2 == 0)
      table.push_back({{x, bottom, -kPi / 2}, {x, bottom, -kPi / 2}, {x, top, -kPi / 2}});
    else
      table.push_back({{x, top, kPi / 2}, {x, top, kPi / 2}, {x, bottom, kPi / 2}});
  }
  FishPath waveA, waveB;
  BuildWavePath(-200 * sx, h / 2, w + 200 * sx, 3 * sx, kPi / 2, 300 * sy, w + 4.0f / 3, waveA);
  BuildWavePath(-200 * sx, h / 2, w + 200 * sx, 3 * sx, -kPi / 2, 300 * sy, w + 4.0f / 3, waveB);
  for (int j = 0; j < 18; ++j) table.push_back(j % 2 == 0 ? waveB : waveA);
}

void SceneFormations::BuildSeven(float w, float h, const std::function<int()>& random) {
  auto& table = tables_[6];
  float mx = w / 2, my = h / 2;
  for (int i = 0; i < 270; ++i) table.push_back({{mx, my, 2 * kPi * static_cast<float>(i % 30) / 30}});
  const Point2 corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  for (const Point2& c : corners) table.push_back({{mx, my, std::atan2(c.y, c.x)}});
  table.push_back({{mx, my, 0}});
  table.push_back({{mx, my, kPi}});
  table.push_back({{mx, my, static_cast<float>(random() % 1000) / 1000 * 2 * kPi}});
}
