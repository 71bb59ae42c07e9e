// A knock-out match of twelve on four tables of three, from sign-up to the last award,
// on a stepped clock; and the knock-out group's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CEliminationMatch.h"
#include "MatchFakes.h"
#include "crand.h"

namespace {

const std::string kKnockOut12 =
    "[MatchOption]\nMatchID=9\nMatchName=十二人淘汰赛\nUserCount=12\nAndroidUserCount=12\nInitalBase=10\n"
    "InitalScore=1000\nFirGameCount=0\nSecGameCount=1\nSecRoundCount=2\nRound1=12\nRound2=6\n"
    "[Award]\nCount=3\nRank1Gold=300\nRank2Gold=200\nRank3Gold=100\n";

// Plays the game at every table of the list that has users: chair 0 wins 30, chair 1 loses 10, chair 2 loses 20.
void PlayRound(MatchRoom& room, const std::vector<WORD>& tables) {
  for (WORD t : tables) ASSERT_TRUE(room.Table(t).StartTableGame()) << t;
  room.Seconds(2);
  for (WORD t : tables) room.Table(t).EndGame({30, -10, -20});
}

TEST(EliminationMatch, TwelveFromSignUpToTheEnd) {
  win32::SeedRandom(5);
  MatchRoom room(4, 3);
  ASSERT_TRUE(room.Start(kKnockOut12));
  std::vector<IServerUserItem*> users;
  for (DWORD id = 1; id <= 12; ++id) {
    users.push_back(room.AddUser(id, 0, true));
    ASSERT_TRUE(room.manager.OnUserJoinGame(users.back(), 0));
  }
  // Earlier sign-ups start higher.
  EXPECT_EQ(users[0]->GetUserScore(), 1012);
  EXPECT_EQ(users[11]->GetUserScore(), 1001);

  ASSERT_EQ(room.manager.GetActiveMatches().size(), 2u);
  auto* group = dynamic_cast<CEliminationMatch*>(room.manager.GetActiveMatches().front());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetMatchState(), MatchState_LaterRound);
  EXPECT_EQ(group->GetGroupNumber(), 0);
  EXPECT_FALSE(room.manager.GetCurrentMatch()->HasGroupNumber());
  EXPECT_TRUE(room.timer.Has(211));
  for (WORD t = 0; t < 4; ++t) {
    EXPECT_EQ(room.Table(t).Seated(), 3) << t;
    EXPECT_EQ(room.Table(t).prepares, 1);
  }
  for (IServerUserItem* u : users) EXPECT_EQ(u->GetUserEnlist(), 2);
  // A new sign-up finds no free table.
  IServerUserItem* late = room.AddUser(50, 0, true);
  room.manager.OnUserJoinGame(late, 0);
  EXPECT_TRUE(room.frame.Got(late, u"抱歉，当前桌子不够请等待。还差 4 张桌子可以报名"));

  // Round one: every table plays its one game.
  room.Seconds(3);
  PlayRound(room, {0, 1, 2, 3});
  EXPECT_EQ(room.Table(0).baseScore, 10);
  EXPECT_EQ(group->GetMatchState(), MatchState_BetweenRounds);
  EXPECT_EQ(group->WaitList().size(), 4u);
  EXPECT_EQ(group->RunnerUpList().size(), 8u);
  ASSERT_TRUE(room.timer.Has(217));
  // A table that has played its part of the round may be played again: that game decides nothing.
  ASSERT_TRUE(room.Table(0).StartTableGame());
  room.Table(0).EndGame({});
  EXPECT_EQ(group->GetMatchState(), MatchState_BetweenRounds);
  EXPECT_EQ(group->RunnerUpList().size(), 8u);
  EXPECT_EQ(group->WaitList().size(), 4u);
  room.Seconds(5);
  std::map<DWORD, SCORE> before;
  for (IServerUserItem* u : users) before[u->GetUserID()] = u->GetUserScore();
  ASSERT_TRUE(room.Fire(217));

