// A rotated rectangle in which fish, bullets and area catches test positions, and the
// play-area test. Plain values; any thread.
#pragma once

class CHitBox {
 public:
  void Clear();
  // The rectangle of that size centred on (cx, cy), turned by angle; corners in the
  // order (-a,-b), (a,-b), (a,b), (-a,b).
  void SetRotatedRect(float width, float height, float cx, float cy, float angle);
  // A point on an edge is inside.
  bool Contains(float x, float y) const;
  float X(int corner) const { return x_[corner & 3]; }
  float Y(int corner) const { return y_[corner & 3]; }

 private:
  float x_[4] = {};
  float y_[4] = {};
};

// Strictly inside the window less 44 design units at the top and 45 at the bottom.
bool IsInPlayArea(float x, float y, float width, float height);
