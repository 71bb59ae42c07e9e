// The timed ranking group: seating by the table target, its window on a stepped clock,
// leaving and coming back, the one time broadcast, and the end with or without play.
#include <gtest/gtest.h>

#include "CRankingMatch.h"
#include "MatchFakes.h"
#include "crand.h"

namespace {

// A CRankingMatch runs inside a MatchRoom of fakes whose clock is moved by hand. Sign-up is 14:00
// to 15:00 and the room starts at 14:30, so play opens at 15:00 and lasts 600 seconds. Users enter
// through the manager, timer ticks take the group from sign-up to ranking to idle, and the results
// are read from the messages kept in room.frame and the requests kept in room.database. Those
// records pile up, so tests clear them before a step they want to judge alone. The last two tests
// build their own rooms because they need other fees and places.
const std::string kRanking =
    "[MatchOption]\nMatchID=3\nMatchName=排名赛\nUserCount=8\nAndroidUserCount=8\nInitalBase=10\nInitalScore=1000\n"
    "Fee=5\nSecRoundCount=1\nIsTimeMatch=1\nMatchLastTime=600\nTableUserCount=2\n"
    "[Award]\nCount=1\nRank1Gold=50\n[TimeConfig]\nCount=1\nSignUpStartTime1=14:00\nSignUpEndTime1=15:00\n";

// SetUp leaves a group that is still in sign-up, with start holding the opening of its play
// window. The seed is fixed so that runs repeat.
class RankingRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::SeedRandom(3);
    room.SetLocal(2026, 12, 19, 14, 30, 0);
    ASSERT_TRUE(room.Start(kRanking));
    group = dynamic_cast<CRankingMatch*>(room.manager.GetCurrentMatch());
    ASSERT_NE(group, nullptr);
    // From 14:30 to the end of sign-up at 15:00 is 30 minutes.
    start = room.Now() + 30 * 60;
  }
  // The user comes in with score 0 and is seated without a fee step, although the file sets Fee=5.
  IServerUserItem* Join(DWORD id) {
    IServerUserItem* user = room.AddUser(id, 0, true);
    EXPECT_TRUE(room.manager.OnUserJoinGame(user, 0));
    return user;
  }
  // The clock is put one second short, so the single timer second lands on the wanted time. The
  // time jumped over gets no ticks, which the unplayed window test relies on.
  void TickTo(std::int64_t when) {
    room.clock.SetUnixSeconds(when - 1);
    room.Seconds(1, group->GetGroupNumber());
  }

  MatchRoom room{2, 4, 600};
  CRankingMatch* group = nullptr;
  std::int64_t start = 0;
};

TEST_F(RankingRoom, TheGroupIsNumberedLentTablesAndGivenItsWindow) {
  EXPECT_TRUE(group->HasGroupNumber());
  EXPECT_TRUE(room.timer.Has(211));
  EXPECT_EQ(group->TableList().size(), 2u);
  EXPECT_EQ(group->MatchStart(), start);
  EXPECT_EQ(group->MatchEnd(), start + 600);
  EXPECT_EQ(group->GetMatchState(), MatchState_SignUp);
  // Both values are seconds counted from now, 14:30: 1800 to the start and 2400 to the end.
  EXPECT_EQ(room.manager.CalNextMatchTime(), 30u * 60);
  EXPECT_EQ(room.manager.CalMatchEndTime(), 30u * 60 + 600);
}

// The target is 2 per table. Users 1 and 2 fill table 0, 3 and 4 fill table 1, and only then does
// the fifth go back to table 0 as its third user.
TEST_F(RankingRoom, UsersFillEveryTableToItsTargetBeforeAnyGetsMore) {
  std::vector<IServerUserItem*> users;
  for (DWORD id = 1; id <= 5; ++id) users.push_back(Join(id));
  EXPECT_EQ(users[0]->GetTableID(), 0);
  EXPECT_EQ(users[1]->GetTableID(), 0);
  EXPECT_EQ(users[2]->GetTableID(), 1);
  EXPECT_EQ(users[3]->GetTableID(), 1);
  EXPECT_EQ(users[4]->GetTableID(), 0);
  for (IServerUserItem* u : users) EXPECT_EQ(u->GetUserEnlist(), 1);
  EXPECT_EQ(users[0]->GetUserScore(), 1000);
}