  // Six go on with 0.3 of their score, on two tables; the other six are ranked 7 to 12.
  EXPECT_EQ(group->GetMatchState(), MatchState_LaterRound);
  EXPECT_EQ(group->GetRound(), 2);
  EXPECT_EQ(group->GetBaseScore(), 20);
  ASSERT_EQ(group->UserMap().GetCount(), 6);
  ASSERT_EQ(group->TableList().size(), 2u);
  EXPECT_EQ(room.Table(2).releases + room.Table(3).releases, 2);
  std::set<DWORD> promoted;
  for (const auto& item : group->UserMap().Items()) {
    promoted.insert(item.first);
    EXPECT_EQ(item.second->GetUserScore(), CEliminationMatch::PromotedScore(before[item.first]));
    EXPECT_TRUE(room.frame.Got(item.second, u"恭喜您晋级成功，决赛开始！"));
    EXPECT_NE(item.second->GetTableID(), INVALID_TABLE);
  }
  auto rows = room.database.Of(DBR_GR_MATCH_REWARD);
  ASSERT_EQ(rows.size(), 6u);
  std::set<WORD> ranks;
  for (const auto& r : rows) {
    auto row = r.As<DBR_GR_MatchReward>();
    ranks.insert(row.wRank);
    EXPECT_EQ(promoted.count(row.dwUserID), 0u);
    EXPECT_EQ(row.dwMatchNO, group->GetMatchNo());
  }
  EXPECT_EQ(ranks, (std::set<WORD>{7, 8, 9, 10, 11, 12}));

  // Round two is the last: the first table to finish ends the match five seconds later.
  std::vector<WORD> finals;
  for (ITableFrameEx* t : group->TableList()) finals.push_back(t->wTableID);
  ASSERT_TRUE(room.Table(finals[0]).StartTableGame());
  ASSERT_TRUE(room.Table(finals[1]).StartTableGame());
  EXPECT_EQ(room.Table(finals[0]).baseScore, 20);
  room.Table(finals[0]).EndGame({30, -10, -20});
  ASSERT_TRUE(room.timer.Has(216));
  room.Seconds(5);
  ASSERT_TRUE(room.Fire(216));
  EXPECT_EQ(room.Table(finals[1]).dismissals, 1);
  EXPECT_EQ(group->GetMatchState(), MatchState_Idle);
  EXPECT_EQ(room.manager.GetFinishedMatches().size(), 1u);
  EXPECT_EQ(room.manager.GetNumberPool().back(), 0);
  for (WORD t : finals) EXPECT_EQ(room.Table(t).Seated(), 0);

  rows = room.database.Of(DBR_GR_MATCH_REWARD);
  ASSERT_EQ(rows.size(), 12u);
  std::map<WORD, DBR_GR_MatchReward> byRank;
  for (const auto& r : rows) byRank[r.As<DBR_GR_MatchReward>().wRank] = r.As<DBR_GR_MatchReward>();
  ASSERT_EQ(byRank.size(), 12u);
  DWORD gold1 = byRank[1].dwGold, gold3 = byRank[3].dwGold, gold4 = byRank[4].dwGold;
  EXPECT_EQ(gold1, 300u);
  EXPECT_EQ(gold3, 100u);
  EXPECT_EQ(gold4, 0u);
  // Ranked by match score (the gold goes to the score on entry, not the match score).
  for (WORD r = 1; r < 6; ++r) {
    SCORE a = byRank[r].lMatchScore, b = byRank[r + 1].lMatchScore;
    EXPECT_GE(a, b) << r;
  }
  // The tables are free again for the next group; the finished group goes at the next tick.
  for (WORD t = 0; t < 4; ++t) EXPECT_TRUE(room.Table(t).sink->OnEventTableCheck(0));
  room.Seconds(1);
  EXPECT_TRUE(room.manager.GetFinishedMatches().empty());
}

