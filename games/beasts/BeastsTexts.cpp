/*
 * Turns scores into display text, without any shared state. Two functions group digits by three:
 * one starts from a number, the other from text that is already decimal. The two summaries print
 * their amounts ungrouped through FormatString, and the bet summary takes its area names from
 * CGameLogic.
 */
#include "BeastsTexts.h"

#include "CGameLogic.h"
#include "text.h"

std::u16string FormatScore(LONGLONG score) {
  if (score == 0) return u"0";
  // The magnitude as unsigned, so the smallest value has its digits too.
  unsigned long long magnitude = score < 0 ? 0ULL - static_cast<unsigned long long>(score) : score;
  std::u16string digits;
  int count = 0;
  while (magnitude != 0) {
    // The comma is added just before the digit that needs it, so 123 gets none, while 1234 grows
    // from "234" through ",234" to "1,234".
    if (count != 0 && count % 3 == 0) digits.insert(digits.begin(), u',');
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
    ++count;
  }
  if (score < 0) digits.insert(digits.begin(), u'-');
  return digits;
}

std::u16string BuildBetSummary(const LONGLONG ownBets[AREA_COUNT + 1]) {
  std::u16string text = u"您的竞猜为：";
  bool any = false;
  // Slot 0 is not read; the array is indexed by area number.
  for (BYTE area = 1; area <= AREA_COUNT; ++area) {
    if (ownBets[area] <= 0) continue;
    any = true;
    text += FormatString(u"%s %I64d，", CGameLogic::GetAreaName(area), ownBets[area]);
  }
  if (!any) text += u"0";
  return text;
}

std::u16string BuildEndSummary(const tagEndScores& scores, bool ownIsBanker, LONGLONG ownTotalBet) {
  std::u16string text = u"本局结束,成绩统计:\r\n";
  // The plus flag prints a sign for gains too, and the width of 20 lines up the two score rows.
  text += FormatString(u"擂主:    %+20I64d\r\n", scores.lBankerScore);
  text += FormatString(u"本家:    %+20I64d\r\n", scores.lUserScore);
  // The banker's summary leaves out the line with the total bet.
  if (!ownIsBanker) text += FormatString(u"您的总竞猜额：%I64d\r\n", ownTotalBet);
  text += FormatString(u"本局消耗服务费: %I64d\r\n", scores.ShownRevenue());
  return text;
}

std::u16string GroupDigits(const std::u16string& digits) {
  size_t start = !digits.empty() && digits[0] == u'-' ? 1 : 0;
  // Text with anything but digits after an optional minus comes back unchanged, which includes a
  // leading plus.
  for (size_t i = start; i < digits.size(); ++i)
    if (digits[i] < u'0' || digits[i] > u'9') return digits;
  std::u16string out = digits;
  // Works from the right, so an insertion doesn't shift the positions still to come: "-1234567"
  // becomes "-1234,567", then "-1,234,567". It stops at three digits or fewer, so no comma follows
  // the minus.
  for (size_t n = digits.size() - start, pos = digits.size(); n > 3; n -= 3) out.insert(pos -= 3, 1, u',');
  return out;
}
