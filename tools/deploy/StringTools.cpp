/*
 * Converts single texts for the converter page and for other code that needs scrambled texts,
 * digests or address numbers. Convert picks the function by kind and direction. The number
 * conversions read their input leniently, as the C library does, and share one splitter and one
 * base-256 divider; addresses and versions differ only in which part weighs most. The scrambling
 * and the digest come from CVoskEncrypt, while unscrambling is done here, after the length has
 * been checked.
 */
#include "StringTools.h"

#include <climits>
#include <cstdint>

#include "CVoskEncrypt.h"

namespace brannock {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A field read the way the C library reads a hex number (blanks, sign, "0x", digits up
// to the first other character; nothing numeric gives 0), kept as 16 bits.
WORD ReadHexField(std::u16string_view field) {
  std::size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) negative = field[i++] == u'-';
  // "0x" without digits after it reads as the 0 it starts with.
  if (i + 1 < field.size() && field[i] == u'0' && (field[i + 1] == u'x' || field[i + 1] == u'X')) i += 2;
  std::uint32_t value = 0;
  for (; i < field.size() && HexDigit(field[i]) >= 0; ++i) value = value * 16 + std::uint32_t(HexDigit(field[i]));
  return WORD(negative ? 0u - value : value);
}

// Leading blanks, a sign and decimal digits up to the first other character, held to
// [low, high] when the digits run past it; nothing numeric gives 0.
std::int64_t ReadDecimal(std::u16string_view text, std::int64_t low, std::int64_t high) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Accumulated as a negative number, which reaches the lowest value.
  std::int64_t value = 0;
  bool clamped = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    int digit = text[i] - u'0';
    if (clamped) continue;
    // Tests before multiplying, since signed overflow is undefined. The division rounds toward
    // zero, which makes the bound exact: with -922337203685477580 so far, a digit 8 still fits and
    // gives INT64_MIN, while a digit 9 clamps.
    if (value < (INT64_MIN + digit) / 10) {
      clamped = true;
      continue;
    }
    value = value * 10 - digit;
  }
  if (clamped) return negative ? low : high;
  if (!negative) {
    // Comes before the negation because INT64_MIN has no positive counterpart.
    if (value < -high) return high;
    return -value;
  }
  return value < low ? low : value;
}

// The four parts of a dotted text as 32-bit numbers; missing parts are 0, text after
// the fourth part's dot is ignored.
void SplitFour(std::u16string_view text, std::int64_t parts[4]) {
  std::size_t pos = 0;
  for (int k = 0; k < 4; ++k) {
    std::u16string_view part;
    // A position one past the size marks the text as used up. After a final dot the position
    // equals the size, which gives one empty part, read as 0. "1.2" gives 1, 2, 0, 0.
    if (pos <= text.size()) {
      std::size_t dot = text.find(u'.', pos);
      if (dot == std::u16string_view::npos) {
        part = text.substr(pos);
        pos = text.size() + 1;
      } else {
        part = text.substr(pos, dot - pos);
        pos = dot + 1;
      }
    }
    parts[k] = ReadDecimal(part, INT32_MIN, INT32_MAX);
  }
}

std::u16string Decimal(std::int64_t value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The four base-256 digits of a number, most significant first; empty for -1.
bool FourDigits(std::u16string_view text, std::u16string digits[4]) {
  std::int64_t v = ReadDecimal(text, INT64_MIN, INT64_MAX);
  if (v == -1) return false;
  // Divides by 16777216, 65536, 256 and 1 in turn. 16885952 gives 1, 1, 168, 192. The first
  // quotient is not held to 255, and a negative number gives parts that are negative or 0.
  for (int e = 3; e >= 0; --e) {
    std::int64_t d = std::int64_t(1) << (8 * e);
    std::int64_t q = v / d;
    v %= d;
    digits[3 - e] = Decimal(static_cast<std::int32_t>(q));
  }
  return true;
}

}  // namespace

