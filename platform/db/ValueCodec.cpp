/*
 * Translates between Variant and the text form that libpq exchanges. DecodeValue picks the Variant
 * type by the column's type OID and falls back to plain text for types it does not list and for
 * dates it cannot parse. EncodeValue goes by the declared parameter type instead, sending integer
 * types through WholeNumber and texts through Utf8. Neither keeps state between calls.
 */
#include "db/ValueCodec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "db/Command.h"
#include "db/Error.h"
#include "win32/text.h"

namespace db {
namespace {

std::string Utf8(const std::u16string& text) {
  // Values are bound as C strings, so a zero character would silently cut the text off at that
  // point.
  if (text.find(u'\0') != std::u16string::npos)
    throw Error(kErrorConversion, u"a text value holds a zero character");
  return win32::Utf16ToUtf8(text);
}

// A whole number for the integer types; the value truncated towards zero, saturated.
LONGLONG WholeNumber(const Variant& v) {
  // Bool is settled here because Variant::Number gives -1 for true, while an integer parameter
  // gets 1.
  if (v.IsInteger() || v.Type() == VarType::Bool) return v.Type() == VarType::Bool ? (v.Bool() ? 1 : 0) : v.Integer();
  if (v.Type() == VarType::Text) {
    std::string s = Utf8(v.Text());
    char* end = nullptr;
    long long n = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be used up: "42" passes, "42.5" and "42 " throw. Digits beyond the
    // 64-bit range saturate inside strtoll.
    if (s.empty() || *end != '\0') throw Error(kErrorConversion, u"the text \"" + v.Text() + u"\" is not a number");
    return n;
  }
  if (v.Type() == VarType::Date) throw Error(kErrorConversion, u"a date cannot be passed as a number");
  double d = std::trunc(v.Number());
  // Must come before the range tests, which are both false for NaN and would let it reach the
  // cast.
  if (std::isnan(d)) throw Error(kErrorConversion, u"not a number");
  // The bound is 2^63, one more than the largest LONGLONG, so whatever passes both tests fits the
  // cast.
  if (d >= 9.2233720368547758e18) return std::numeric_limits<LONGLONG>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<LONGLONG>::min();
  return static_cast<LONGLONG>(d);
}

std::string Number(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

Variant DecodeValue(unsigned int oid, const char* text, bool isNull) {
  if (isNull) return Variant::MakeNull();
  std::string_view s = text ? text : "";
  switch (oid) {
    case kOidBool:
      return Variant::FromBool(s == "t" || s == "true");
    case kOidInt2:
      return Variant::FromI2(SHORT(std::strtol(text, nullptr, 10)));
    case kOidInt4:
      return Variant::FromI4(INT(std::strtol(text, nullptr, 10)));
    case kOidInt8:
    case kOidOid:
      return Variant::FromI8(std::strtoll(text, nullptr, 10));
    case kOidFloat4:
      return Variant::FromR4(std::strtof(text, nullptr));
    case kOidFloat8:
      return Variant::FromR8(std::strtod(text, nullptr));
    case kOidNumeric: {
      Decimal d;
      if (Decimal::Parse(s, d)) return Variant::FromDecimal(d);
      return Variant::FromR8(std::strtod(text, nullptr));  // NaN or wider than 96 bits
    }
    case kOidDate:
    case kOidTimestamp:
    case kOidTimestampTz: {
      DateTime t;
      if (DateTime::ParseIso(s, t)) return Variant::FromDate(t);
      break;  // infinity, BC dates: keep the text
    }
    case kOidTime: {
      int h = 0, m = 0, sec = 0;
      // A bare time is placed on 1899-12-30, day zero of DateNumber, so 06:00:00 stands for 0.25.
      // Fractions of a second are not read.
      if (std::sscanf(text, "%2d:%2d:%2d", &h, &m, &sec) == 3) return Variant::FromDate(DateTime::FromParts(1899, 12, 30, h, m, sec));
      break;
    }
    default:
      break;
  }
  return Variant::FromText(win32::Utf8ToUtf16(s));
}

std::optional<std::string> EncodeValue(DataType type, const Variant& value) {
  if (value.IsEmptyOrNull()) return std::nullopt;
  switch (type) {
    case DataType::TinyInt:
      return std::to_string(static_cast<signed char>(WholeNumber(value)));
    case DataType::UnsignedTinyInt:
      return std::to_string(static_cast<BYTE>(WholeNumber(value)));
    case DataType::SmallInt:
      return std::to_string(static_cast<SHORT>(WholeNumber(value)));
    case DataType::UnsignedSmallInt:
      return std::to_string(static_cast<WORD>(WholeNumber(value)));
    case DataType::Integer:
      return std::to_string(static_cast<INT>(WholeNumber(value)));
    case DataType::UnsignedInt:
      // The cast keeps the low 32 bits, so -1 is sent as 4294967295.
      return std::to_string(static_cast<DWORD>(WholeNumber(value)));
    case DataType::BigInt:
      return std::to_string(WholeNumber(value));
    case DataType::UnsignedBigInt:
      return std::to_string(static_cast<ULONGLONG>(WholeNumber(value)));
    case DataType::Boolean:
      if (value.Type() == VarType::Text) return Utf8(value.Text());
      // The test is for nonzero, not for 1, since Number returns -1 for true.
      return value.Number() != 0 ? "true" : "false";
    case DataType::Single:
    case DataType::Double:
      if (value.Type() == VarType::Text) return Utf8(value.Text());
      if (value.Type() == VarType::Date) throw Error(kErrorConversion, u"a date cannot be passed as a number");
      // Nine and seventeen significant digits are enough for a float and a double to come back
      // unchanged.
      return Number(type == DataType::Single ? "%.9g" : "%.17g", value.Number());
    case DataType::Decimal:
    case DataType::Numeric:
    case DataType::Currency:
      // A Decimal is written out from its own digits, without a detour over double, which would
      // lose those beyond about seventeen.
      if (value.Type() == VarType::Decimal) return value.Dec().ToString();
      if (value.IsInteger()) return std::to_string(value.Integer());
      if (value.Type() == VarType::Text) return Utf8(value.Text());
      if (value.Type() == VarType::Date) throw Error(kErrorConversion, u"a date cannot be passed as a number");
      return Number("%.17g", value.Number());
    case DataType::Date:
    case DataType::DBDate:
    case DataType::DBTime:
    case DataType::DBTimeStamp:
      if (value.Type() == VarType::Date) {
        if (!value.Date().IsValid()) throw Error(kErrorConversion, u"the date value is not valid");
        return value.Date().ToIso();
      }
      if (value.Type() == VarType::Text) return Utf8(value.Text());
      throw Error(kErrorConversion, u"only a date or a text can be passed as a date");
    default:
      return Utf8(value.ToText());
  }
}

}  // namespace db