// Guests who get ready again after their table's game start a game that decides nothing; the
// next round ends it, and that table's first game of the new round must count all the same.
TEST(EliminationMatch, AGameStillRunningAtTheNextRoundDoesNotSwallowThatTablesNextGame) {
  win32::SeedRandom(5);
  MatchRoom room(4, 3);
  ASSERT_TRUE(room.Start(kKnockOut12));
  for (DWORD id = 1; id <= 12; ++id) ASSERT_TRUE(room.manager.OnUserJoinGame(room.AddUser(id, 0), 0));
  auto* group = dynamic_cast<CEliminationMatch*>(room.manager.GetActiveMatches().front());
  ASSERT_NE(group, nullptr);
  room.Seconds(3);
  PlayRound(room, {0, 1, 2, 3});
  ASSERT_EQ(group->GetMatchState(), MatchState_BetweenRounds);
  ASSERT_TRUE(room.Table(0).StartTableGame());
  room.Seconds(5);
  ASSERT_TRUE(room.Fire(217));
  EXPECT_EQ(room.Table(0).dismissals, 1);
  ASSERT_EQ(group->GetRound(), 2);
  ASSERT_EQ(group->GetMatchState(), MatchState_LaterRound);
  ASSERT_EQ(room.Table(0).Seated(), 3);

  // Round two is the last: table 0's game ends the match five seconds later.
  ASSERT_TRUE(room.Table(0).StartTableGame());
  room.Table(0).EndGame({30, -10, -20});
  EXPECT_TRUE(room.timer.Has(216));
}

TEST(EliminationMatch, TooFewTablesWaitsAndRetriesOrFallsBack) {
  MatchRoom room(1, 3);
  ASSERT_TRUE(room.Start("[MatchOption]\nMatchID=1\nUserCount=6\nInitalBase=10\nInitalScore=100\nFirGameCount=0\n"
                         "SecRoundCount=1\nAndroidUserCount=6\n"));
  auto* group = room.manager.GetCurrentMatch();
  for (DWORD id = 1; id <= 6; ++id) ASSERT_TRUE(group->SignUpUser(room.AddUser(id, 0, true)));
  EXPECT_EQ(group->GetMatchState(), MatchState_WaitTables);
  ASSERT_TRUE(group->HasGroupNumber());
  DWORD retry = 210 + 10 * group->GetGroupNumber() + 2;
  EXPECT_TRUE(room.timer.Has(retry));
  EXPECT_EQ(room.timer.timers[retry].elapse, 3000u);
  // Four leave: fewer than a table's chairs remain, the group goes back to signing up.
  for (DWORD id = 1; id <= 4; ++id) group->QuitUser(room.users.SearchUserItem(id), 1);
  room.Fire(retry);
  EXPECT_EQ(group->GetMatchState(), MatchState_SignUp);
}

TEST(EliminationMatch, QuittingBeforeTheStartGivesNoRank) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kKnockOut12));
  auto* group = room.manager.GetCurrentMatch();
  IServerUserItem* user = room.AddUser(1, 0, true);
  ASSERT_TRUE(group->SignUpUser(user));
  EXPECT_EQ(group->GetRobotCount(), 1);
  EXPECT_EQ(group->QuitUser(user, 1), 1);
  EXPECT_EQ(group->GetRobotCount(), 0);
  EXPECT_TRUE(group->RunawayList().empty());
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_REWARD).empty());
  EXPECT_EQ(group->QuitUser(user, 1), 0);
}

TEST(EliminationMatch, PromotedScoresAndRankListSize) {
  EXPECT_EQ(CEliminationMatch::PromotedScore(100), 30);
  EXPECT_EQ(CEliminationMatch::PromotedScore(33), 9);
  EXPECT_EQ(CEliminationMatch::PromotedScore(-7), -2);
  MatchRoom room(20, 2);
  ASSERT_TRUE(room.Start("[MatchOption]\nMatchID=1\nUserCount=40\nInitalBase=10\nInitalScore=100\nFirGameCount=0\n"
                         "SecRoundCount=1\nAndroidUserCount=40\n"));
  for (DWORD id = 1; id <= 40; ++id) ASSERT_TRUE(room.manager.OnUserJoinGame(room.AddUser(id, 0, true), 0));
  ASSERT_TRUE(room.Table(0).StartTableGame());
  room.Table(0).EndGame({5, -5});
  bool seen = false;
  for (const SentRecord& r : room.Table(0).messages) {
    if (r.main != MDM_GF_GAME || r.sub != SUB_GR_MATCH_RANK_LIST) continue;
    seen = true;
    EXPECT_EQ(r.As<WORD>(), 30);
    EXPECT_EQ(r.data.size(), 2u + 74 * 30);
  }
  EXPECT_TRUE(seen);
}

}  // namespace