TEST_F(RankingRoom, TheWindowStartsPlayEndsItAndRanksEverybody) {
  IServerUserItem* a = Join(1);
  IServerUserItem* b = Join(2);
  IServerUserItem* c = Join(3);
  TickTo(start - 1);
  EXPECT_EQ(group->GetMatchState(), MatchState_SignUp);
  TickTo(start);
  ASSERT_EQ(group->GetMatchState(), MatchState_Ranking);
  EXPECT_TRUE(room.Table(0).running);
  // Table 1 holds only one user, below its target of 2, and must still start.
  EXPECT_TRUE(room.Table(1).running);
  EXPECT_EQ(room.Table(0).prepares, 1);
  for (int i = 0; i < 15; ++i) room.Seconds(1, group->GetGroupNumber());
  // Fifteen ticks have passed since the start, so a single record shows the time is not sent again
  // every second.
  EXPECT_EQ(room.frame.Records(MDM_GF_GAME, SUB_GR_MATCH_GAME_TIME, a).size(), 1u);

  // b plays up to 1500, leaves, and comes back with it.
  ASSERT_EQ(b->GetTableID(), 0);
  // Scores are given by chair, so each user's chair is looked up first. From 1000 each, b goes to
  // 1500 and a to 900.
  std::vector<SCORE> deltas(4, 0);
  deltas[room.Table(0).ChairOf(b)] = 500;
  deltas[room.Table(0).ChairOf(a)] = -100;
  room.Table(0).EndGame(deltas);
  ASSERT_EQ(b->GetUserScore(), 1500);
  // Cleared so that the check for quit requests below sees only what b's leaving causes.
  room.database.requests.clear();
  ASSERT_TRUE(room.Table(0).StandUpUser(b));
  EXPECT_EQ(group->UserMap().Find(2), nullptr);
  // Leaving takes b out of the user map, but his record stays with the group. His score and
  // settled fee are found there when he returns.
  const tagUserMatchInfo* kept = group->FindUserInfo(2);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->lMatchScore, 1500);
  EXPECT_EQ(kept->wQuitCount, 1);
  EXPECT_TRUE(group->IsFeeSettled(b));
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_QUIT).empty());
  // The score is wiped on purpose: the 1500 after rejoining can then come only from the kept
  // record.
  b->GetUserInfo()->lScore = 0;
  ASSERT_TRUE(room.manager.OnUserJoinGame(b, 0));
  EXPECT_EQ(b->GetUserScore(), 1500);
  EXPECT_EQ(b->GetUserEnlist(), 2);
  EXPECT_NE(b->GetTableID(), INVALID_TABLE);

  // Equal scores: more play minutes first.
  c->GetUserInfo()->lScore = a->GetUserScore();
  // c now also has 900. The 9 play minutes must put him above a, although a joined first.
  c->GetUserInfo()->dwExperience = 9;
  TickTo(start + 600);
  EXPECT_EQ(group->GetMatchState(), MatchState_Idle);
  auto rows = room.database.Of(DBR_GR_MATCH_REWARD);
  // The file awards only rank 1, yet each of the three users gets a row with his rank.
  ASSERT_EQ(rows.size(), 3u);
  std::map<WORD, DWORD> rankToUser;
  // Keyed by rank, so the order of the rows does not matter. If two rows shared a rank, another
  // rank would be missing and read as user 0.
  for (const auto& r : rows) rankToUser[r.As<DBR_GR_MatchReward>().wRank] = r.As<DBR_GR_MatchReward>().dwUserID;
  EXPECT_EQ(rankToUser[1], 2u);
  EXPECT_EQ(rankToUser[2], 3u);
  EXPECT_EQ(rankToUser[3], 1u);
  // The next group of the same kind takes over, for tomorrow's window.
  auto* next = dynamic_cast<CRankingMatch*>(room.manager.GetCurrentMatch());
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, group);
  EXPECT_EQ(next->MatchStart(), start + 86400);
  EXPECT_EQ(next->TableList().size(), 2u);
}

