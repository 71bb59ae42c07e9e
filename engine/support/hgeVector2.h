// A two-component float vector with a fast normalisation. Plain value; any thread.
#pragma once

// Approximate 1/sqrt(v) for a positive v: one Newton step from the bit-level guess.
float FastInverseSqrt(float v);

class hgeVector2 {
 public:
  float x, y;

  hgeVector2(float _x = 0.0f, float _y = 0.0f) : x(_x), y(_y) {}

  hgeVector2 operator-() const { return hgeVector2(-x, -y); }
  hgeVector2 operator-(const hgeVector2& v) const { return hgeVector2(x - v.x, y - v.y); }
  hgeVector2 operator+(const hgeVector2& v) const { return hgeVector2(x + v.x, y + v.y); }
  hgeVector2& operator-=(const hgeVector2& v) { x -= v.x; y -= v.y; return *this; }
  hgeVector2& operator+=(const hgeVector2& v) { x += v.x; y += v.y; return *this; }
  bool operator==(const hgeVector2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const hgeVector2& v) const { return !(*this == v); }
  hgeVector2 operator/(float s) const { return hgeVector2(x / s, y / s); }
  hgeVector2 operator*(float s) const { return hgeVector2(x * s, y * s); }
  hgeVector2& operator*=(float s) { x *= s; y *= s; return *this; }

  float Dot(const hgeVector2* v) const { return x * v->x + y * v->y; }
  float Length() const;
  // Radians: of this vector alone, or between this vector and v.
  float Angle(const hgeVector2* v = nullptr) const;
  hgeVector2* Normalize();
  hgeVector2* Rotate(float a);
};
