// Sign-up, fees, quitting and awards as the room's users meet them.
#include <gtest/gtest.h>

#include "CEliminationMatch.h"
#include "MatchFakes.h"

namespace {

// The numbers here carry through the file: the tests expect a minimum of 100 gold without the fee
// and 105 with it, and six users fill a group. The section header must stay first, because
// FreeRoom cuts its 13 characters and line break off with substr(14) and puts Fee=0 ahead of the
// Fee=5 that remains, so the earlier value has to win.
const std::string kRoom =
    "[MatchOption]\nMatchID=7\nMatchName=淘汰赛\nUserCount=6\nInitalBase=10\nEnterBase=10\nFee=5\nTicketID=301\n"
    "TicketCount=1\nSecRoundCount=1\nRound1=6\n"
    "[Award]\nCount=2\nRank1Gold=1001\nRank1LoveLiness=7\nRank1Item=101,2,102,3\nRank2Gold=10\n";

// The same room without a fee.
std::string FreeRoom() { return "[MatchOption]\nFee=0\n" + kRoom.substr(14); }

// Each case gets a new room, so that one arrangement cannot leak into the next, and is judged by
// three things: return value, text and sign-up list. The return value alone does not tell
// acceptance, since most refusals also return true and only the seated user gets false.
TEST(MatchSignUp, RefusalChain) {
  struct Case {
    const char* name;
    // Puts the room or the user into the state under test before the sign-up; null where nothing
    // needs arranging.
    std::function<void(MatchRoom&, IServerUserItem*)> arrange;
    std::u16string text;
    bool result;
    // Whether the user stands in the list after the call, not whether this call put him there: in
    // "twice" the first sign-up stays valid.
    bool signedUp;
  };
  Case cases[] = {
      {"no group", [](MatchRoom& r, IServerUserItem*) { r.manager.StopService(); },
       u"抱歉，该房间参赛人数已满，请稍后再报名或者进入另一房间比赛。", true, false},
      {"room closed", [](MatchRoom& r, IServerUserItem*) { r.option.dwServerRule |= SR_FORFEND_ROOM_ENTER; },
       u"抱歉，由于系统维护，该房间禁止用户报名比赛！", true, false},
      {"tables short",
       [](MatchRoom& r, IServerUserItem*) {
         // One user at each of tables 0 to 2 leaves the room one table short, the 1 that the
         // expected text names.
         for (WORD t = 0; t < 3; ++t) r.Table(t).SitDownUser(0, r.AddUser(900 + t, 0), nullptr, 0);
       },
       u"抱歉，当前桌子不够请等待。还差 1 张桌子可以报名", true, false},
      {"twice", [](MatchRoom& r, IServerUserItem* u) { r.manager.OnUserJoinGame(u, 0); },
       u"您已经成功报名，不能重复报名！", true, true},
      {"seated", [](MatchRoom& r, IServerUserItem* u) { r.Table(3).SitDownUser(0, u, nullptr, 0); },
       u"对不起，您当前的状态不允许参加比赛！", false, false},
      {"too poor", [](MatchRoom&, IServerUserItem* u) { u->GetUserInfo()->lScore = 99; },
       u"对不起，您当前的金币低于了100，不能参加比赛！", true, false},
      {"accepted", nullptr, u"恭喜，报名成功，请等待系统为您安排座位！", true, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchRoom room;
    ASSERT_TRUE(room.Start(FreeRoom()));
    IServerUserItem* user = room.AddUser(11, 1000);
    // The test guards the call because an empty std::function throws when it is invoked, and the
    // accepted case has none.
    if (c.arrange) c.arrange(room, user);
    // Arranging can itself send texts: "twice" already signs the user up once. Clearing here makes
    // sure the text found below comes from the call under test.
    room.frame.sent.clear();
    EXPECT_EQ(room.manager.OnUserJoinGame(user, 0), c.result);
    EXPECT_TRUE(room.frame.Got(user, c.text));
    // Counts entries instead of looking for one, so a user listed twice fails the test as well.
    EXPECT_EQ(std::count(room.manager.GetSignUpList().begin(), room.manager.GetSignUpList().end(), user),
              c.signedUp ? 1 : 0);
  }
}

// Follows a paid sign-up through its steps: the join only asks for the fee, the client's
// confirmation posts a database request, and the database's answer takes the gold and puts the
// user on the list.
TEST(MatchSignUp, AFeeIsConfirmedThroughTheDatabaseAndTakenOnce) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kRoom));
  IServerUserItem* user = room.AddUser(11, 1000);
  ASSERT_TRUE(room.manager.OnUserJoinGame(user, 0));
  auto asks = room.frame.Records(MDM_GR_MATCH, SUB_GR_MATCH_FEE, user);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].As<CMD_GR_Match_Fee>().dwMatchFee, 5u);
  EXPECT_EQ(asks[0].As<CMD_GR_Match_Fee>().wTicketID, 301);
  EXPECT_TRUE(room.manager.GetSignUpList().empty());

  DWORD confirm = 0;
  // A confirmation must be exactly 4 bytes. The short one is refused first, and the single fee
  // request counted below shows that it posted nothing.
  EXPECT_FALSE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 3, user, 77));
  ASSERT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, user, 77));
  auto fees = room.database.Of(DBR_GR_MATCH_FEE);
  ASSERT_EQ(fees.size(), 1u);
  // The last argument of the socket event, 77, comes back as the request's context.
  EXPECT_EQ(fees[0].context, 77u);
  ASSERT_EQ(fees[0].data.size(), 96u);
  auto record = fees[0].As<DBR_GR_MatchSignup>();
  EXPECT_EQ(record.dwUserID, 11u);
  EXPECT_EQ(record.dwMatchFee, 5u);
  EXPECT_EQ(record.wTicketCount, 1);
  EXPECT_EQ(record.dwMatchID, 7u);
  EXPECT_EQ(record.dwMatchNO, room.manager.GetCurrentMatch()->GetMatchNo());
  EXPECT_EQ(record.dwInoutIndex, 7u);

  // The database's answers of a refusal are told in their own words and take nothing.
  struct Refusal {
    DWORD result;
    std::u16string text;
  } refusals[] = {
      {MATCH_FEE_SIGNED_UP, u"您已经成功报名，不能重复报名！"},
      {MATCH_FEE_NO_BEANS, u"您的乐豆不足,请去保险箱取款或去充值"},
  };
  // All answers here follow a single confirmation. Neither the two refusals nor the short answer
  // after them uses it up, so the final MATCH_FEE_OK still signs the user up.
  for (const Refusal& r : refusals) {
    room.frame.sent.clear();
    room.frame.userTexts.clear();
    DWORD result = r.result;
    // True means that the answer was handled, even when it carries a refusal.
    EXPECT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &result, 4));
    EXPECT_TRUE(room.frame.Got(user, r.text)) << r.result;
    EXPECT_EQ(room.frame.TextsOf(user).size(), 1u) << r.result;
    EXPECT_EQ(user->GetUserScore(), 1000);
    EXPECT_TRUE(room.manager.GetSignUpList().empty());
  }
  room.frame.userTexts.clear();
  DWORD result = MATCH_FEE_SIGNED_UP;
  EXPECT_FALSE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &result, 3));
  result = MATCH_FEE_OK;
  ASSERT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &result, 4));
  // 1000 - 5 = 995, booked as one score change with the fee as its reason.
  EXPECT_EQ(user->GetUserScore(), 995);
  EXPECT_EQ(room.userSink.scoreReasons, std::vector<BYTE>{SCORE_REASON_MATCH_FEE});
  EXPECT_EQ(room.manager.GetSignUpList().size(), 1u);
  ASSERT_EQ(room.frame.userTexts.size(), 1u);
  EXPECT_EQ(room.frame.userTexts[0].type, 2050);

  // A second answer for a user already signed up: the fee the database took goes back.
  ASSERT_FALSE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &result, 4));
  EXPECT_EQ(room.database.Of(DBR_GR_MATCH_QUIT).size(), 1u);
  // The user's gold follows the database: the repeated answer lowers it from 995 to 990, and only
  // the answer to the quit request brings it back to 995.
  EXPECT_EQ(user->GetUserScore(), 990);
  DWORD refunded = 0;
  ASSERT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_QUIT_RESULT, user, &refunded, 4));
  EXPECT_EQ(user->GetUserScore(), 995);
}

