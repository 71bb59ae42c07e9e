/*
 * Ranks the group's users by reading the user map live on each call; nothing is cached. The
 * whole-group lists copy id, user and sort keys into entries and sort them, while a table rank
 * only counts the seated users who beat the given one. GradeRank over the whole group goes through
 * Rank, and both table ranks go through TableRank.
 */
#include "CMatchRanking.h"

#include <algorithm>

namespace {

// 1-based rank of the user among the table's chairs by `better`; 0xFFFF when he is not seated there.
template <typename Better>
WORD TableRank(IServerUserItem* pUser, ITableFrame* pTable, Better better) {
  // Counting strictly better users lets equals share a rank: scores 50, 50 and 30 give 1, 1 and 3.
  WORD rank = 1;
  bool seated = false;
  for (WORD chair = 0; chair < CChampionshipMatch::ChairCount(); ++chair) {
    IServerUserItem* user = pTable->GetTableUserItem(chair);
    if (user == nullptr) continue;
    if (user == pUser)
      seated = true;
    else if (better(user, pUser))
      ++rank;
  }
  return seated ? rank : 0xFFFF;
}

}  // namespace

std::vector<tagMatchRankEntry> CMatchRanking::ByScore() const {
  std::vector<tagMatchRankEntry> ranks;
  for (const auto& item : m_Users.Items())
    ranks.push_back({item.first, item.second, item.second->GetUserScore(), 0});
  // The stable sort keeps the map's own order among equal scores.
  std::stable_sort(ranks.begin(), ranks.end(), [](const auto& a, const auto& b) { return a.lKey > b.lKey; });
  return ranks;
}

std::vector<tagMatchRankEntry> CMatchRanking::Rank(bool bByGrade) const {
  std::vector<tagMatchRankEntry> ranks;
  for (const auto& item : m_Users.Items()) {
    IServerUserItem* user = item.second;
    if (bByGrade)
      ranks.push_back({item.first, user, user->GetUserGrade(), user->GetUserScore()});
    else
      ranks.push_back({item.first, user, user->GetUserScore(), static_cast<SCORE>(user->GetUserInfo()->dwExperience)});
  }
  std::stable_sort(ranks.begin(), ranks.end(), [](const auto& a, const auto& b) {
    if (a.lKey != b.lKey) return a.lKey > b.lKey;
    return a.lSecondKey > b.lSecondKey;
  });
  return ranks;
}

WORD CMatchRanking::ScoreRank(IServerUserItem* pUser, ITableFrame* pTable) const {
  if (pUser == nullptr) return 0xFFFF;
  WORD rank = 1;
  // The user need not be in the map here: he is compared with everybody else in it, so 0xFFFF
  // comes back only for a null user.
  if (pTable == nullptr) {
    for (const auto& item : m_Users.Items())
      if (item.second != pUser && item.second->GetUserScore() > pUser->GetUserScore()) ++rank;
    return rank;
  }
  return TableRank(pUser, pTable,
                   [](IServerUserItem* a, IServerUserItem* b) { return a->GetUserScore() > b->GetUserScore(); });
}

WORD CMatchRanking::GradeRank(IServerUserItem* pUser, ITableFrame* pTable) const {
  if (pUser == nullptr) return 0xFFFF;
  auto better = [](IServerUserItem* a, IServerUserItem* b) {
    if (a->GetUserGrade() != b->GetUserGrade()) return a->GetUserGrade() > b->GetUserGrade();
    return a->GetUserScore() > b->GetUserScore();
  };
  if (pTable == nullptr) {
    // The rank is a position in the sorted list, so full ties get different ranks here, unlike at
    // a table.
    std::vector<tagMatchRankEntry> ranks = Rank(true);
    for (std::size_t i = 0; i < ranks.size(); ++i)
      if (ranks[i].pUser == pUser) return static_cast<WORD>(i + 1);
    return 0xFFFF;
  }
  return TableRank(pUser, pTable, better);
}
