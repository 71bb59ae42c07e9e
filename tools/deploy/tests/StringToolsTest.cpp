/*
 * Checks the text conversions by themselves: scrambling and back, MD5, and addresses and versions
 * to numbers and back. Most are tables of inputs with exact results, so overflow, missing parts
 * and malformed text are pinned down too. Functions that can refuse take a RecordingPrompt, which
 * shows whether a message was given as well as what was returned. Scrambled text differs on each
 * call, so it is tested by length, by its leading digits or by turning it back.
 */
#include "StringTools.h"

#include <gtest/gtest.h>

#include "RecordingPrompt.h"
#include "text.h"

using namespace brannock;

namespace {

std::u16string Repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

}  // namespace

// Text is padded to a multiple of eight characters and each becomes eight digits: 9 pads to 16 and
// gives 128, 63 pads to 64 and gives 512.
TEST(StringTools, ScrambledLengthFollowsPaddedLength) {
  struct Case {
    std::size_t plain, scrambled;
  } cases[] = {{1, 64}, {3, 64}, {8, 64}, {9, 128}, {16, 128}, {56, 448}, {63, 512}};
  for (const Case& c : cases) {
    RecordingPrompt prompt;
    std::u16string scrambled = XorEncryptText(Repeat(u'x', c.plain), prompt);
    EXPECT_EQ(scrambled.size(), c.scrambled) << c.plain;
    // The first four digits are the unpadded length in hex, 0038 for 56, which tells the
    // unscrambler where the padding begins.
    EXPECT_EQ(scrambled.substr(0, 4), FormatString(u"%04X", int(c.plain)));
    EXPECT_TRUE(prompt.shown.empty());
  }
}

TEST(StringTools, ScramblingRoundTripsUpTo56Characters) {
  RecordingPrompt prompt;
  for (std::u16string text : {std::u16string(u"abc"), std::u16string(u"测试服务器"), Repeat(u'z', 56)}) {
    std::u16string scrambled = XorEncryptText(text, prompt);
    EXPECT_EQ(XorDecryptText(scrambled, prompt), text);
  }
  EXPECT_TRUE(prompt.shown.empty());
  // The key is drawn afresh each time; only the length stays.
  std::u16string a = XorEncryptText(u"abc", prompt), b = XorEncryptText(u"abc", prompt);
  EXPECT_EQ(a.substr(0, 4), b.substr(0, 4));
  EXPECT_NE(a, b);
  // 57 to 63 characters scramble to 512 digits, which the unscrambler refuses.
  std::u16string long57 = XorEncryptText(Repeat(u'q', 57), prompt);
  EXPECT_EQ(long57.size(), 512u);
  EXPECT_EQ(XorDecryptText(long57, prompt), u"");
  EXPECT_EQ(prompt.Texts().back(), u"解密字符不能超过512个哦~亲");
}

TEST(StringTools, AbcBeginsWithItsLengthAndFirstCharacter) {
  RecordingPrompt prompt;
  std::u16string scrambled = XorEncryptText(u"abc", prompt);
  // Each character is a key word followed by the character xor that key. The first key word is the
  // length, 3, so a (0061) becomes 0061 xor 0003 = 0062.
  EXPECT_EQ(scrambled.substr(0, 8), u"00030062");
  // A hand-made text: key words 3, 0, 0 ... so the characters stand in clear.
  std::u16string made = u"00030062" u"00000062" u"00000063" + std::u16string(40, u'0');
  // The three groups take 24 digits and 40 zeros fill up to the minimum of 64. The length 3 in the
  // first group cuts the padding off again.
  EXPECT_EQ(XorDecryptText(made, prompt), u"abc");
}

// The cases also fix the order of the checks: empty input returns silently before the length test,
// and 63 digits are called too short, although 63 is no multiple of 8 either. The last two have a
// proper size but a bad stored length: 0, and 9 where 64 digits hold only eight characters.
TEST(StringTools, RefusalsGiveEmptyResultAndTheirMessage) {
  struct Case {
    bool scramble;
    std::u16string input;
    const char16_t* message;  // null: no message
  } cases[] = {
      {true, Repeat(u'a', 64), u"加密字符不能超过64个字符哦~亲"},
      {true, u"", nullptr},
      {false, u"", nullptr},
      {false, Repeat(u'0', 512), u"解密字符不能超过512个哦~亲"},
      {false, Repeat(u'0', 63), u"解密字符不能少于64个哦~亲"},
      {false, Repeat(u'0', 68), u"解密字符必须是8的倍数哦~亲"},
      {false, Repeat(u'0', 64), u"解密数据还是不符合要求.不过能到这里来...算你牛!"},
      {false, u"0009" + Repeat(u'0', 60), u"解密数据还是不符合要求.不过能到这里来...算你牛!"},
  };
  for (const Case& c : cases) {
    RecordingPrompt prompt;
    std::u16string result = c.scramble ? XorEncryptText(c.input, prompt) : XorDecryptText(c.input, prompt);
    EXPECT_EQ(result, u"") << win32::Utf16ToUtf8(c.input);
    if (c.message == nullptr) {
      EXPECT_TRUE(prompt.shown.empty());
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u);
      EXPECT_EQ(prompt.shown[0].text, c.message);
      EXPECT_EQ(prompt.shown[0].caption, u"");  // the program's name
    }
  }
}

