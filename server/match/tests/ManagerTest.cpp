// The manager: timer routing, time windows on a manual clock in a pinned zone, table
// lending, group numbers, and stopping with bound tables.
#include <gtest/gtest.h>

#include "CEliminationMatch.h"
#include "CRankingMatch.h"
#include "MatchFakes.h"
#include "RecordingTraceService.h"

namespace {

// Every room here is configured from this text. It ends while still inside [MatchOption], so keys
// a test appends directly belong to that section, and a new section such as [Award] has to come
// after them. Six users at three chairs need two tables, which the lending test relies on.
const std::string kKnockOut =
    "[MatchOption]\nMatchID=7\nMatchName=淘汰赛\nUserCount=6\nInitalBase=10\nInitalScore=1000\nFirGameCount=0\n"
    "SecRoundCount=1\nRound1=6\nRound2=3\n";

// A group that records the timers it is given.
class RecordingGroup : public CChampionshipMatch {
 public:
  RecordingGroup(const tagMatchOption& o, IChampionshipMatchSink* sink) : CChampionshipMatch(o, 1, sink) {}
  bool OnEventUserScene(WORD, DWORD, IServerUserItem*, DWORD) override { return true; }
  // Keeps the id in the form the group receives it, so a test can see both that a timer arrived
  // and which number it was turned into.
  bool OnGroupTimer(DWORD id, WPARAM) override {
    fired.push_back(id);
    return true;
  }
  // Opens the group's own timer setter to the tests. The argument is an offset within the group's
  // ten ids: 2 in group 0 becomes 210 + 2 = 212 on the engine.
  bool SetTimerK(DWORD k) { return SetGroupTimer(k, 1000); }
  std::vector<DWORD> fired;
};

TEST(MatchManager, GroupTimersReachOnlyTheGroupOfTheirNumber) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kKnockOut));
  // The sign-up group has no number yet and owns no timers.
  ASSERT_FALSE(room.manager.GetCurrentMatch()->HasGroupNumber());
  auto* g0 = new RecordingGroup(room.manager.GetConfig().option, &room.manager);
  auto* g1 = new RecordingGroup(room.manager.GetConfig().option, &room.manager);
  room.manager.AdoptGroup(g0, true);
  room.manager.AdoptGroup(g1, true);
  ASSERT_EQ(g0->GetGroupNumber(), 0);
  ASSERT_EQ(g1->GetGroupNumber(), 1);
  // 215 lies in group 0's range and 226 in group 1's, which hears it less its 10, as 216. 1005 is
  // past the last group's range (78 ends at 210 + 780 + 9 = 999), and 206, 207 and 209 lie below
  // 210, so no group may hear those.
  for (DWORD id : {215u, 226u, 1005u, 206u, 207u, 209u}) room.manager.OnEventTimer(id, 0);
  EXPECT_EQ(g0->fired, std::vector<DWORD>{215});
  EXPECT_EQ(g1->fired, std::vector<DWORD>{216});
  // A group numbered 3 hears 248 as 218.
  auto* g2 = new RecordingGroup(room.manager.GetConfig().option, &room.manager);
  room.manager.AdoptGroup(g2, true);
  // The number is changed after adoption, so this third group no longer matches its place in the
  // list; routing has to go by the number the group holds now.
  g2->SetGroupNumber(3);
  room.manager.OnEventTimer(248, 0);
  EXPECT_EQ(g2->fired, std::vector<DWORD>{218});
}

TEST(MatchManager, AGroupWithoutANumberTakesOneBeforeItsFirstTimer) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kKnockOut));
  auto* g0 = new RecordingGroup(room.manager.GetConfig().option, &room.manager);
  room.manager.AdoptGroup(g0, true);
  auto* waiting = new RecordingGroup(room.manager.GetConfig().option, &room.manager);
  // Adopted with false, unlike the groups above, to leave the numbering to the first timer it
  // sets.
  room.manager.AdoptGroup(waiting, false);
  ASSERT_TRUE(waiting->SetTimerK(2));
  ASSERT_TRUE(waiting->HasGroupNumber());
  EXPECT_NE(waiting->GetGroupNumber(), 0);
  EXPECT_TRUE(room.timer.Has(210 + 10 * waiting->GetGroupNumber() + 2));
  // 212 is offset 2 of group 0, the same offset the waiting group has just set. Had both shared
  // number 0, the waiting group would hear it too.
  room.manager.OnEventTimer(212, 0);
  EXPECT_TRUE(waiting->fired.empty());
  EXPECT_EQ(g0->fired, std::vector<DWORD>{212});
}

