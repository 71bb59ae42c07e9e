// Path geometry of the fish games: angle and distance helpers and the builders that turn
// a few control points into a path with a fixed spacing. No state; any thread.
#pragma once

#include <vector>

#include "PathPoint.h"

struct Point2 {
  float x = 0;
  float y = 0;
};

inline constexpr float kPi = 3.14159265358979f;

int Factorial(int n);
int Binomial(int n, int k);
float GetDistance(float x1, float y1, float x2, float y2);
// Direction of the vector from (x2, y2) to (x1, y1), in [-pi, pi]; 0 for one point.
float GetLineAngle(float x1, float y1, float x2, float y2);
// The same angle in [0, 2 pi).
float NormalizeAngle(float angle);
// A point 300 pixels beyond the left or right window edge on the line through (x, y).
void GetExitPoint(float width, float x, float y, float direction, float& ex, float& ey);

void BuildLinePoints(const float* x, const float* y, int count, std::vector<Point2>& out, float step);
void BuildLinePath(const float* x, const float* y, int count, FishPath& out, float step);
void BuildBezierPath(const float* x, const float* y, int count, FishPath& out, float step);
void BuildCirclePoints(float cx, float cy, float radius, Point2* out, int count);
void BuildCirclePath(float cx, float cy, float radius, PathPoint* out, int count, float start, float step);
// Appends; nothing for dx <= 0 (it would never reach x1).
void BuildWavePath(float x0, float y0, float x1, float dx, float phase, float amplitude, float wavelength,
                   FishPath& out);