std::u16string XorEncryptText(std::u16string_view text, IToolPrompt& prompt) {
  if (text.size() >= kXorPlainLimit) {
    prompt.Message(u"加密字符不能超过64个字符哦~亲");
    return {};
  }
  if (text.empty()) return {};
  std::u16string plain(text);
  // Holds the digits of 64 characters, eight for each, and the terminator; 63 characters, the
  // longest text let through, fill up to 64.
  TCHAR scrambled[8 * kXorPlainLimit + 1];
  if (!CVoskEncrypt::XorEncrypt(plain.c_str(), scrambled, WORD(std::size(scrambled)))) return {};
  return scrambled;
}

std::u16string XorDecryptText(std::u16string_view text, IToolPrompt& prompt) {
  std::size_t length = text.size();
  if (length >= kXorScrambledLimit) {
    prompt.Message(u"解密字符不能超过512个哦~亲");
    return {};
  }
  if (length == 0) return {};
  // The last length test would refuse these lengths too, as it does those of the next test; the
  // earlier tests give each case its own message.
  if (length < 64) {
    prompt.Message(u"解密字符不能少于64个哦~亲");
    return {};
  }
  if (length % 8 != 0) {
    prompt.Message(u"解密字符必须是8的倍数哦~亲");
    return {};
  }
  // The first four digits serve twice: as the character count here and as the key of the first
  // character in the loop.
  WORD n = ReadHexField(text.substr(0, 4));
  // The length must be the count rounded up to whole groups of eight: a count of 9 needs 128
  // digits. This also keeps the loop inside the text, and a count of 0 is refused because the
  // length is at least 64 here.
  if (length != 64 * ((std::size_t(n) + 7) / 8)) {
    prompt.Message(u"解密数据还是不符合要求.不过能到这里来...算你牛!");
    return {};
  }
  std::u16string plain;
  for (std::size_t j = 0; j < n; ++j) {
    WORD key = ReadHexField(text.substr(8 * j, 4));
    WORD code = ReadHexField(text.substr(8 * j + 4, 4));
    // Key 0005 with code 0044 gives 0041, the letter "A".
    char16_t c = char16_t(key ^ code);
    if (c == 0) break;
    plain.push_back(c);
  }
  return plain;
}

std::u16string MD5Text(std::u16string_view text) {
  std::u16string plain(text);
  TCHAR digest[33];
  CVoskEncrypt::MD5Encrypt(plain.c_str(), digest);
  return digest;
}

std::u16string IPToNumber(std::u16string_view text) {
  std::int64_t parts[4];
  SplitFour(text, parts);
  std::int64_t sum = 0;
  for (int k = 0; k < 4; ++k) sum += parts[k] * (std::int64_t(1) << (8 * k));
  return Decimal(sum);
}

std::u16string VersionToNumber(std::u16string_view text) {
  std::int64_t parts[4];
  SplitFour(text, parts);
  std::int64_t sum = 0;
  for (int k = 0; k < 4; ++k) sum += parts[k] * (std::int64_t(1) << (8 * (3 - k)));
  return Decimal(sum);
}

std::u16string NumberToIP(std::u16string_view text) {
  std::u16string digits[4];
  if (!FourDigits(text, digits)) return std::u16string(kBadNumberText);
  return digits[3] + u"." + digits[2] + u"." + digits[1] + u"." + digits[0];
}

std::u16string NumberToVersion(std::u16string_view text) {
  std::u16string digits[4];
  if (!FourDigits(text, digits)) return std::u16string(kBadNumberText);
  return digits[0] + u"." + digits[1] + u"." + digits[2] + u"." + digits[3];
}

std::u16string Convert(Conversion conversion, bool forward, std::u16string_view text, IToolPrompt& prompt) {
  switch (conversion) {
    case Conversion::Xor: return forward ? XorEncryptText(text, prompt) : XorDecryptText(text, prompt);
    // A digest cannot be turned back, so this direction returns a fixed notice as its result, not
    // through the prompt.
    case Conversion::MD5: return forward ? MD5Text(text) : u"MD5 加密暂时不知道怎么解密";
    case Conversion::IP: return forward ? IPToNumber(text) : NumberToIP(text);
    case Conversion::Version: return forward ? VersionToNumber(text) : NumberToVersion(text);
    case Conversion::None: break;
  }
  prompt.Message(u"囧zn");
  return {};
}

}  // namespace brannock
