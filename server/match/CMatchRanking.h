// Ranks of a group's users: over everybody signed up or over one table's chairs, by
// score (ties by experience) or by grade (ties by score). Reads the user map it is given
// and changes nothing. Dispatch thread only, like the group that owns it.
#pragma once

#include <vector>

#include "CChampionshipMatch.h"

class CMatchRanking {
 public:
  explicit CMatchRanking(const CMatchUserMap& users) : m_Users(users) {}

  // Everybody by score alone, in sign-up order among equals.
  std::vector<tagMatchRankEntry> ByScore() const;
  // Everybody by grade then score, or by score then experience.
  std::vector<tagMatchRankEntry> Rank(bool bByGrade) const;
  // 1-based rank by score among everybody (pTable null) or among the table's chairs;
  // 0xFFFF when the user is not seated there.
  WORD ScoreRank(IServerUserItem* pUser, ITableFrame* pTable) const;
  // The same by grade then score.
  WORD GradeRank(IServerUserItem* pUser, ITableFrame* pTable) const;

 private:
  const CMatchUserMap& m_Users;
};
