/*
 * Checks the text forms, captions and version states of the module records. The conversions are
 * tested in both directions, with exact results for good input and a fixed outcome for bad input.
 * The rule box table is checked for bits used twice or left out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ModuleRecords.h"

namespace {

TEST(ModuleRecordsTest, CustomRuleTextRoundTripsAndReadsLeniently) {
  BYTE rule[CUSTOM_RULE_SIZE] = {};
  WCHAR text[CUSTOM_RULE_TEXT + 1];
  CustomRuleToText(rule, text);
  EXPECT_EQ(std::u16string(CUSTOM_RULE_TEXT, u'0'), std::u16string(text));
  rule[0] = 0xAB;
  rule[1] = 0x05;
  // The last byte shows that the conversion reaches the end of the text, at characters 2046 and
  // 2047.
  rule[CUSTOM_RULE_SIZE - 1] = 0xF0;
  CustomRuleToText(rule, text);
  EXPECT_EQ(u"AB05", std::u16string(text).substr(0, 4));
  EXPECT_EQ(u"F0", std::u16string(text).substr(CUSTOM_RULE_TEXT - 2));
  BYTE back[CUSTOM_RULE_SIZE];
  CustomRuleFromText(text, back);
  EXPECT_EQ(0, std::memcmp(rule, back, sizeof(rule)));

  // Lower-case digits count 0, so "ab" gives 0; "1G" keeps its first digit, and the lone "C" of
  // "ABC" is dropped.
  struct Case {
    std::u16string text;
    BYTE first;
    std::size_t filled;  // bytes read from pairs
  } cases[] = {{u"ab", 0, 0}, {u"AB", 0xAB, 1}, {u"", 0, 0}, {u"1G", 0x10, 1}, {u"ABC", 0xAB, 1}};
  for (const Case& c : cases) {
    // The filler shows that bytes without a pair are set to 0 and not just left alone.
    std::memset(back, 0x55, sizeof(back));
    CustomRuleFromText(c.text.c_str(), back);
    EXPECT_EQ(c.first, back[0]) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(0, back[1]);
  }
  // 2047 characters make 1023 whole pairs, which fill bytes 0 to 1022; the last character has no
  // partner, so byte 1023 stays 0.
  std::u16string odd(2047, u'F');
  CustomRuleFromText(odd.c_str(), back);
  EXPECT_EQ(0xFF, back[1022]);
  EXPECT_EQ(0, back[1023]);
}

TEST(ModuleRecordsTest, CaptionsAndStates) {
  // 3 has two type bits set, and the one tested first decides.
  EXPECT_EQ(std::u16string(u"财富类型"), ServerTypeListCaption(3));
  EXPECT_EQ(std::u16string(u"未知类型"), ServerTypeListCaption(16));
  EXPECT_EQ(std::u16string(u"积分类型"), ServerTypeListCaption(2));
  EXPECT_EQ(std::u16string(u"点值类型"), ServerTypeOptionCaption(2));
  EXPECT_EQ(std::u16string(u"训练类型"), ServerTypeListCaption(8));
  EXPECT_EQ(std::u16string(u"练习类型"), ServerTypeOptionCaption(8));
  EXPECT_EQ(std::u16string(u"VIP会员"), MemberLevelCaption(5));
  EXPECT_EQ(ModuleState::NotInstalled, GetModuleState(0, 0x06010100));
  EXPECT_EQ(ModuleState::Installed, GetModuleState(0x06010100, 0x06010100));
  // A native version above the server's also counts as a pending update.
  EXPECT_EQ(ModuleState::UpdatePending, GetModuleState(0x06010109, 0x06010100));
  EXPECT_EQ(std::u16string(u"没有安装"), ModuleStateCaption(ModuleState::NotInstalled));
  EXPECT_EQ(std::u16string(u"存在更新"), ModuleStateCaption(ModuleState::UpdatePending));
  DWORD bits = 0;
  for (const RuleBox& box : kServerRuleBoxes) {
    EXPECT_EQ(0u, bits & box.bit);
    bits |= box.bit;
  }
  // Seven, seven and six bits in the three bytes make up the twenty boxes; a new rule bit changes
  // this mask.
  EXPECT_EQ(0x00FC7F7Fu, bits);
}

TEST(ModuleRecordsTest, DottedAddressesFitTheOptionField) {
  EXPECT_EQ(u"255.255.255.255", DottedAddress(0xFFFFFFFF));
  EXPECT_EQ(u"127.0.0.1", DottedAddress(0x7F000001));
  tagOstrelOption option{};
  // The longest address has 15 characters; a field without room for them and the terminator would
  // cut it and fail the next check.
  CopyText(option.szDataBaseAddr, DottedAddress(0xFFFFFFFF));
  EXPECT_EQ(u"255.255.255.255", std::u16string(option.szDataBaseAddr));
  DWORD address = 0;
  EXPECT_TRUE(ParseDottedAddress(u"10.0.200.3", address));
  // The parts 10, 0, 200 and 3 are the bytes 0A, 00, C8 and 03.
  EXPECT_EQ(0x0A00C803u, address);
  // Covers too few and too many parts, a value above 255, an empty part, letters and a trailing
  // space.
  for (const char16_t* bad : {u"", u"1.2.3", u"1.2.3.256", u"1.2.3.4.5", u"a.b.c.d", u"1..2.3", u"1.2.3.4 "})
    EXPECT_FALSE(ParseDottedAddress(bad, address)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
}

}  // namespace
