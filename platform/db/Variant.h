// A typed value of a field or a parameter: empty, null, integers of 1, 2, 4 and 8 bytes,
// float, double, decimal with scale, bool, text and date-time.
// Plain value type; any thread may use its own copies.
#pragma once

#include <string>

#include "db/DateTime.h"
#include "types.h"

namespace db {

enum class VarType : BYTE {
  Empty,
  Null,
  I1,
  UI1,
  I2,
  I4,
  I8,
  R4,
  R8,
  Decimal,
  Bool,
  Text,
  Date,
};

// ±magnitude / 10^scale, the magnitude 96 bits wide (high:low), scale 0..28.
struct Decimal {
  ULONGLONG low = 0;
  DWORD high = 0;
  BYTE scale = 0;
  bool negative = false;

  double ToDouble() const;
  // Exact decimal text such as "-12.50".
  std::string ToString() const;
  // Parses "[-+]digits[.digits]"; false when malformed or too wide for 96 bits even after
  // dropping fraction digits (they are rounded away when the scale exceeds 28 or the
  // magnitude overflows).
  static bool Parse(std::string_view text, Decimal& out);
  bool operator==(const Decimal&) const = default;
};

class Variant {
 public:
  Variant() = default;  // empty
  static Variant MakeNull();
  static Variant FromI1(signed char v);
  static Variant FromUI1(BYTE v);
  static Variant FromI2(SHORT v);
  static Variant FromI4(INT v);
  static Variant FromI8(LONGLONG v);
  static Variant FromR4(float v);
  static Variant FromR8(double v);
  static Variant FromDecimal(const Decimal& v);
  static Variant FromBool(bool v);
  static Variant FromText(std::u16string v);
  static Variant FromDate(const DateTime& v);

  VarType Type() const { return type_; }
  bool IsEmptyOrNull() const { return type_ == VarType::Empty || type_ == VarType::Null; }
  bool IsInteger() const;
  void Clear() { *this = Variant(); }

  // The stored value of its own kind (integers widened to 64 bits).
  LONGLONG Integer() const { return integer_; }
  double Real() const { return real_; }
  bool Bool() const { return integer_ != 0; }
  const Decimal& Dec() const { return decimal_; }
  const std::u16string& Text() const { return text_; }
  const DateTime& Date() const { return date_; }

  // The first 8 bytes of the value as the platform's variant holds them, little-endian:
  // integers in their own width (the rest zero), a true bool as 0xFFFF, floats and dates
  // by their bit pattern (a date as its day number); decimals, texts, empty and null: 0.
  ULONGLONG ValueBits() const;
  // A number for any numeric kind (bool: -1 or 0); 0 for the others.
  double Number() const;
  // The value as text: numbers in decimal, bool as "1"/"0", dates as "YYYY-MM-DD HH:MM:SS";
  // empty and null as "".
  std::u16string ToText() const;

  bool operator==(const Variant&) const = default;

 private:
  explicit Variant(VarType type, LONGLONG integer = 0) : type_(type), integer_(integer) {}

  VarType type_ = VarType::Empty;
  LONGLONG integer_ = 0;
  double real_ = 0;
  Decimal decimal_;
  std::u16string text_;
  DateTime date_;
};

// Days since 1899-12-30 with the time as the fraction, the platform's date number.
double DateNumber(const DateTime& value);

}  // namespace db
