// The tool's seven text conversions: the platform's Xor text scrambling, the
// MD5 digest, an IPv4 address and a four-part version as numbers. Text in,
// text out; the Xor pair tells its refusals through the prompt. They keep no
// state but the calling thread's pseudo-random generator (never seeded here).
#pragma once

#include <string>
#include <string_view>

#include "ToolPrompt.h"

namespace brannock {

// Longest text the scrambling takes, and the longest scrambled text read.
inline constexpr std::size_t kXorPlainLimit = 64;    // refused from here
inline constexpr std::size_t kXorScrambledLimit = 512;  // refused from here

// Scrambled text (64 digits per 8 characters), or empty.
std::u16string XorEncryptText(std::u16string_view text, IToolPrompt& prompt);
// The plain text, or empty.
std::u16string XorDecryptText(std::u16string_view text, IToolPrompt& prompt);
// 32 upper-case hex digits of the MD5 of the text in code page 936.
std::u16string MD5Text(std::u16string_view text);

// "a.b.c.d" -> a + b*256 + c*65536 + d*16777216 in decimal (signed 64-bit, no range check).
std::u16string IPToNumber(std::u16string_view text);
// The reverse, or kBadNumberText for -1.
std::u16string NumberToIP(std::u16string_view text);
// "a.b.c.d" -> a*16777216 + b*65536 + c*256 + d in decimal.
std::u16string VersionToNumber(std::u16string_view text);
std::u16string NumberToVersion(std::u16string_view text);

inline constexpr std::u16string_view kBadNumberText = u"你所输入的信息有误";

// The converter page's four choices; None when no choice is checked.
enum class Conversion { None, Xor, MD5, IP, Version };
// The chosen conversion forward (scramble, digest, to a number) or backward; without a
// choice the prompt says so and the result is empty.
std::u16string Convert(Conversion conversion, bool forward, std::u16string_view text, IToolPrompt& prompt);

}  // namespace brannock
