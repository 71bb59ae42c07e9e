/*
 * Small calculations for the display's texts and digits, each working from its arguments alone;
 * PlaceDigits takes its digit count from DecimalDigits.
 */
#include "HudTexts.h"

#include <cmath>

#include "PathGeometry.h"

std::u16string RoomTitle(const std::u16string& name) {
  auto between = [&](char16_t open, char16_t close, std::u16string& out) {
    const std::size_t a = name.find(open);
    // "Room(3)" gives "3", while "(3)Room" is kept whole because its parenthesis comes first.
    if (a == std::u16string::npos || a == 0) return false;
    const std::size_t b = name.find(close, a + 1);
    if (b == std::u16string::npos) return false;
    out = name.substr(a + 1, b - a - 1);
    return true;
  };
  std::u16string out;
  if (between(u'\uFF08', u'\uFF09', out) || between(u'(', u')', out)) return out;
  return name;
}

int IdleCountdown(std::uint32_t g) {
  // The first test also keeps the unsigned subtraction from wrapping. 60001 gives 9 and 69999
  // gives 0.
  if (g <= 60000 || g - 60000 >= 10000) return -1;
  return static_cast<int>((70000 - g) / 1000);
}

int DecimalDigits(std::int64_t value) {
  int n = 1;
  for (; value >= 10; value /= 10) ++n;
  return n;
}

float DigitRowScale(int digits, float scaleX) {
  return digits > 14 ? 14.0f / static_cast<float>(digits) * scaleX : scaleX;
}

std::vector<DigitPlace> PlaceDigits(std::int64_t value, float x, float y, float angle, float step, bool fromEnd) {
  std::vector<DigitPlace> row;
  if (value < 0) return row;
  const int n = DecimalDigits(value);
  const float dx = std::cos(angle) * step, dy = std::sin(angle) * step;
  if (!fromEnd) {
    // The row starts half its length ahead, as digits are laid backwards: three digits stand at
    // +1, 0 and -1 steps.
    const float half = static_cast<float>(n - 1) / 2.0f;
    x += dx * half;
    y += dy * half;
  }
  for (int k = 0; k < n; ++k, value /= 10)
    row.push_back({static_cast<int>(value % 10), x - dx * static_cast<float>(k), y - dy * static_cast<float>(k)});
  return row;
}

float BannerBob(float seconds, int index) {
  // Squaring the angle makes the letters swing faster as time passes; even and odd ones take
  // opposite signs.
  const float a = seconds * kPi / 20 + static_cast<float>(index) * kPi / 4;
  const float v = 15 * std::sin(a * a);
  return index % 2 == 0 ? -v : v;
}