TEST(MatchManager, StartStopAndSecondStart) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kKnockOut));
  EXPECT_TRUE(room.timer.Has(205) && room.timer.Has(208) && room.timer.Has(209));
  EXPECT_EQ(room.timer.timers[205].elapse, 1000u);
  EXPECT_EQ(room.timer.timers[208].elapse, 60000u);
  EXPECT_EQ(room.timer.timers[209].elapse, 3000u);
  // All 79 numbers are still free, because the sign-up group takes none until it needs a timer.
  EXPECT_EQ(room.manager.GetNumberPool().size(), 79u);
  EXPECT_NE(dynamic_cast<CEliminationMatch*>(room.manager.GetCurrentMatch()), nullptr);
  // A second start hands out no number twice.
  EXPECT_TRUE(room.manager.StartService());
  EXPECT_EQ(room.manager.GetNumberPool().size(), 79u);
  EXPECT_EQ(room.manager.GetActiveMatches().size(), 1u);
  EXPECT_TRUE(room.manager.StopService());
  EXPECT_TRUE(room.manager.GetConfig().rewards.empty());
  EXPECT_EQ(room.manager.GetCurrentMatch(), nullptr);
  // Table 0 is a valid index, so the refusal comes from the stopped state.
  EXPECT_FALSE(room.manager.InitTableFrame(&room.Table(0), 0));
}

TEST(MatchManager, TimeModeIsInert) {
  MatchRoom room;
  // The rule key goes before [Award] to stay in [MatchOption]. The configuration is still read in
  // this mode: Count=2 gives two rewards even without any rank lines.
  ASSERT_TRUE(room.Start(kKnockOut + "FirstRoundRule=2\n[Award]\nCount=2\n"));
  EXPECT_TRUE(room.timer.timers.empty());
  EXPECT_EQ(room.manager.GetCurrentMatch(), nullptr);
  EXPECT_EQ(room.manager.GetConfig().rewards.size(), 2u);
  IServerUserItem* user = room.AddUser(11, 5000);
  EXPECT_FALSE(room.manager.OnUserJoinGame(user, 0));
  EXPECT_TRUE(room.manager.StopService());
  EXPECT_TRUE(room.manager.GetConfig().rewards.empty());
}

TEST(MatchManager, TablesAreLentOnlyWhenEmptyAndOnce) {
  MatchRoom room(4, 3);
  ASSERT_TRUE(room.Configure(kKnockOut));
  // With four tables the valid indexes are 0 to 3, so 4 is the first one refused.
  EXPECT_FALSE(room.manager.InitTableFrame(&room.Table(0), 4));
  EXPECT_EQ(room.manager.GetTableFrame(4), nullptr);
  EXPECT_FALSE(room.manager.InitTableFrame(nullptr, 0));
  ASSERT_TRUE(room.manager.StartService());
  IServerUserItem* stranger = room.AddUser(99, 0);
  // One seated user is enough to make table 0 unfit for lending, leaving three empty tables.
  room.Table(0).SitDownUser(1, stranger, nullptr, 0);
  EXPECT_EQ(room.manager.GetNullTable(), 3);
  room.manager.InsertNullTable();
  // A reference to the group's live list, so the size check after the second call sees any table
  // added by it.
  auto& lent = room.manager.GetCurrentMatch()->TableList();
  ASSERT_EQ(lent.size(), 2u);  // 6 users / 3 chairs
  EXPECT_EQ(lent[0]->wTableID, 1);
  EXPECT_EQ(lent[1]->wTableID, 2);
  EXPECT_EQ(lent[0]->lBaseScore, 10u);
  EXPECT_EQ(room.manager.GetNullTable(), 1);
  // Table 3 is still empty, but the group already has its two tables and must not take more.
  room.manager.InsertNullTable();
  EXPECT_EQ(lent.size(), 2u);
  // The table sink passes on to the group now.
  EXPECT_TRUE(room.Table(1).sink->OnEventTableCheck(0) == false);
  EXPECT_TRUE(room.Table(3).sink->OnEventTableCheck(0));
}

TEST(MatchManager, StopServiceUnbindsTheTablesBeforeTheGroupsGo) {
  MatchRoom room(2, 3);
  ASSERT_TRUE(room.Start(kKnockOut));
  room.manager.InsertNullTable();
  // False comes from the bound group; an unbound sink answers true, which is how these tests tell
  // the two apart.
  ASSERT_TRUE(room.Table(0).sink->OnEventTableCheck(0) == false);  // bound to the knock-out group
  room.manager.StopService();
  // The sink is still called after its group is gone, so a binding left in place would lead to a
  // dead group.
  EXPECT_TRUE(room.Table(0).sink->OnEventTableCheck(0));  // no group
  EXPECT_FALSE(room.Table(0).sink->OnEventGameStart(&room.Table(0), 3));
}

