/*
 * Checks, parses and formats calendar dates. FromSystemTime and ParseIso both build their value
 * through FromParts, so the range checks stand in one place. A rejected or null value differs from
 * the default one by its status, while its parts stay at 1899-12-30 00:00:00. ToSystemTime goes
 * the other way and works out the weekday from the date.
 */
#include "db/DateTime.h"

#include <cstdio>

namespace db {
namespace {

// 2000 is a leap year through the rule of 400; 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// 0 = Sunday, for the Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year. For 1899-12-30 the sum is 1899 + 474 - 18 + 4 + 4 + 30 = 2393, and 2393 % 7 = 6,
  // a Saturday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// Reads up to `width` digits (at least one); false when none.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t width, int& out) {
  std::size_t start = pos;
  out = 0;
  // The width also bounds the number, so `out` cannot overflow. From "20261" a width of 4 reads
  // 2026 and leaves the 1 for the caller's next check to refuse.
  while (pos < text.size() && pos - start < width && text[pos] >= '0' && text[pos] <= '9') {
    out = out * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  DateTime t;
  bool ok = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && hour >= 0 && hour <= 23 &&
            minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0 && millisecond <= 999;
  // Must follow the month check: DaysInMonth uses the month as an array index, and `&&` skips the
  // call when `ok` is already false.
  ok = ok && day <= DaysInMonth(year, month);
  if (!ok) {
    t.status_ = Status::Invalid;
    return t;
  }
  t.year_ = year;
  t.month_ = month;
  t.day_ = day;
  t.hour_ = hour;
  t.minute_ = minute;
  t.second_ = second;
  t.millisecond_ = millisecond;
  return t;
}

DateTime DateTime::FromSystemTime(const SYSTEMTIME& time) {
  return FromParts(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
}

DateTime DateTime::MakeNull() {
  DateTime t;
  t.status_ = Status::Null;
  return t;
}

bool DateTime::ParseIso(std::string_view text, DateTime& out) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  if (!ReadNumber(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, day))
    return false;
  if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
    ++pos;
    if (!ReadNumber(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, second))
      return false;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      int digits = 0;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Digits past the third are cut off, not rounded: ".123456" gives 123. Shorter fractions
        // are filled up below, so ".5" goes from 5 to 500.
        if (digits < 3) millisecond = millisecond * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
      }
      if (digits == 0) return false;
      for (; digits < 3; ++digits) millisecond *= 10;
    }
  }
  // A zone offset may follow; the value is already in the session's zone.
  if (pos < text.size() && text[pos] != '+' && text[pos] != '-') return false;
  DateTime t = FromParts(year, month, day, hour, minute, second, millisecond);
  // `out` is assigned after the last check, so a failed parse leaves the caller's value alone.
  if (!t.IsValid()) return false;
  out = t;
  return true;
}

bool DateTime::ToSystemTime(SYSTEMTIME& out) const {
  if (status_ != Status::Valid) return false;
  out.wYear = WORD(year_);
  out.wMonth = WORD(month_);
  out.wDayOfWeek = WORD(DayOfWeek(year_, month_, day_));
  out.wDay = WORD(day_);
  out.wHour = WORD(hour_);
  out.wMinute = WORD(minute_);
  out.wSecond = WORD(second_);
  out.wMilliseconds = WORD(millisecond_);
  return true;
}

std::string DateTime::ToIso() const {
  char buffer[40];
  // A valid value takes 23 characters and the terminator, well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year_, month_, day_, hour_, minute_,
                second_, millisecond_);
  return buffer;
}

}  // namespace db
