/*
 * Grows a rectangle to take in points and tests two rectangles for overlap by comparing edges per
 * axis.
 */
#include "hgeBox.h"

void hgeBox::Encapsulate(float x, float y) {
  if (bClean) {
    x1 = x2 = x;
    y1 = y2 = y;
    bClean = false;
    return;
  }
  if (x < x1) x1 = x;
  if (x > x2) x2 = x;
  if (y < y1) y1 = y;
  if (y > y2) y2 = y;
}

bool hgeBox::Intersect(const hgeBox* box) const {
  return x1 <= box->x2 && box->x1 <= x2 && y1 <= box->y2 && box->y1 <= y2;
}
