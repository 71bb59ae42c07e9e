/*
 * Holds one typed value and converts it to a number, a text or raw bits, with an exact decimal
 * type beside it. The integer types and Bool share integer_, the two floating types share real_,
 * and type_ tells which member counts, so the conversions switch on it first. Decimal keeps a
 * magnitude below 2^96 and a power-of-ten scale, and is parsed and printed as one 128-bit integer.
 * Dates turn into days counted from 1899-12-30 through DateNumber.
 */
#include "db/Variant.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "win32/text.h"

namespace db {
namespace {

using U128 = unsigned __int128;
const U128 kDecimalLimit = (U128(1) << 96);

U128 Magnitude(const Decimal& d) { return (U128(d.high) << 64) | d.low; }

// Days from 0001-01-01 to the given date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // falls at the year's end. Day 0 is 0000-03-01; the starting point cancels out because
  // DateNumber takes a difference of two results.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Days since 1 March: for 1 April, (153 * 1 + 2) / 5 + 1 - 1 gives 31.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

}  // namespace

double Decimal::ToDouble() const {
  long double v = static_cast<long double>(Magnitude(*this));
  for (int i = 0; i < scale; ++i) v /= 10;
  return static_cast<double>(negative ? -v : v);
}

std::string Decimal::ToString() const {
  U128 m = Magnitude(*this);
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + int(m % 10)));
    m /= 10;
  } while (m != 0);
  while (digits.size() <= scale) digits.insert(digits.begin(), '0');
  // The padding above guarantees a digit before the point: magnitude 5 with scale 2 goes from "5"
  // to "005" to "0.05".
  if (scale > 0) digits.insert(digits.end() - scale, '.');
  if (negative) digits.insert(digits.begin(), '-');
  return digits;
}

// Accepts an optional sign and digits with at most one point, needing a digit on at least one
// side; spaces, exponents and NaN are refused. On failure out stays untouched. "1.25" gives
// magnitude 125 and scale 2.
bool Decimal::Parse(std::string_view text, Decimal& out) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  std::string integral, fraction;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') integral += text[pos++];
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') fraction += text[pos++];
  }
  if (pos != text.size() || (integral.empty() && fraction.empty())) return false;
  U128 m = 0;
  for (char c : integral) {
    m = m * 10 + U128(c - '0');
    // Checking after each digit keeps m below 2^96, so the next m * 10 cannot overflow 128 bits.
    if (m >= kDecimalLimit) return false;
  }
  // Take fraction digits while they fit; round at the first one that does not.
  std::size_t scale = 0;
  for (; scale < fraction.size() && scale < 28; ++scale) {
    U128 next = m * 10 + U128(fraction[scale] - '0');
    if (next >= kDecimalLimit) break;
    m = next;
  }
  // Looks at the first dropped digit alone and rounds halves away from zero: 28 zeros after the
  // point followed by a 5 give magnitude 1 at scale 28.
  if (scale < fraction.size() && fraction[scale] >= '5') {
    if (m + 1 >= kDecimalLimit) return false;
    m += 1;
  }
  out.low = ULONGLONG(m);
  out.high = DWORD(m >> 64);
  out.scale = BYTE(scale);
  // Zero carries no sign, so "-0.00" prints as "0.00".
  out.negative = negative && m != 0;
  return true;
}

Variant Variant::MakeNull() { return Variant(VarType::Null); }

Variant Variant::FromI1(signed char value) { return Variant(VarType::I1, value); }
Variant Variant::FromUI1(BYTE value) { return Variant(VarType::UI1, value); }
Variant Variant::FromI2(SHORT value) { return Variant(VarType::I2, value); }
Variant Variant::FromI4(INT value) { return Variant(VarType::I4, value); }
Variant Variant::FromI8(LONGLONG value) { return Variant(VarType::I8, value); }
Variant Variant::FromBool(bool value) { return Variant(VarType::Bool, value ? 1 : 0); }

Variant Variant::FromR4(float value) {
  Variant v(VarType::R4);
  v.real_ = value;
  return v;
}

Variant Variant::FromR8(double value) {
  Variant v(VarType::R8);
  v.real_ = value;
  return v;
}