// The clock jumps from 14:30 past the end at start + 600 with no tick in between, so play never
// begins. The group keeps its sign-up state but still has to reach the finished list.
TEST_F(RankingRoom, AWindowThatPassesUnplayedEndsWithoutAwards) {
  Join(1);
  TickTo(start + 601);
  EXPECT_EQ(group->GetMatchState(), MatchState_SignUp);
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_REWARD).empty());
  EXPECT_EQ(room.manager.GetFinishedMatches().size(), 1u);
}

TEST_F(RankingRoom, SignUpClosesTenSecondsBeforeTheEnd) {
  TickTo(start);
  // Only the clock moves here, with no timer tick, so IsSignUpOpen has to work from the current
  // time. The window ends at start + 600, which makes 589 the last open second.
  room.clock.SetUnixSeconds(start + 589);
  EXPECT_TRUE(group->IsSignUpOpen());
  room.clock.SetUnixSeconds(start + 590);
  EXPECT_FALSE(group->IsSignUpOpen());
  IServerUserItem* late = room.AddUser(9, 0, true);
  room.manager.OnUserJoinGame(late, 0);
  EXPECT_TRUE(room.frame.Got(late, u"抱歉，非报名时间，不能报名！"));
}

TEST(RankingFees, AReturningUserIsNotChargedAgain) {
  MatchRoom room(2, 4, 600);
  room.SetLocal(2026, 12, 19, 14, 30, 0);
  ASSERT_TRUE(room.Start("[MatchOption]\nMatchID=3\nUserCount=8\nInitalBase=10\nFee=5\nSecRoundCount=1\n"
                         "IsTimeMatch=1\nMatchLastTime=600\nTableUserCount=2\n"
                         "[TimeConfig]\nCount=1\nSignUpStartTime1=14:00\nSignUpEndTime1=15:00\n"));
  auto* group = dynamic_cast<CRankingMatch*>(room.manager.GetCurrentMatch());
  IServerUserItem* user = room.AddUser(11, 1000);
  ASSERT_TRUE(room.manager.OnUserJoinGame(user, 0));
  ASSERT_EQ(room.frame.Records(MDM_GR_MATCH, SUB_GR_MATCH_FEE, user).size(), 1u);
  // The same zero serves as the user's confirmation and then as the database's success code.
  DWORD ok = 0;
  room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &ok, 4, user, 1);
  // The fee is taken when this result arrives, after the request and the confirmation: 1000 - 5 =
  // 995.
  ASSERT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &ok, 4));
  ASSERT_EQ(user->GetUserScore(), 995);
  room.clock.SetUnixSeconds(group->MatchStart() - 1);
  room.Seconds(1, group->GetGroupNumber());
  ASSERT_EQ(group->GetMatchState(), MatchState_Ranking);
  room.database.requests.clear();
  // He leaves his table after a game, which quits the running match (no refund), and
  // comes back (no second fee).
  FakeTable& table = room.Table(user->GetTableID());
  // No score changes are passed, so the 995 at the end depends on the fee alone.
  table.EndGame({});
  ASSERT_TRUE(table.StandUpUser(user));
  EXPECT_EQ(group->UserMap().Find(11), nullptr);
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_QUIT).empty());
  // The first fee request was recorded too, so it is cleared before looking for a second one.
  room.frame.sent.clear();
  ASSERT_TRUE(room.manager.OnUserJoinGame(user, 0));
  EXPECT_TRUE(room.frame.Records(MDM_GR_MATCH, SUB_GR_MATCH_FEE, user).empty());
  EXPECT_EQ(user->GetUserScore(), 995);
  EXPECT_NE(group->UserMap().Find(11), nullptr);
}

