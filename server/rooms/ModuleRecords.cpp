/*
 * Holds the check box tables and captions of the room settings, and converts the record fields
 * that have a text form. The conversions work on buffers and values of the caller and keep no
 * state. Text is written with a terminator, and reading is lenient for the custom rule but strict
 * for an address, where one wrong character refuses the whole text.
 */
#include "ModuleRecords.h"

#include <algorithm>

const RuleBox kServerRuleBoxes[20] = {
    {SR_FORFEND_GAME_CHAT, 9006, u"游戏禁止公聊"},      {SR_FORFEND_ROOM_CHAT, 9004, u"房间禁止公聊"},
    {SR_FORFEND_WISPER_CHAT, 9005, u"房间禁止私聊"},    {SR_FORFEND_WISPER_ON_GAME, 9014, u"游戏禁止私聊"},
    {SR_ALLOW_DYNAMIC_JOIN, 9007, u"允许动态加入"},     {SR_ALLOW_OFFLINE_TRUSTEE, 9010, u"断线托管代打"},
    {SR_ALLOW_AVERT_CHEAT_MODE, 9011, u"防作弊模式"},   {SR_RECORD_GAME_SCORE, 9002, u"记录每局成绩"},
    {SR_RECORD_GAME_TRACK, 9003, u"记录游戏过程"},      {SR_DYNAMIC_CELL_SCORE, 9021, u"动态底分模式"},
    {SR_IMMEDIATE_WRITE_SCORE, 9001, u"每局即时写分"},  {SR_FORFEND_ROOM_ENTER, 9013, u"禁止进入房间"},
    {SR_FORFEND_GAME_ENTER, 9009, u"禁止进入游戏"},     {SR_FORFEND_GAME_LOOKON, 9008, u"禁止游戏旁观"},
    {SR_FORFEND_TAKE_IN_ROOM, 9018, u"禁止房间存款"},   {SR_FORFEND_TAKE_IN_GAME, 9017, u"禁止游戏存款"},
    {SR_FORFEND_GAME_RULE, 9015, u"禁止用户规则"},      {SR_FORFEND_LOCK_TABLE, 9016, u"禁止用户锁桌"},
    {SR_ALLOW_ANDROID_ATTEND, 9012, u"允许机器人陪玩"}, {SR_ALLOW_ANDROID_SIMULATE, 9019, u"允许机器人占位"},
};

const RuleBox kDistributeRuleBoxes[4] = {
    {0x01, 9022, u"启用分组模式与防作弊模式"},
    {0x02, 9024, u"允许在分组的等待过程立即进入游戏桌"},
    {0x04, 9023, u"允许把上次同桌的玩家再次分组到一起"},
    {0x08, 9029, u"允许把玩家客户端地址相同的分组到一起"},
};

const WCHAR* MemberLevelCaption(BYTE level) {
  static const WCHAR* const kCaptions[MEMBER_LEVEL_COUNT] = {u"没有限制", u"蓝钻会员", u"黄钻会员",
                                                             u"白钻会员", u"红钻会员", u"VIP会员"};
  return level < MEMBER_LEVEL_COUNT ? kCaptions[level] : u"";
}

// Compares the whole value, so a combination of bits such as 3 gives the empty text, unlike
// ServerTypeListCaption.
const WCHAR* ServerTypeOptionCaption(WORD type) {
  switch (type) {
    case GAME_GENRE_GOLD: return u"财富类型";
    case GAME_GENRE_SCORE: return u"点值类型";
    case GAME_GENRE_MATCH: return u"比赛类型";
    case GAME_GENRE_EDUCATE: return u"练习类型";
    default: return u"";
  }
}

const WCHAR* ServerTypeListCaption(WORD type) {
  if (type & GAME_GENRE_GOLD) return u"财富类型";
  if (type & GAME_GENRE_SCORE) return u"积分类型";
  if (type & GAME_GENRE_MATCH) return u"比赛类型";
  if (type & GAME_GENRE_EDUCATE) return u"训练类型";
  return u"未知类型";
}

// Zero is tested first, so a missing library is never taken for an installed one, even against
// server version 0. After that any difference counts as an update, whether the native version is
// older or newer.
ModuleState GetModuleState(DWORD nativeVersion, DWORD serverVersion) {
  if (nativeVersion == 0) return ModuleState::NotInstalled;
  return nativeVersion == serverVersion ? ModuleState::Installed : ModuleState::UpdatePending;
}

const WCHAR* ModuleStateCaption(ModuleState state) {
  switch (state) {
    case ModuleState::NotInstalled: return u"没有安装";
    case ModuleState::Installed: return u"已经安装";
    default: return u"存在更新";
  }
}

void CustomRuleToText(const BYTE rule[CUSTOM_RULE_SIZE], WCHAR text[CUSTOM_RULE_TEXT + 1]) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < CUSTOM_RULE_SIZE; ++i) {
    // The high half goes first: 0xAB in rule[0] becomes "AB" in text[0] and text[1], and 0x05 in
    // rule[1] becomes "05" in text[2] and text[3].
    text[2 * i] = static_cast<WCHAR>(kDigits[rule[i] >> 4]);
    text[2 * i + 1] = static_cast<WCHAR>(kDigits[rule[i] & 0x0F]);
  }
  text[CUSTOM_RULE_TEXT] = 0;
}

void CustomRuleFromText(const WCHAR* text, BYTE rule[CUSTOM_RULE_SIZE]) {
  // Cleared before the null test, so a null text gives a rule of zeros.
  std::fill(rule, rule + CUSTOM_RULE_SIZE, BYTE(0));
  if (!text) return;
  auto value = [](WCHAR c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
  };
  // The first character of a pair is tested before the second, so reading stops at the terminator
  // and does not pass it. "1G" gives 16 * 1 + 0 = 0x10.
  for (std::size_t i = 0; i < CUSTOM_RULE_SIZE && text[2 * i] != 0 && text[2 * i + 1] != 0; ++i)
    rule[i] = static_cast<BYTE>(16 * value(text[2 * i]) + value(text[2 * i + 1]));
}

std::u16string DottedAddress(DWORD address) {
  std::u16string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    std::string part = std::to_string((address >> shift) & 0xFF);
    text.append(part.begin(), part.end());
    if (shift > 0) text.push_back(u'.');
  }
  return text;
}

bool ParseDottedAddress(const std::u16string& text, DWORD& address) {
  DWORD result = 0;
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    int value = 0, digits = 0;
    // Up to four digits are read, so value stays at 9999 or less and a part of four digits is seen
    // and refused below.
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && digits < 4) {
      value = value * 10 + (text[i] - u'0');
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    result = (result << 8) | static_cast<DWORD>(value);
    // A dot must follow each of the first three parts; whatever follows the fourth is refused by
    // the length test after the loop.
    if (++parts < 4) {
      if (i >= text.size() || text[i] != u'.') return false;
      ++i;
    }
  }
  if (i != text.size()) return false;
  // Written only on success, so a refused text leaves the caller's address unchanged.
  address = result;
  return true;
}

void CopyText(WCHAR* target, std::size_t count, const std::u16string& text) {
  // With a count of 0, count - 1 would wrap round to a huge length.
  if (count == 0) return;
  std::size_t n = std::min(text.size(), count - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), target);
  target[n] = 0;
}
