/*
 * Works out what the client may bet, how fast the light runs and what text is shown, from the
 * arguments alone. GetMaxAreaBet bounds a bet on one area by the user's remaining limit and by
 * what the banker could pay; AllowedBet takes the best area, and ChooseChip turns an allowed
 * amount into a chip and its button states. Bet sums run in 128 bits and return to SCORE through
 * Clamp, so a multiple times a large stake cannot wrap.
 */
#include "SharkRules.h"

#include <algorithm>

#include "CGameLogic.h"

namespace shark {

namespace {

// Areas count from 1, so slot 0 is empty and AreaName(0) gives an empty text.
constexpr const char16_t* kAreaNames[AREA_SLOTS] = {u"",     u"大白鲨", u"飞禽", u"走兽", u"燕子", u"兔子",
                                                    u"鸽子", u"熊猫",   u"孔雀", u"猴子", u"老鹰", u"狮子"};
constexpr const char16_t* kCaptions[RESULT_KINDS] = {
    u"本局选中 : 【通吃】", u"本局选中 : 【大鲨鱼】", u"本局选中 : 【飞禽】", u"本局选中 : 【走兽】",
    u"本局选中 : 【燕子】", u"本局选中 : 【兔子】",   u"本局选中 : 【鸽子】", u"本局选中 : 【熊猫】",
    u"本局选中 : 【孔雀】", u"本局选中 : 【猴子】",   u"本局选中 : 【老鹰】", u"本局选中 : 【狮子】",
    u"本局选中 : 【通赔】", u"本局选中 : 【金鲨鱼】"};

using Wide = __int128;

SCORE Clamp(Wide v) {
  if (v > kNoBankerCapital) return kNoBankerCapital;
  if (v < -kNoBankerCapital - 1) return -kNoBankerCapital - 1;
  return static_cast<SCORE>(v);
}

}  // namespace

SCORE GetMaxAreaBet(const BetTables& t, BYTE area) {
  if (area == 255) return 0;
  BYTE m[AREA_SLOTS];
  CGameLogic::GetWinMultiples(area, 1, m);
  // The remainder keeps the read inside m for an area such as 200, which the second test then
  // refuses.
  if (m[area % AREA_SLOTS] == 0 || area > AREA_COUNT) return 0;  // no multiple: nothing to divide by
  Wide ownTotal = 0;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) ownTotal += t.own[a];
  const Wide bankerCapital = t.bankerChair == NO_BANKER ? kNoBankerCapital : t.bankerScore;
  Wide pay = 0, gain = 0;
  for (BYTE j = 1; j <= AREA_COUNT; ++j) {
    // Stakes with a multiple of 0 add to the capital and those above 1 draw on it; a multiple of 1
    // counts on neither side.
    if (m[j] > 1) pay += Wide(m[j]) * t.total[j];
    if (m[j] == 0) gain += t.total[j];
  }
  Wide capital = bankerCapital + gain - pay;
  if (capital < 0) capital = bankerCapital;
  // With a capital of 100000 and a multiple of 4 the area takes at most 25000, or less if the
  // user's limit has less left.
  return Clamp(std::min(Wide(t.userLimit) - ownTotal, capital / m[area]));
}

SCORE AllowedBet(const BetTables& t) {
  Wide own = 0;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) own += t.own[a];
  SCORE best = GetMaxAreaBet(t, 1);
  for (BYTE a = 2; a <= AREA_COUNT; ++a) best = std::max(best, GetMaxAreaBet(t, a));
  return Clamp(std::min(Wide(t.userLimit) - own, Wide(best)));
}

ChipChoice ChooseChip(SCORE current, SCORE allowed, bool open) {
  ChipChoice c;
  if (!open) return c;
  c.chip = current;
  if (current > allowed) {
    // Falls to the largest chip that fits: 1000000 with 600000 allowed becomes 500000. 1000 is the
    // floor even when less is allowed, and every button is then off.
    c.chip = 1000;
    for (int k = 5; k >= 1; --k)
      if (kChipValues[k] <= allowed) {
        c.chip = kChipValues[k];
        break;
      }
  }
  if (current == 0 && allowed >= 1000) c.chip = 1000;
  for (int k = 0; k < 6; ++k) c.enabled[k] = allowed >= kChipValues[k];
  return c;
}

int LightInterval(int d, int length) {
  switch (d) {
    case 0: return 500;
    case 1: return 400;
    case 2: return 300;
    case 5: return 200;
    case 7: return 100;
    case 8: return 50;
    case 9: return 10;
    default: break;
  }
  const int L = length;
  // The fixed steps above win over these in a short run: for a length of 10, steps 1 to 11 give
  // 400, 300, 200, 0, 200, 0, 100, 50, 10, 0, -1.
  if (d == L - 9) return 50;
  if (d == L - 8) return 100;
  if (d == L - 7) return 200;
  if (d == L - 5) return 300;
  if (d == L - 2) return 400;
  if (d == L - 1) return 500;
  if (d >= L + 1) return -1;  // steps are counted without wrapping, so every run ends
  return 0;
}

std::u16string SignedScore(SCORE value) {
  std::string digits = std::to_string(value);
  std::u16string out = value >= 0 ? u"+" : u"";
  for (char ch : digits) out += static_cast<char16_t>(ch);
  return out;
}

std::u16string BetSummaryLine(const SCORE bets[AREA_COUNT], SCORE& totalBet) {
  std::u16string line = u"您的竞猜为 :";
  bool first = true;
  for (BYTE a = 1; a <= AREA_COUNT; ++a) {
    // The array starts at area 1, so area 4 is read from bets[3].
    const SCORE bet = bets[a - 1];
    if (bet <= 0) continue;
    if (!first) line += u"， ";
    first = false;
    line += kAreaNames[a];
    line += u' ';
    for (char ch : std::to_string(bet)) line += static_cast<char16_t>(ch);
    totalBet += bet;
  }
  if (first) line += u"0";
  return line;
}

const char16_t* AreaName(BYTE area) { return area <= AREA_COUNT ? kAreaNames[area] : u""; }
const char16_t* ResultCaption(BYTE kind) { return kind < RESULT_KINDS ? kCaptions[kind] : u""; }

}  // namespace shark