Variant Variant::FromDecimal(const Decimal& value) {
  Variant v(VarType::Decimal);
  v.decimal_ = value;
  return v;
}

Variant Variant::FromText(std::u16string value) {
  Variant v(VarType::Text);
  v.text_ = std::move(value);
  return v;
}

Variant Variant::FromDate(const DateTime& value) {
  Variant v(VarType::Date);
  v.date_ = value;
  return v;
}

// Bool is left out although it also lives in integer_, so callers such as WholeNumber handle it
// separately.
bool Variant::IsInteger() const {
  switch (type_) {
    case VarType::I1:
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
      return true;
    default:
      return false;
  }
}

// The masks cut a sign-extended negative number to its own width: an I2 of -1 gives 0xFFFF. Types
// without a case, such as Text and Decimal, give 0.
ULONGLONG Variant::ValueBits() const {
  switch (type_) {
    case VarType::I1:
    case VarType::UI1:
      return ULONGLONG(integer_) & 0xFF;
    case VarType::I2:
      return ULONGLONG(integer_) & 0xFFFF;
    case VarType::I4:
      return ULONGLONG(integer_) & 0xFFFFFFFFu;
    case VarType::I8:
      return ULONGLONG(integer_);
    case VarType::Bool:
      return integer_ != 0 ? 0xFFFF : 0;
    case VarType::R4: {
      float f = static_cast<float>(real_);
      DWORD bits;
      std::memcpy(&bits, &f, sizeof bits);
      return bits;
    }
    case VarType::R8: {
      ULONGLONG bits;
      std::memcpy(&bits, &real_, sizeof bits);
      return bits;
    }
    case VarType::Date: {
      double d = DateNumber(date_);
      ULONGLONG bits;
      std::memcpy(&bits, &d, sizeof bits);
      return bits;
    }
    default:
      return 0;
  }
}

// True counts as -1 here. Text, Date, Empty and Null give 0 instead of failing, so a caller to
// whom that matters must look at the type first.
double Variant::Number() const {
  switch (type_) {
    case VarType::I1:
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
      return static_cast<double>(integer_);
    case VarType::Bool:
      return integer_ != 0 ? -1.0 : 0.0;
    case VarType::R4:
    case VarType::R8:
      return real_;
    case VarType::Decimal:
      return decimal_.ToDouble();
    default:
      return 0;
  }
}

std::u16string Variant::ToText() const {
  char buffer[64];
  switch (type_) {
    case VarType::Empty:
    case VarType::Null:
      return {};
    case VarType::I1:
    case VarType::UI1:
    case VarType::I2:
    case VarType::I4:
    case VarType::I8:
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(integer_));
      return win32::Utf8ToUtf16(buffer);
    case VarType::Bool:
      return integer_ != 0 ? u"1" : u"0";
    case VarType::R4:
      std::snprintf(buffer, sizeof buffer, "%.9g", real_);
      return win32::Utf8ToUtf16(buffer);
    case VarType::R8:
      std::snprintf(buffer, sizeof buffer, "%.17g", real_);
      return win32::Utf8ToUtf16(buffer);
    case VarType::Decimal:
      return win32::Utf8ToUtf16(decimal_.ToString());
    case VarType::Text:
      return text_;
    case VarType::Date:
      // Keeps at most the first 19 characters, the length of a form such as 2024-01-31 08:05:09;
      // EncodeValue sends the uncut text for date parameters.
      return win32::Utf8ToUtf16(date_.ToIso().substr(0, 19));
  }
  return {};
}

double DateNumber(const DateTime& value) {
  long long days = DaysFromCivil(value.Year(), value.Month(), value.Day()) - DaysFromCivil(1899, 12, 30);
  // The time of day as a share of 86400000 ms: 1900-01-01 12:00 is day 2 and gives 2.5, while
  // 1899-12-29 06:00 is day -1 and gives -1 - 0.25 = -1.25.
  double fraction =
      (value.Hour() * 3600000.0 + value.Minute() * 60000.0 + value.Second() * 1000.0 + value.Millisecond()) /
      86400000.0;
  // Before the epoch the fraction counts forward from the day's start, as the platform does.
  return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

}  // namespace db
