// The fish games' head-up display rules: the room's title, the idle warning's countdown,
// where a number's digits go and how the closing banner's letters bob. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The part of the room name inside the first full-width parentheses when the opening
// one is not the first character and a closing one follows; else the same with ASCII
// parentheses; else the whole name.
std::u16string RoomTitle(const std::u16string& roomName);

// The seconds the idle warning shows `sinceShotMs` after the last own shot: 9 down to 0
// between 60 and 70 s; -1 outside.
int IdleCountdown(std::uint32_t sinceShotMs);

// Decimal digits of a value not below 0; at least 1.
int DecimalDigits(std::int64_t value);

// The horizontal scale of a row of `digits` digits: above 14 the row is kept to the
// width of 14.
float DigitRowScale(int digits, float scaleX);

struct DigitPlace {
  int digit;
  float x, y;
};

// A row of digits, least significant first, each `step` pixels before the last along
// `angle`; centred on (x, y) unless `fromEnd` (then the least significant one is at
// (x, y) and the row runs back from it). Empty for a negative value.
std::vector<DigitPlace> PlaceDigits(std::int64_t value, float x, float y, float angle, float step, bool fromEnd);

// The bob of the closing banner's letter or digit `index`, `seconds` after it showed.
float BannerBob(float seconds, int index);
