/*
 * Places a rectangle's four corners and tests points against its edges, and separately tests
 * points against the window's play area.
 */
#include "CHitBox.h"

#include <cmath>

void CHitBox::Clear() {
  for (int i = 0; i < 4; ++i) x_[i] = y_[i] = 0;
}

void CHitBox::SetRotatedRect(float width, float height, float cx, float cy, float angle) {
  float a = width / 2, b = height / 2;
  float c = std::cos(angle), s = std::sin(angle);
  const float px[4] = {-a, a, a, -a}, py[4] = {-b, -b, b, b};
  for (int i = 0; i < 4; ++i) {
    x_[i] = px[i] * c - py[i] * s + cx;
    y_[i] = px[i] * s + py[i] * c + cy;
  }
}

bool CHitBox::Contains(float x, float y) const {
  int negative = 0, positive = 0;
  for (int k = 0; k < 4; ++k) {
    int prev = (k + 3) % 4;
    // The cross product's sign tells the side of the edge; a point with no mixed signs is inside,
    // whichever way the corners wind.
    float cross = (x - x_[prev]) * (y_[k] - y_[prev]) - (y - y_[prev]) * (x_[k] - x_[prev]);
    if (cross < 0) ++negative;
    if (cross > 0) ++positive;
  }
  return negative == 0 || positive == 0;
}

bool IsInPlayArea(float x, float y, float width, float height) {
  // At height 1800 the limits double: y must lie between 88 and 1710.
  float sy = height / 900;
  return x > 0 && x < width && y > 44 * sy && y < height - 45 * sy;
}