// A user left while his confirmation was with the database (the host settles that answer),
// the group filled and started, and he came back: his next confirmation is answered for
// the group he asked it for.
TEST(MatchSignUp, AConfirmationOfAnEarlierVisitDoesNotCountAgainstTheNext) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kRoom));
  IServerUserItem* user = room.AddUser(20, 1000);
  DWORD confirm = 0, ok = MATCH_FEE_OK;
  ASSERT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, user, 20));
  room.clock.SetUnixSeconds(room.Now() + 1);
  // Six paying users fill the group, as UserCount=6 asks; each needs both a confirmation and an
  // answer before he counts.
  for (DWORD id = 1; id <= 6; ++id) {
    IServerUserItem* other = room.AddUser(id, 1000);
    ASSERT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, other, id));
    ASSERT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, other, &ok, 4));
  }
  // The filled group plus the new one that now takes sign-ups.
  ASSERT_EQ(room.manager.GetActiveMatches().size(), 2u);
  ASSERT_TRUE(room.manager.OnUserEnterRoom(user));  // back in the room
  ASSERT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, user, 21));
  // Drops the earlier requests, so that a quit request found below could only come from the last
  // answer.
  room.database.requests.clear();
  ASSERT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &ok, 4));
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_QUIT).empty());
  EXPECT_EQ(std::count(room.manager.GetSignUpList().begin(), room.manager.GetSignUpList().end(), user), 1);
  EXPECT_EQ(user->GetUserScore(), 995);
}