TEST(MatchManager, WhenTheLastGroupEndsTheReplacementIsOfTheRoomsKind) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kKnockOut));
  CChampionshipMatch* first = room.manager.GetCurrentMatch();
  // The ended group is moved to the finished list and stays there until the housekeeping tick,
  // while its replacement is already current.
  room.manager.OnEventMatchOver(first);
  ASSERT_EQ(room.manager.GetFinishedMatches().size(), 1u);
  EXPECT_NE(dynamic_cast<CEliminationMatch*>(room.manager.GetCurrentMatch()), nullptr);
  room.Fire(IDI_MATCH_HOUSEKEEPING);
  EXPECT_TRUE(room.manager.GetFinishedMatches().empty());
}

const std::string kTimed =
    kKnockOut + "IsTimeMatch=1\n[TimeConfig]\nCount=2\nSignUpStartTime1=10:00\nSignUpEndTime1=11:00\n"
                "SignUpStartTime2=20:00\nSignUpEndTime2=21:00\n";

TEST(MatchManager, SignUpWindowsFollowTheClock) {
  {
    MatchRoom room;
    room.SetLocal(2026, 12, 19, 15, 0, 0);
    ASSERT_TRUE(room.Start(kTimed));
    CChampionshipMatch* g = room.manager.GetCurrentMatch();
    // At 15:00 the 10:00 window is over, so the next opens at 20:00, five hours on. The match time
    // is counted to the window's end at 21:00, hence six hours.
    std::int64_t today20 = room.Now() + 5 * 3600;
    EXPECT_EQ(g->GetSignUpStart(), today20);
    EXPECT_EQ(g->GetSignUpEnd(), today20 + 3600);
    EXPECT_EQ(room.manager.CalNextMatchTime(), 6u * 3600);
  }
  {
    MatchRoom room;
    room.SetLocal(2026, 12, 19, 22, 0, 0);
    ASSERT_TRUE(room.Start(kTimed));
    CChampionshipMatch* g = room.manager.GetCurrentMatch();
    std::int64_t tomorrow10 = room.Now() + 12 * 3600;
    EXPECT_EQ(g->GetSignUpStart(), tomorrow10);
    EXPECT_EQ(g->GetSignUpEnd(), tomorrow10 + 3600);
    // From 22:00 the rest of the day counts to 23:59:59, 7199 seconds, plus 39600 to 11:00: 46799
    // in total, one second under 13 hours.
    EXPECT_EQ(room.manager.CalNextMatchTime(), (2u * 3600 - 1) + 11u * 3600);
    EXPECT_EQ(room.manager.CalMatchEndTime(), 0u);
  }
}

TEST(MatchManager, ATimedMatchStartsInTheFirstSevenSecondsOfItsEndMinute) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kTimed));
  struct Case {
    int h, m, s;
    // The cases sit on both edges of the seven seconds, and the last takes the end of the other
    // window, so each window can start a match. The clock moves backwards for it, which works as
    // the check reads the time anew.
    bool start;
  } cases[] = {{20, 59, 59, false}, {21, 0, 0, true}, {21, 0, 6, true}, {21, 0, 7, false}, {11, 0, 3, true}};
  for (const Case& c : cases) {
    room.SetLocal(2026, 12, 19, c.h, c.m, c.s);
    EXPECT_EQ(room.manager.CheckCanStart(), c.start) << c.h << ":" << c.m << ":" << c.s;
  }
}

TEST(MatchManager, AnEmptyWindowListStartsNothing) {
  MatchRoom room;
  // Timed, but with no [TimeConfig] section: the times come out as 0 and no start is allowed.
  ASSERT_TRUE(room.Start(kKnockOut + "IsTimeMatch=1\n"));
  EXPECT_FALSE(room.manager.CheckCanStart());
  EXPECT_EQ(room.manager.CalNextMatchTime(), 0u);
  EXPECT_EQ(room.manager.GetCurrentMatch()->GetSignUpEnd(), 0);
}

TEST(MatchManager, TooFewUsersAtTheTimedStartAreToldAndTheRoomGetsTheTime) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kKnockOut + "IsTimeMatch=1\nLeastUserCount=2\n[TimeConfig]\nCount=1\nSignUpStartTime1=10:00\n"
                                     "SignUpEndTime1=20:00\n"));
  IServerUserItem* user = room.AddUser(11, 100);
  ASSERT_TRUE(room.manager.GetCurrentMatch()->SignUpUser(user));
  // Three seconds into the end minute, so the next tick is allowed to start, with one user against
  // the least count of two.
  room.SetLocal(2026, 12, 19, 20, 0, 3);
  // Drops what start and sign-up have sent, so that the checks below see this tick's records
  // alone.
  room.frame.sent.clear();
  room.Fire(IDI_MATCH_HOUSEKEEPING);
  EXPECT_TRUE(room.frame.Got(user, u"本场比赛因人数不够开赛，请退赛或者等待下一场比赛开始！"));
  EXPECT_EQ(room.frame.Records(MDM_GR_MATCH, SUB_GR_MATCH_TIME).size(), 1u);
}

}  // namespace
