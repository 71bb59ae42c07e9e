/*
 * Checks the value types without a server: decimal and date parsing, the bit image of a Variant,
 * and the codec that turns server texts into Variants and parameters into texts. Most cases sit on
 * a boundary, such as the largest 96-bit magnitude, a leap day or a zero character inside a text.
 * The codec tests build on the others, since their expected values are made with the same Variant
 * and DateTime factories.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "db/Command.h"
#include "db/Error.h"
#include "db/ValueCodec.h"
#include "db/Variant.h"

using namespace db;

TEST(Decimal, ParsesPrintsAndConvertsTheWholeMagnitude) {
  // The printed text may differ from the input: "+.5" loses its sign and gains a zero, while
  // "-12.50" keeps its last zero because the scale stays 2.
  struct Case {
    const char* text;
    const char* printed;
    double value;
  } cases[] = {
      {"0", "0", 0},
      {"-12.50", "-12.50", -12.5},
      {"+.5", "0.5", 0.5},
      {"1234567890123456.7891", "1234567890123456.7891", 1234567890123456.7891},
      {"79228162514264337593543950335", "79228162514264337593543950335", 7.9228162514264337e28},
  };
  for (const Case& c : cases) {
    Decimal d;
    ASSERT_TRUE(Decimal::Parse(c.text, d)) << c.text;
    EXPECT_EQ(d.ToString(), c.printed);
    EXPECT_DOUBLE_EQ(d.ToDouble(), c.value) << c.text;
  }
  Decimal d;
  // One above the largest magnitude, and with no fraction digits that could be dropped to make it
  // fit.
  EXPECT_FALSE(Decimal::Parse("79228162514264337593543950336", d));  // 2^96
  EXPECT_FALSE(Decimal::Parse("1.2.3", d));
  EXPECT_FALSE(Decimal::Parse("", d));
  ASSERT_TRUE(Decimal::Parse("0.12345678901234567890123456789", d));  // 29 places: rounded to 28
  EXPECT_EQ(d.scale, 28);
  // The 29th place is a 9, so the 28th goes up from 8 to 9.
  EXPECT_EQ(d.ToString(), "0.1234567890123456789012345679");
}

TEST(DateTime, ParsesServerTextsAndRefusesBadDates) {
  DateTime t;
  ASSERT_TRUE(DateTime::ParseIso("2026-12-19 01:02:03.5", t));
  EXPECT_EQ(t, DateTime::FromParts(2026, 12, 19, 1, 2, 3, 500));
  ASSERT_TRUE(DateTime::ParseIso("2026-12-19 01:02:03.123456+00", t));
  // The microseconds .123456 are cut to 123 milliseconds, and the zone suffix is accepted.
  EXPECT_EQ(t.Millisecond(), 123);
  ASSERT_TRUE(DateTime::ParseIso("2024-02-29", t));
  EXPECT_EQ(t.Hour(), 0);
  EXPECT_FALSE(DateTime::ParseIso("2023-02-29", t));
  // PostgreSQL can send this for a timestamp, but it names no calendar day.
  EXPECT_FALSE(DateTime::ParseIso("infinity", t));
  // A month of 13 gives an invalid value instead of an exception, so callers have to ask IsValid.
  EXPECT_FALSE(DateTime::FromParts(2026, 13, 1).IsValid());
  SYSTEMTIME st{};
  ASSERT_TRUE(DateTime::FromParts(2026, 12, 19, 1, 2, 3).ToSystemTime(st));
  EXPECT_EQ(st.wDayOfWeek, 6);  // a Saturday
  EXPECT_FALSE(DateTime::MakeNull().ToSystemTime(st));
  EXPECT_DOUBLE_EQ(DateNumber(DateTime()), 0.0);
  // 1899-12-31 is day 1 and 1900-01-01 day 2; noon adds a half.
  EXPECT_DOUBLE_EQ(DateNumber(DateTime::FromParts(1900, 1, 1, 12)), 2.5);
}

TEST(Variant, ValueBitsFollowThePlatformsValueArea) {
  EXPECT_EQ(Variant::FromBool(true).ValueBits(), 0xFFFFu);
  EXPECT_EQ(Variant::FromBool(false).ValueBits(), 0u);
  // The sign fills just the two bytes of the type; widened to 64 bits it would be all ones.
  EXPECT_EQ(Variant::FromI2(-1).ValueBits(), 0xFFFFu);
  EXPECT_EQ(Variant::FromI4(-2).ValueBits(), 0xFFFFFFFEu);
  EXPECT_EQ(Variant::FromI8(-3).ValueBits(), 0xFFFFFFFFFFFFFFFDull);
  EXPECT_EQ(Variant::FromUI1(200).ValueBits(), 200u);
  EXPECT_EQ(Variant::FromText(u"x").ValueBits(), 0u);
  EXPECT_EQ(Variant::FromR8(1.0).ValueBits(), 0x3FF0000000000000ull);
  // A true bool counts as -1, in line with its 0xFFFF above, not as 1.
  EXPECT_EQ(Variant::FromBool(true).Number(), -1.0);
}

TEST(ValueCodec, DecodesEveryServerType) {
  EXPECT_EQ(DecodeValue(kOidBool, "t", false), Variant::FromBool(true));
  EXPECT_EQ(DecodeValue(kOidInt2, "-7", false), Variant::FromI2(-7));
  EXPECT_EQ(DecodeValue(kOidInt4, "123", false), Variant::FromI4(123));
  EXPECT_EQ(DecodeValue(kOidInt8, "9007199254740993", false).Integer(), 9007199254740993LL);
  EXPECT_EQ(DecodeValue(kOidFloat8, "-2.75", false), Variant::FromR8(-2.75));
  EXPECT_EQ(DecodeValue(kOidNumeric, "1.50", false).Type(), VarType::Decimal);
  // A Decimal has no NaN, so the value becomes a double. The type alone is compared because NaN
  // does not equal itself.
  EXPECT_EQ(DecodeValue(kOidNumeric, "NaN", false).Type(), VarType::R8);
  EXPECT_EQ(DecodeValue(kOidTimestamp, "2026-12-19 01:02:03", false),
            Variant::FromDate(DateTime::FromParts(2026, 12, 19, 1, 2, 3)));
  // A timestamp without a calendar date is kept as its text, not turned into null.
  EXPECT_EQ(DecodeValue(kOidTimestamp, "infinity", false), Variant::FromText(u"infinity"));
  EXPECT_EQ(DecodeValue(kOidVarchar, "\xe4\xb8\xad", false), Variant::FromText(u"中"));
  // The last argument marks NULL; the empty text beside it is not parsed as a number.
  EXPECT_EQ(DecodeValue(kOidInt4, "", true).Type(), VarType::Null);
}

TEST(ValueCodec, EncodesParametersByTheirDeclaredType) {
  // 0x1FFFFFFFF keeps its low 32 bits, 0xFFFFFFFF, which read as a signed number are -1. A
  // fraction is cut toward zero, -2.75 to -2. An empty text is sent as an empty text, unlike a
  // null or empty Variant.
  struct Case {
    DataType type;
    Variant value;
    const char* text;  // null: sent as NULL
  } cases[] = {
      {DataType::Integer, Variant::FromI4(-5), "-5"},
      {DataType::Integer, Variant::FromI8(0x1FFFFFFFFLL), "-1"},  // 32 bits, as the platform passes them
      {DataType::BigInt, Variant::FromI8(-9007199254740993LL), "-9007199254740993"},
      {DataType::Integer, Variant::FromR8(-2.75), "-2"},
      {DataType::Integer, Variant::FromText(u"12"), "12"},
      {DataType::Boolean, Variant::FromI4(3), "true"},
      {DataType::VarChar, Variant::FromText(u"it's; DROP TABLE x"), "it's; DROP TABLE x"},
      {DataType::Char, Variant::FromText(u""), ""},
      {DataType::DBTimeStamp, Variant::FromDate(DateTime::FromParts(2026, 12, 19, 1, 2, 3, 4)),
       "2026-12-19 01:02:03.004"},
      {DataType::Numeric, Variant::FromI4(7), "7"},
      {DataType::VarChar, Variant::MakeNull(), nullptr},
      {DataType::Integer, Variant(), nullptr},
  };
  for (const Case& c : cases) {
    auto encoded = EncodeValue(c.type, c.value);
    if (c.text == nullptr) {
      // An optional without a value is how the codec says NULL.
      EXPECT_FALSE(encoded.has_value());
    } else {
      ASSERT_TRUE(encoded.has_value()) << c.text;
      EXPECT_EQ(*encoded, c.text);
    }
  }
}

TEST(ValueCodec, RefusesValuesItCannotCarry) {
  try {
    // The length 3 is given because a string built from the pointer alone would end at the zero
    // and hold just "a".
    EncodeValue(DataType::VarChar, Variant::FromText(std::u16string(u"a\0b", 3)));
    FAIL() << "a zero character must not be cut off silently";
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorConversion);
  }
  // Leading digits are not enough: the whole text has to be a number.
  EXPECT_THROW(EncodeValue(DataType::Integer, Variant::FromText(u"12abc")), Error);
  EXPECT_THROW(EncodeValue(DataType::Integer, Variant::FromDate(DateTime())), Error);
  EXPECT_THROW(EncodeValue(DataType::DBTimeStamp, Variant::FromI4(1)), Error);
}