// A timed match keeps the last 50 of its places for members of order 5: with 3 places in the
// file (53 kept), the fourth ordinary user is turned away and a top member still gets in,
// whether the user asks for a free place or confirms his fee.
TEST(RankingSignUp, TheLastFiftyPlacesAreKeptForTopMembers) {
  // The two ways in refuse with different wording, so each case carries the text it expects.
  struct Case {
    const char* name;
    const char* fee;
    std::u16string full;
  } cases[] = {
      {"asking for a free place", "0", u"本场比赛人数已满，请等待下一场比赛。开通VIP可报名人满房间，并且VIP奖励翻倍！"},
      {"confirming the fee", "5", u"本场比赛人数已满，请等待下一场比赛。开通VIP可优先进入人满房间，且比赛获奖翻倍！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchRoom room{2, 4, 600};
    room.SetLocal(2026, 12, 19, 14, 30, 0);
    ASSERT_TRUE(room.Start(std::string("[MatchOption]\nMatchID=3\nMatchName=排名赛\nUserCount=3\nAndroidUserCount=0\n"
                                       "InitalBase=10\nInitalScore=1000\nSecRoundCount=1\nIsTimeMatch=1\n"
                                       "MatchLastTime=600\nTableUserCount=2\nFee=") +
                           c.fee + "\n[TimeConfig]\nCount=1\nSignUpStartTime1=14:00\nSignUpEndTime1=15:00\n"));
    bool paying = std::string(c.fee) != "0";
    DWORD signedUp = 0;
    // Asks for a place; with a fee the confirmation is answered as the database would.
    auto ask = [&](IServerUserItem* user) {
      room.frame.sent.clear();
      room.database.requests.clear();
      if (!paying) {
        EXPECT_TRUE(room.manager.OnUserJoinGame(user, 0));
      } else {
        DWORD confirm = 0;
        // The paying case sends the confirmation directly, without joining first.
        EXPECT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, user, 1));
        // A refused user must cause no fee request, so the database answers only when one was
        // made.
        if (!room.database.Of(DBR_GR_MATCH_FEE).empty()) {
          DWORD ok = MATCH_FEE_OK;
          EXPECT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &ok, 4));
        }
      }
      // Comparing with 1 also fails a user who was entered in the list twice.
      bool in = std::count(room.manager.GetSignUpList().begin(), room.manager.GetSignUpList().end(), user) == 1;
      signedUp += in;
      return in;
    };
    // The file's 3 places plus 50 make 53. Ordinary users may take only the first 3, so these fill
    // their share.
    for (DWORD id = 1; id <= 3; ++id) EXPECT_TRUE(ask(room.AddUser(id, 1000))) << id;
    IServerUserItem* fourth = room.AddUser(4, 1000);
    EXPECT_FALSE(ask(fourth));
    EXPECT_TRUE(room.frame.Got(fourth, c.full));
    EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_FEE).empty());
    IServerUserItem* member = room.AddUser(5, 1000, false, 5);
    EXPECT_TRUE(ask(member));
    // Order 4 is not enough for a kept place. The total stays at three ordinary users and one
    // member.
    EXPECT_FALSE(ask(room.AddUser(6, 1000, false, 4)));
    EXPECT_EQ(signedUp, 4u);
    // The counts shown leave the kept places out.
    room.frame.sent.clear();
    room.manager.SendMatchInfo(nullptr);
    auto counts = room.frame.Records(MDM_GR_MATCH, SUB_GR_MATCH_NUM);
    ASSERT_EQ(counts.size(), 1u);
    // Waiting may exceed the total: the member is counted among the 4, while the total shows 53 -
    // 50 = 3.
    EXPECT_EQ(counts[0].As<CMD_GR_Match_Num>().dwWaitting, 4u);
    EXPECT_EQ(counts[0].As<CMD_GR_Match_Num>().dwTotal, 3u);
  }
}

}  // namespace
