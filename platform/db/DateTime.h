// A calendar date and time with a status, as the database layer carries dates.
// The value 0 is 1899-12-30 00:00:00, the epoch of the platform's date numbers.
// Plain value type; any thread may use its own copies.
#pragma once

#include <string>
#include <string_view>

#include "types.h"

namespace db {

class DateTime {
 public:
  enum class Status { Valid, Invalid, Null };

  DateTime() = default;  // valid, the value 0
  // Invalid when a part is out of range (year 1..9999, a real day of the month, ...).
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);
  static DateTime FromSystemTime(const SYSTEMTIME& time);
  static DateTime MakeNull();
  // "YYYY-MM-DD[ HH:MM:SS[.fff...]][+zone]" as the server writes timestamps; false otherwise.
  static bool ParseIso(std::string_view text, DateTime& out);

  Status GetStatus() const { return status_; }
  void SetStatus(Status status) { status_ = status; }
  bool IsValid() const { return status_ == Status::Valid; }

  int Year() const { return year_; }
  int Month() const { return month_; }
  int Day() const { return day_; }
  int Hour() const { return hour_; }
  int Minute() const { return minute_; }
  int Second() const { return second_; }
  int Millisecond() const { return millisecond_; }

  // False unless valid; fills the day of the week too.
  bool ToSystemTime(SYSTEMTIME& out) const;
  // "YYYY-MM-DD HH:MM:SS.mmm" (valid values only).
  std::string ToIso() const;

  bool operator==(const DateTime&) const = default;

 private:
  Status status_ = Status::Valid;
  int year_ = 1899, month_ = 12, day_ = 30, hour_ = 0, minute_ = 0, second_ = 0, millisecond_ = 0;
};

}  // namespace db