// The digest is taken over the GBK bytes, not over UTF-16, and written in capital hex digits.
// Changing the encoding would leave abc alone but alter the Chinese text.
TEST(StringTools, DigestOfCodePage936Bytes) {
  EXPECT_EQ(MD5Text(u"abc"), u"900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(MD5Text(u"测试服务器"), u"E7C1501E1B2377CA091B9A6B74449B4E");
  EXPECT_EQ(MD5Text(u""), u"D41D8CD98F00B204E9800998ECF8427E");
  // 64 bytes: a whole block and the padding block.
  EXPECT_EQ(MD5Text(Repeat(u'a', 64)), u"014842D480B571495A4A0363793F7367");
}

TEST(StringTools, AddressAndVersionNumbers) {
  struct Case {
    std::u16string text, ip, version;
  } cases[] = {
      {u"192.168.1.1", u"16885952", u"3232235777"},
      {u"1.2.3.4", u"67305985", u"16909060"},
      {u"255.255.255.255", u"4294967295", u"4294967295"},
      {u"1.2.3", u"197121", u"16909056"},
      {u"1.2.3.4.5", u"67305985", u"16909060"},
      {u"", u"0", u"0"},
      {u"abc", u"0", u"0"},
      {u" 7.-1", u"-249", u"117374976"},
      {u"256", u"256", u"4294967296"},
      // A part past 32 bits is held to the largest 32-bit value.
      {u"99999999999", u"2147483647", u"36028797002186752"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IPToNumber(c.text), c.ip) << win32::Utf16ToUtf8(c.text);
    EXPECT_EQ(VersionToNumber(c.text), c.version) << win32::Utf16ToUtf8(c.text);
  }
}

// The top part keeps everything above the lower 24 bits, so 4294967296 gives 256 there instead of
// wrapping to 0. Only -1 yields the bad number text, even with a space before it and letters after
// it; abc reads as 0. For -2 the lowest part is -2 and the rest 0, as with division that rounds
// toward zero.
TEST(StringTools, NumbersBackToAddressesAndVersions) {
  struct Case {
    std::u16string number, ip, version;
  } cases[] = {
      {u"16885952", u"192.168.1.1", u"1.1.168.192"},
      {u"16909060", u"4.3.2.1", u"1.2.3.4"},
      {u"4294967296", u"0.0.0.256", u"256.0.0.0"},
      {u"-1", std::u16string(kBadNumberText), std::u16string(kBadNumberText)},
      {u" -1x", std::u16string(kBadNumberText), std::u16string(kBadNumberText)},
      {u"abc", u"0.0.0.0", u"0.0.0.0"},
      {u"-2", u"-2.0.0.0", u"0.0.0.-2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberToIP(c.number), c.ip) << win32::Utf16ToUtf8(c.number);
    EXPECT_EQ(NumberToVersion(c.number), c.version) << win32::Utf16ToUtf8(c.number);
  }
}

TEST(StringTools, ConverterChoices) {
  RecordingPrompt prompt;
  EXPECT_EQ(Convert(Conversion::MD5, true, u"abc", prompt), u"900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Convert(Conversion::MD5, false, u"abc", prompt), u"MD5 加密暂时不知道怎么解密");
  EXPECT_EQ(Convert(Conversion::IP, true, u"192.168.1.1", prompt), u"16885952");
  EXPECT_EQ(Convert(Conversion::Version, false, u"16909060", prompt), u"1.2.3.4");
  // The inner call scrambles and the outer one restores, so the random key does not matter.
  EXPECT_EQ(Convert(Conversion::Xor, false, Convert(Conversion::Xor, true, u"甲乙", prompt), prompt), u"甲乙");
  // Checked before the None calls, as those are the ones expected to leave messages.
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(Convert(Conversion::None, true, u"abc", prompt), u"");
  EXPECT_EQ(Convert(Conversion::None, false, u"abc", prompt), u"");
  // With no conversion chosen, both directions return an empty text and give the same message,
  // once per call.
  EXPECT_EQ(prompt.Texts(), (std::vector<std::u16string>{u"囧zn", u"囧zn"}));
}
