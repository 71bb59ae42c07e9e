// Path geometry of the fish games: angle and distance helpers and the builders that turn
// control points into paths with a fixed spacing. No state; any thread.
#pragma once

#include <vector>

#include "PathPoint.h"

inline constexpr float kPi = 3.14159265f;

struct PlainPoint {
  float x = 0;
  float y = 0;
};

int Factorial(int n);
int Binomial(int n, int k);
float GetDistance(float x1, float y1, float x2, float y2);
// The direction from (x2, y2) to (x1, y1) in [-pi, pi]; 0 when they coincide.
float GetLineAngle(float x1, float y1, float x2, float y2);
float NormalizeAngle(float angle);
// A point 300 pixels beyond the left or right edge on the line through (x, y).
void GetExitPoint(float width, float x, float y, float direction, float& ex, float& ey);

// Where the direction of a path's second point is measured from: the first point (fish
// game one) or the origin (fish game two); from the third point on, from the point before.
enum class SecondPointFrom { Start, Origin };

void BuildLinePoints(const float* x, const float* y, int count, std::vector<PlainPoint>& out, float step);
void BuildLinePath(const float* x, const float* y, int count, FishPath& out, float step,
                   SecondPointFrom from = SecondPointFrom::Start);
void BuildBezierPath(const float* x, const float* y, int count, FishPath& out, float step,
                     SecondPointFrom from = SecondPointFrom::Start);
void BuildCirclePoints(float cx, float cy, float radius, PlainPoint* out, int count);
void BuildCirclePath(float cx, float cy, float radius, PathPoint* out, int count, float start, float angleStep);
// Appends.
void BuildWavePath(float x0, float y0, float x1, float dx, float phase, float amplitude, float wavelength,
                   FishPath& out);