// Sends the confirmation without joining first. The checks have to run again before the database
// is asked, since its request is what takes the fee; both events return true, so the empty request
// list is the real proof.
TEST(MatchSignUp, AConfirmationCannotSkipTheChecks) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kRoom));
  IServerUserItem* poor = room.AddUser(12, 50);
  IServerUserItem* seated = room.AddUser(13, 1000);
  room.Table(3).SitDownUser(0, seated, nullptr, 0);
  DWORD confirm = 0;
  EXPECT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, poor, 1));
  EXPECT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &confirm, 4, seated, 2));
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_FEE).empty());
  // The user has 50 gold and would need 100 plus the fee of 5.
  EXPECT_TRUE(room.frame.Got(poor, u"对不起，您当前的金币低于了105，不能参加比赛！"));
}

TEST(MatchSignUp, AUserQuittingBeforeTheStartGetsHisFeeBackAndNoRank) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kRoom));
  IServerUserItem* user = room.AddUser(11, 1000);
  // One zero serves as the confirmation's payload, as the database's success for the fee and as
  // its success for the refund.
  DWORD ok = 0;
  room.manager.OnEventSocketMatch(SUB_GR_MATCH_FEE, &ok, 4, user, 5);
  // The results of these two calls are not checked one by one; the balance of 995 asserted next
  // shows that both worked.
  room.manager.OnEventDataBase(DBO_GR_MATCH_FEE_RESULT, user, &ok, 4);
  ASSERT_EQ(user->GetUserScore(), 995);
  room.database.requests.clear();
  ASSERT_TRUE(room.manager.OnEventSocketMatch(SUB_GR_LEAVE_MATCH, nullptr, 0, user, 5));
  auto quits = room.database.Of(DBR_GR_MATCH_QUIT);
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].context, 5u);
  // Leaving before the start writes no reward row and no runaway entry, unlike leaving a group
  // that plays, as the next test shows.
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_REWARD).empty());
  EXPECT_TRUE(room.manager.GetCurrentMatch()->RunawayList().empty());
  EXPECT_TRUE(room.manager.GetSignUpList().empty());
  ASSERT_TRUE(room.manager.OnEventDataBase(DBO_GR_MATCH_QUIT_RESULT, user, &ok, 4));
  EXPECT_EQ(user->GetUserScore(), 1000);
  EXPECT_TRUE(room.frame.Got(user, u"退赛成功，退还报名费5乐豆！"));
  EXPECT_EQ(user->GetUserEnlist(), 0);
  // Not signed up any more: a second quit is refused.
  EXPECT_FALSE(room.manager.OnUserQuitGame(user, 0, nullptr, 5));
}

