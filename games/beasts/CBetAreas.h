// The eight bet areas as the player's side sees them: all players' totals,
// the own bets, the limits and the banker's purse, the hit test of the ring
// between the two ellipses, and the largest bet that still fits.
// Threads: the user-interface thread.
#pragma once

#include <array>

#include "BeastsProtocol.h"
#include "CGameLogic.h"

inline constexpr LONGLONG NO_BANKER_PURSE = 0x0700000000000000LL;
inline constexpr BYTE NO_AREA = 255;

class CBetAreas {
 public:
  using Multiples = std::array<BYTE, AREA_COUNT>;  // index 0 = area 1

  void Reset();           // totals and own bets
  void ResetLimits();     // limits and banker too

  void AddAreaTotal(BYTE area, LONGLONG score);
  void SetMyAreaBet(BYTE area, LONGLONG score);
  LONGLONG GetAreaTotal(BYTE area) const { return Valid(area) ? m_lAllBet[area] : 0; }
  LONGLONG GetMyAreaBet(BYTE area) const { return Valid(area) ? m_lMyBet[area] : 0; }
  // Sum of the own bets (saturating at the largest value).
  LONGLONG GetMyTotalBet() const;
  void SetUserLimitScore(LONGLONG limit) { m_lUserLimit = limit; }
  LONGLONG GetUserLimitScore() const { return m_lUserLimit; }
  void SetAreaLimitScore(LONGLONG limit) { m_lAreaLimit = limit; }
  LONGLONG GetAreaLimitScore() const { return m_lAreaLimit; }
  void SetBanker(bool present, LONGLONG score) { m_bHasBanker = present, m_lBankerScore = score; }
  bool HasBanker() const { return m_bHasBanker; }
  LONGLONG GetBankerScore() const { return m_lBankerScore; }

  // The multiples of the cell that costs the banker most among those that make
  // the area win; all zero for a bad area, a negative total or an overflow.
  Multiples GetWorstCaseMultiples(BYTE area) const;
  // The largest further own bet on the area, 0 when none.
  LONGLONG GetAreaMaxBet(BYTE area) const;
  // What the hover hint shows: the bound, cut by what the area limit leaves.
  LONGLONG GetHintAmount(BYTE area) const;
  // Whether a chip of that value may go on the area now.
  bool ChipFits(BYTE area, LONGLONG chip) const;

  // Area 1 to 8 under a client point of a view of that size, NO_AREA elsewhere.
  static BYTE HitTestArea(int x, int y, int viewWidth, int viewHeight);

 private:
  static bool Valid(BYTE area) { return area >= 1 && area <= AREA_COUNT; }

  CGameLogic m_GameLogic;
  LONGLONG m_lAllBet[AREA_COUNT + 1] = {};
  LONGLONG m_lMyBet[AREA_COUNT + 1] = {};
  LONGLONG m_lUserLimit = 0;
  LONGLONG m_lAreaLimit = 0;
  bool m_bHasBanker = false;
  LONGLONG m_lBankerScore = 0;
};
