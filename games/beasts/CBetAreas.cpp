/*
 * Keeps the bets placed so far and works out how much more the player may stake. The setters fill
 * in totals, own bets, limits and the banker's purse; GetAreaMaxBet then asks
 * GetWorstCaseMultiples which winning cell would cost the banker most and bounds the bet by that
 * cell. GetHintAmount and ChipFits cut this bound further by the area limit. Stored sums saturate
 * on overflow, while the bound falls to 0, so a sum too large to hold refuses bets.
 */
#include "CBetAreas.h"

#include <limits>

namespace {

constexpr LONGLONG kMax = std::numeric_limits<LONGLONG>::max();

bool AddOverflows(LONGLONG a, LONGLONG b, LONGLONG* out) { return __builtin_add_overflow(a, b, out); }
bool MulOverflows(LONGLONG a, LONGLONG b, LONGLONG* out) { return __builtin_mul_overflow(a, b, out); }

// Inside the ellipse within the rectangle (left, top, right, bottom).
bool InEllipse(int x, int y, int left, int top, int right, int bottom) {
  double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
  double dx = (x - (left + rx)) / rx, dy = (y - (top + ry)) / ry;
  return dx * dx + dy * dy < 1.0;
}

}  // namespace

void CBetAreas::Reset() {
  for (int i = 0; i <= AREA_COUNT; ++i) m_lAllBet[i] = m_lMyBet[i] = 0;
}

void CBetAreas::ResetLimits() {
  Reset();
  m_lUserLimit = m_lAreaLimit = 0;
  m_bHasBanker = false;
  m_lBankerScore = 0;
}

void CBetAreas::AddAreaTotal(BYTE area, LONGLONG score) {
  if (!Valid(area)) return;
  LONGLONG sum;
  m_lAllBet[area] = AddOverflows(m_lAllBet[area], score, &sum) ? kMax : sum;
}

void CBetAreas::SetMyAreaBet(BYTE area, LONGLONG score) {
  if (Valid(area)) m_lMyBet[area] = score;
}

LONGLONG CBetAreas::GetMyTotalBet() const {
  LONGLONG sum = 0;
  for (int a = 1; a <= AREA_COUNT; ++a)
    if (AddOverflows(sum, m_lMyBet[a], &sum)) return kMax;
  return sum;
}

CBetAreas::Multiples CBetAreas::GetWorstCaseMultiples(BYTE area) const {
  Multiples best{};
  if (!Valid(area)) return best;
  // Starts below zero so that a cell paying nothing, as before the first bet, is still accepted.
  LONGLONG bestPay = -1;
  for (BYTE cell = 1; cell <= CELL_COUNT; ++cell) {
    Multiples m{};
    m_GameLogic.GetWinMultiples(cell, 1, m.data());
    if (m[area - 1] <= 1) continue;
    LONGLONG pay = 0;
    for (int a = 1; a <= AREA_COUNT; ++a) {
      if (m[a - 1] <= 1) continue;
      LONGLONG part;
      if (m_lAllBet[a] < 0 || MulOverflows(m_lAllBet[a], m[a - 1], &part) || AddOverflows(pay, part, &pay))
        return Multiples{};
    }
    // On equal payouts the later cell wins, because the comparison includes equality.
    if (pay >= bestPay) bestPay = pay, best = m;
  }
  return best;
}

LONGLONG CBetAreas::GetAreaMaxBet(BYTE area) const {
  if (!Valid(area) || m_lUserLimit < 0) return 0;
  LONGLONG own = 0;
  for (int a = 1; a <= AREA_COUNT; ++a)
    if (m_lMyBet[a] < 0 || AddOverflows(own, m_lMyBet[a], &own)) return 0;
  LONGLONG banker = m_bHasBanker ? m_lBankerScore : NO_BANKER_PURSE;
  Multiples m = GetWorstCaseMultiples(area);
  LONGLONG d = m[area - 1];
  if (d <= 1 || banker < 0) return 0;
  // A multiple above 1 is paid by the banker and 0 is a stake he collects; a multiple of exactly 1
  // counts on neither side.
  LONGLONG pay = 0, lose = 0;
  for (int a = 1; a <= AREA_COUNT; ++a) {
    if (m_lAllBet[a] < 0) return 0;
    if (m[a - 1] > 1) {
      LONGLONG part;
      if (MulOverflows(m_lAllBet[a], m[a - 1], &part) || AddOverflows(pay, part, &pay)) return 0;
    } else if (m[a - 1] == 0) {
      if (AddOverflows(lose, m_lAllBet[a], &lose)) return 0;
    }
  }
  LONGLONG purse;
  if (AddOverflows(banker, lose, &purse)) return 0;
  // A banker who already owes more than he carries takes no further bet.
  LONGLONG s = purse - pay;
  if (s < 0) return 0;
  LONGLONG room = m_lUserLimit - own;
  // A bet of x raises the payout by d times x, so the purse allows s / d. With a purse of 1000000,
  // lost stakes of 200000 and 100000 bet at multiple 6, s is 600000 and the bound 100000, unless
  // the player's own room is smaller.
  LONGLONG result = room < s / d ? room : s / d;
  return result > 0 ? result : 0;
}

LONGLONG CBetAreas::GetHintAmount(BYTE area) const {
  // A bad area yields all zeros, so index 0 stands in for it and the result is 0.
  if (GetWorstCaseMultiples(area)[Valid(area) ? area - 1 : 0] == 0) return 0;
  LONGLONG room = m_lAreaLimit - GetAreaTotal(area);
  if (room <= 0) return 0;
  LONGLONG bound = GetAreaMaxBet(area);
  return room < bound ? room : bound;
}

bool CBetAreas::ChipFits(BYTE area, LONGLONG chip) const {
  if (!Valid(area) || chip <= 0) return false;
  if (GetAreaMaxBet(area) < chip) return false;
  return m_lAreaLimit - GetAreaTotal(area) >= chip;
}

BYTE CBetAreas::HitTestArea(int x, int y, int viewWidth, int viewHeight) {
  int cx = viewWidth / 2, cy = viewHeight / 2;
  int left = cx - 227, top = cy - 227, right = cx + 227, bottom = cy + 227;
  if (!InEllipse(x, y, left, top, right, bottom) || InEllipse(x, y, cx - 75, cy - 75, cx + 75, cy + 75))
    return NO_AREA;
  // Bands are measured from both ends of the 454-pixel height, which leaves offsets 224 to 230
  // from the top as a gap belonging to no area. The columns leave a similar gap from 220 to 234
  // across.
  auto bands = [&](BYTE upper, BYTE upperMid, BYTE lower, BYTE lowerMid) -> BYTE {
    if (y - top < 105) return upper;
    if (y - top < 224) return upperMid;
    if (bottom - y < 105) return lower;
    if (bottom - y < 224) return lowerMid;
    return NO_AREA;
  };
  if (x - left < 220) {
    BYTE area = bands(5, 1, 7, 3);
    if (area != NO_AREA) return area;
  }
  if (right - x < 220) return bands(6, 2, 8, 4);
  return NO_AREA;
}
