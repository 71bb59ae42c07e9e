// Seat-relative placement: a local offset stated for a seat of angle 0 (x to the right,
// y down, the seat looking up the screen) turns with the seat. Both fish games derive
// their per-chair point tables from their seat points this way.
#pragma once

#include <array>
#include <cmath>

struct SeatPoint {
  float x;
  float y;
  bool operator==(const SeatPoint&) const = default;
};

// The edge a seat sits at: chip stacks and digit rows run along it, labels point into
// the table.
enum class SeatSide { Top, Right, Bottom, Left };

// The seat angles in use are 0, pi, -pi/2 and pi/2; others turn by rotation.
inline SeatPoint TurnOffset(float angle, float dx, float dy) {
  constexpr float kPi = 3.14159265f;
  if (std::fabs(angle) < 1e-4f) return {dx, dy};
  if (std::fabs(std::fabs(angle) - kPi) < 1e-4f) return {-dx, -dy};
  if (std::fabs(angle + kPi / 2) < 1e-4f) return {dy, -dx};
  if (std::fabs(angle - kPi / 2) < 1e-4f) return {-dy, dx};
  float c = std::cos(angle), s = std::sin(angle);
  return {dx * c - dy * s, dx * s + dy * c};
}

template <std::size_t N>
std::array<SeatPoint, N> DeriveSeatTable(const std::array<SeatPoint, N>& base, const std::array<float, N>& angles,
                                         float dx, float dy) {
  std::array<SeatPoint, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    SeatPoint turned = TurnOffset(angles[i], dx, dy);
    out[i] = {base[i].x + turned.x, base[i].y + turned.y};
  }
  return out;
}