TEST(MatchSignUp, AUserLeavingAPlayingGroupGetsNoRefund) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(FreeRoom() + "[MatchOption]\n"));
  std::vector<IServerUserItem*> users;
  for (DWORD id = 1; id <= 6; ++id) {
    users.push_back(room.AddUser(id, 1000));
    ASSERT_TRUE(room.manager.OnUserJoinGame(users.back(), 0));
  }
  ASSERT_EQ(room.manager.GetActiveMatches().size(), 2u);  // the full group plays, a new one signs up
  // The started group stays at the front and the new one comes after it; the state check below
  // confirms the choice.
  CChampionshipMatch* playing = room.manager.GetActiveMatches().front();
  ASSERT_EQ(playing->GetMatchState(), MatchState_LaterRound);
  room.database.requests.clear();
  // No table is running a game when the user quits, although his group is still playing.
  for (auto& t : room.tableList) t->running = false;
  ASSERT_TRUE(room.manager.OnUserQuitGame(users[0], 0, nullptr, 1));
  EXPECT_TRUE(room.database.Of(DBR_GR_MATCH_QUIT).empty());
  auto results = room.database.Of(DBR_GR_MATCH_REWARD);
  ASSERT_EQ(results.size(), 1u);
  // 0xFFFF stands in the rank field for a user who left, so it must never be treated as a real
  // place.
  EXPECT_EQ(results[0].As<DBR_GR_MatchReward>().wRank, 0xFFFF);
  EXPECT_EQ(playing->RunawayList(), std::vector<DWORD>{1});
}

TEST(MatchAwards, ByRewardState) {
  // State 0 pays in full, and state 2 pays half, rounded down: 1001 gives 500 and 7 gives 3. State
  // 4 pays no gold or loveliness at all, not a quarter. The notice repeats the state as its
  // factor.
  struct Case {
    BYTE state;
    DWORD gold;
    DWORD love;
    BYTE factor;
  } cases[] = {{0, 1001, 7, 0}, {2, 500, 3, 2}, {4, 0, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    MatchRoom room;
    ASSERT_TRUE(room.Start(kRoom));
    IServerUserItem* user = room.AddUser(11, 100);
    user->GetUserInfo()->cbRewardState = c.state;
    CChampionshipMatch* group = room.manager.GetCurrentMatch();
    ASSERT_TRUE(room.manager.WriteUserAward(user, 1, 4242, nullptr, group));
    auto notices = room.frame.Records(MDM_GF_FRAME, SUB_GR_MATCH_AWARD, user);
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_EQ(notices[0].data.size(), 458u);
    auto award = notices[0].As<CMD_GR_MatchAward>();
    EXPECT_EQ(award.dwGold, c.gold);
    EXPECT_EQ(award.dwLoveLiness, c.love);
    EXPECT_EQ(award.cbRewardFactor, c.factor);
    EXPECT_EQ(std::u16string(award.szHeading), u"user11, 恭喜您在淘汰赛中获得第1名,奖励如下：");
    EXPECT_EQ(user->GetUserScore(), 100 + static_cast<SCORE>(c.gold));
    LONG love = user->GetUserInfo()->lLoveLiness;
    EXPECT_EQ(love, static_cast<LONG>(c.love));
    // Rank1Item=101,2,102,3 reads as pairs of item and count, which makes two changes. The reward
    // state does not reduce them: even state 4 hands out both.
    ASSERT_EQ(room.userSink.changes.size(), 2u);
    EXPECT_EQ(room.userSink.changes[1].wItemID, 102);
    EXPECT_EQ(room.userSink.changes[1].wItemCount, 3);
    auto results = room.database.Of(DBR_GR_MATCH_REWARD);
    ASSERT_EQ(results.size(), 1u);
    auto row = results[0].As<DBR_GR_MatchReward>();
    // The row carries the match number passed to WriteUserAward.
    EXPECT_EQ(row.dwMatchNO, 4242u);
    EXPECT_EQ(row.wRank, 1);
    EXPECT_EQ(row.dwGold, c.gold);
    // The row is written after the gold is added, so its score already includes the award: 100 +
    // 1001 = 1101 in state 0.
    EXPECT_EQ(row.lMatchScore, user->GetUserScore());
  }
}

// The room sets awards for ranks 1 and 2 only. Rank 3 gets a plain text instead of the award
// notice, but the database still receives a row for it.
TEST(MatchAwards, ARankWithoutAwardGetsTheEndTextAndARowWithoutGold) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kRoom));
  IServerUserItem* user = room.AddUser(11, 100);
  CChampionshipMatch* group = room.manager.GetCurrentMatch();
  ASSERT_TRUE(room.manager.WriteUserAward(user, 3, 99, nullptr, group));
  EXPECT_TRUE(room.frame.Records(MDM_GF_FRAME, SUB_GR_MATCH_AWARD, user).empty());
  EXPECT_TRUE(room.frame.Got(
      user, u"比赛已结束，恭喜您获得3名。谢谢您的参与。您可以安全关闭比赛客户端，继续报名参加其他比赛。"));
  auto results = room.database.Of(DBR_GR_MATCH_REWARD);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].As<DBR_GR_MatchReward>().dwGold, 0u);
  EXPECT_EQ(results[0].As<DBR_GR_MatchReward>().wRank, 3);
  // The log is stopped before its file is measured, since a size read while it runs could miss
  // lines not yet written.
  room.manager.GetMatchLog().StopLog();
  EXPECT_TRUE(std::filesystem::file_size(room.folder + "/MatchLog.txt") > 0);
}

