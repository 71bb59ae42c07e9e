// An axis-aligned rectangle. Plain value; any thread.
#pragma once

class hgeBox {
 public:
  float x1, y1, x2, y2;

  hgeBox() : x1(0), y1(0), x2(0), y2(0), bClean(true) {}
  hgeBox(float _x1, float _y1, float _x2, float _y2) : x1(_x1), y1(_y1), x2(_x2), y2(_y2), bClean(false) {}

  void Clear() { bClean = true; }
  bool IsClean() const { return bClean; }
  void Set(float _x1, float _y1, float _x2, float _y2) { x1 = _x1; y1 = _y1; x2 = _x2; y2 = _y2; bClean = false; }
  void SetRadius(float x, float y, float r) { Set(x - r, y - r, x + r, y + r); }
  // Widens the box to hold (x, y); the first point of a clean box becomes the whole box.
  void Encapsulate(float x, float y);
  // Left and top edges inside, right and bottom outside.
  bool Contains(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
  // The two boxes share an area or an edge.
  bool Intersect(const hgeBox* box) const;

 private:
  bool bClean;
};
