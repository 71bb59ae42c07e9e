/*
 * Pins the exact results of the text conversions, the bounded copy and compare helpers and the
 * formatter. Expected strings are spelled out in full, so a change in padding, replacement or
 * truncation shows up as a failure. Several cases sit right at a buffer's end, where one character
 * more or less decides the outcome.
 */
#include <gtest/gtest.h>

#include "text.h"

using win32::GbkToUtf16;
using win32::Utf16ToGbk;
using win32::Utf16ToUtf8;
using win32::Utf8ToUtf16;

TEST(TextConversion, Utf8RoundTripsIncludingAstralCharacters) {
  const char* samples[] = {"", "abc", "将要关闭socket", "mixed 中文 text", "\xF0\x9F\x98\x80 smile"};
  for (const char* s : samples) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s) << s;
  // Four UTF-8 bytes become one surrogate pair, hence two units.
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split because the hex escape would otherwise take the b as another digit.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xE4\xB8"), u"\uFFFD");        // cut short
  // C0 AF decodes to 0x2F, too small for two bytes; each byte is then replaced separately.
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong form
}

TEST(TextConversion, ChineseThroughCp936AndBack) {
  std::u16string text = u"数据包超长 abc";
  std::string gbk = Utf16ToGbk(text);
  // 数 = CA FD in GBK
  ASSERT_GE(gbk.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(gbk[0]), 0xCA);
  EXPECT_EQ(static_cast<unsigned char>(gbk[1]), 0xFD);
  // Five Chinese characters take two bytes each, the space and abc one each: 14.
  EXPECT_EQ(gbk.size(), 5u * 2 + 4);
  EXPECT_EQ(GbkToUtf16(gbk), text);
  EXPECT_EQ(Utf16ToGbk(u"a\U0001F600b"), "a?b");
}

TEST(TextHelpers, BoundedCopyAndCompare) {
  WCHAR small[4];
  lstrcpynW(small, u"abcdef", 4);
  EXPECT_EQ(std::u16string(small), u"abc");
  CopyText(small, std::u16string_view(u"xy"));
  EXPECT_EQ(std::u16string(small), u"xy");
  // Two characters are present and one slot is kept for the terminator, so a single z fits.
  StrCatBuffW(small, u"zzzz", 4);
  EXPECT_EQ(std::u16string(small), u"xyz");
  EXPECT_EQ(lstrcmpiW(u"Kernel", u"KERNEL"), 0);
  EXPECT_LT(lstrcmpW(u"a", u"b"), 0);
  EXPECT_LT(lstrcmpW(nullptr, u""), 0);
  EXPECT_EQ(lstrlenW(nullptr), 0u);
}

TEST(Formatter, Conversions) {
  EXPECT_EQ(FormatString(u"%d|%5d|%-5d|%05d|%+d", -12, 42, 42, 42, 7), u"-12|   42|42   |00042|+7");
  EXPECT_EQ(FormatString(u"%u %x %X %08X %#x", 4294967295u, 255u, 255u, 0xABCu, 16u), u"4294967295 ff FF 00000ABC 0x10");
  EXPECT_EQ(FormatString(u"%ld %lu", LONG(-5), DWORD(5)), u"-5 5");
  EXPECT_EQ(FormatString(u"%I64d %lld %I64u", SCORE(-9000000000LL), LONGLONG(123456789012LL), ULONGLONG(18446744073709551615ULL)),
            u"-9000000000 123456789012 18446744073709551615");
  EXPECT_EQ(FormatString(u"[%s] [%6s] [%-6s] [%.2s]", u"中文", u"ab", u"ab", u"abcdef"), u"[中文] [    ab] [ab    ] [ab]");
  EXPECT_EQ(FormatString(u"%hs/%c/%%/%s", "utf8", u'Z', static_cast<const char16_t*>(nullptr)), u"utf8/Z/%/(null)");
  EXPECT_EQ(FormatString(u"%.2f %*d %.3d", 3.14159, 4, 9, 5), u"3.14    9 005");
  EXPECT_EQ(FormatString(u"%d", INT(-2147483647 - 1)), u"-2147483648");
  EXPECT_EQ(FormatString(u"%02d:%02d", 1, 2), u"01:02");
}

TEST(Formatter, NeverWritesPastTheBuffer) {
  WCHAR buffer[8];
  for (auto& c : buffer) c = u'#';
  // A count of 6 leaves five characters plus the terminator; buffer[6] must keep its marker.
  EXPECT_EQ(FormatText(buffer, 6, u"%s-%d", u"abcdef", 12), -1);
  EXPECT_EQ(std::u16string(buffer), u"abcde");
  EXPECT_EQ(buffer[6], u'#');
  // Seven digits and the terminator fill the eight slots exactly; an eighth digit is cut.
  EXPECT_EQ(FormatText(buffer, u"%d", 1234567), 7);
  EXPECT_EQ(std::u16string(buffer), u"1234567");
  EXPECT_EQ(FormatText(buffer, u"%d", 12345678), -1);
  EXPECT_EQ(std::u16string(buffer), u"1234567");
  WCHAR one[1] = {u'#'};
  EXPECT_EQ(FormatText(one, 1, u"x"), -1);
  EXPECT_EQ(one[0], 0);
}

TEST(Formatter, PrecisionBoundsTheReadOfAnUnterminatedText) {
  // There is no terminator, so reading a fourth unit would leave the array.
  const char16_t unterminated[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(FormatString(u"%.3s", unterminated), u"abc");
}