// Once 0xFFFF is written for a user, a later real rank for the same group returns false, sends
// nothing and stores nothing.
TEST(MatchAwards, ARunAwayUserGetsNothingMore) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kRoom));
  IServerUserItem* user = room.AddUser(11, 100);
  CChampionshipMatch* group = room.manager.GetCurrentMatch();
  ASSERT_TRUE(room.manager.WriteUserAward(user, 0xFFFF, 99, u"您已退赛！", group));
  room.frame.sent.clear();
  room.database.requests.clear();
  EXPECT_FALSE(room.manager.WriteUserAward(user, 1, 99, nullptr, group));
  EXPECT_TRUE(room.frame.sent.empty());
  EXPECT_TRUE(room.database.requests.empty());
}

TEST(MatchMessages, TextsAreSizedByTheirCharacters) {
  CMD_CM_SystemMessage message;
  // The size is 4 bytes of header plus 2 per character, with the terminator counted: four
  // characters give length 5 and 14 bytes.
  EXPECT_EQ(CMatchMessenger::BuildSystemMessage(message, u"报名失败", 1), 4 + 2 * 5);
  EXPECT_EQ(message.wLength, 5);
  std::u16string longText(2000, u'字');
  // Longer texts are cut to 1024 characters including the terminator, so 2000 become 1023 and a
  // zero.
  EXPECT_EQ(CMatchMessenger::BuildSystemMessage(message, longText.c_str(), 1), 4 + 2 * 1024);
  EXPECT_EQ(message.szString[1023], 0);
}

TEST(MatchMessages, OutReasonIsReadNoFurtherThanItsText) {
  MatchRoom room;
  ASSERT_TRUE(room.Start(kRoom));
  IServerUserItem* user = room.AddUser(11, 100);
  // Claims 200 characters for a text of three. Reading must stop at the terminator, which gives 4
  // + 2 * 4 = 12 bytes.
  room.manager.OnUserOut(user, u"abc", 200, 5, nullptr);
  auto texts = room.frame.Records(MDM_GF_FRAME, SUB_GF_SYSTEM_MESSAGE, user);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text(), u"abc");
  EXPECT_EQ(texts[0].data.size(), 4u + 2 * 4);
}

}  // namespace
