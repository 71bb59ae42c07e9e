/*
 * Checks how one user item keeps its score, trustee and frozen parts, bank, counters, rights,
 * status and password. Items are made by inserting a user into a CServerUserManager, and a
 * recording sink notes what the item reports. Small cases sit in a table and run against a fresh
 * Room per row; longer scenarios have tests of their own. The assertions look at return values,
 * the item's state and the sink's notes, so reports are checked as well as values.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CServerUserManager.h"
#include "RecordingTraceService.h"
#include "RecordingUserItemSink.h"
#include "clock.h"

namespace {

// One fresh item of a manager with a recording sink.
struct Room {
  // Declared before the manager, so it is destroyed after it and the pointer given to the manager
  // stays valid for the manager's whole life.
  RecordingUserItemSink sink;
  CServerUserManager manager;
  IServerUserItem* item = nullptr;
  CServerUserItem* Item() { return manager.SearchUser(item->GetUserID()); }

  explicit Room(SCORE score = 1000, SCORE restrict = 0, bool robot = false) {
    manager.SetServerUserItemSink(&sink);
    tagUserInfo info = MakeUserInfo(42, u"Alice", score);
    tagUserInfoPlus plus = MakeUserInfoPlus(restrict, robot);
    manager.InsertUserItem(&item, info, plus);
  }
};

struct EdgeCase {
  const char* name;
  SCORE score, restrict;
  bool robot;
  std::function<void(IServerUserItem&, Room&)> check;
};

TEST(ServerUserItem, EdgeCases) {
  const EdgeCase cases[] = {
      {"score type 0 changes nothing", 1000, 0, false,
       [](IServerUserItem& u, Room& r) {
         EXPECT_FALSE(u.WriteUserScore(50, 1, 0, 1, SCORE_TYPE_NULL, 60));
         EXPECT_EQ(u.GetUserScore(), 1000);
         EXPECT_FALSE(u.IsVariation());
         EXPECT_TRUE(r.sink.scoreReasons.empty());
       }},
      {"score type 7 adds score, grade, medal and minutes but no counter", 1000, 0, false,
       [](IServerUserItem& u, Room& r) {
         EXPECT_TRUE(u.WriteUserScore(50, 3, 0, 2, 7, 60));
         EXPECT_EQ(u.GetUserScore(), 1050);
         EXPECT_EQ(u.GetUserGrade(), 3);
         // The unary plus yields a temporary, so EXPECT_EQ, which takes references, does not bind
         // to the structure's field itself.
         EXPECT_EQ(+(u.GetUserInfo()->dwMedal), 2u);
         EXPECT_EQ(+(u.GetUserInfo()->dwExperience), 1u);
         EXPECT_EQ(u.GetUserPlayCount(), 0u);
         EXPECT_EQ(r.sink.scoreReasons, std::vector<BYTE>{SCORE_REASON_WRITE});
       }},
      {"61 seconds are 2 minutes, 0 seconds none", 1000, 0, false,
       [](IServerUserItem& u, Room&) {
         // Minutes round up per write: 61 seconds give 2, and a write of 0 seconds adds nothing.
         // Both writes are wins, so the rate is 2 of 2 games, 10000 in ten-thousandths.
         u.WriteUserScore(0, 0, 0, 0, SCORE_TYPE_WIN, 61);
         EXPECT_EQ(+(u.GetUserInfo()->dwExperience), 2u);
         u.WriteUserScore(0, 0, 0, 0, SCORE_TYPE_WIN, 0);
         EXPECT_EQ(+(u.GetUserInfo()->dwExperience), 2u);
         EXPECT_EQ(u.GetUserWinRate(), 10000);
       }},
      {"restrict 1000: +500 parks 300, -400 gives it back", 800, 1000, false,
       [](IServerUserItem& u, Room&) {
         // 800 + 500 = 1300 is over the limit of 1000, so 300 go to the trustee part. The loss
         // leaves 600, and the 300 come back because 900 fits under the limit.
         u.WriteUserScore(500, 0, 0, 0, SCORE_TYPE_WIN, 0);
         EXPECT_EQ(u.GetUserScore(), 1000);
         EXPECT_EQ(u.GetTrusteeScore(), 300);
         u.WriteUserScore(-400, 0, 0, 0, SCORE_TYPE_LOSE, 0);
         EXPECT_EQ(u.GetUserScore(), 900);
         EXPECT_EQ(u.GetTrusteeScore(), 0);
       }},
      {"restrict 0 leaves score and trustee alone", 5000, 0, false,
       [](IServerUserItem& u, Room&) {
         u.WriteUserScore(5000, 0, 0, 0, SCORE_TYPE_WIN, 0);
         EXPECT_TRUE(u.ModifyUserProperty(100, 0));
         EXPECT_EQ(u.GetUserScore(), 10100);
         EXPECT_EQ(u.GetTrusteeScore(), 0);
       }},
      {"a robot's score is recorded but not distilled", 1000, 0, true,
       [](IServerUserItem& u, Room&) {
         u.WriteUserScore(70, 5, 2, 3, SCORE_TYPE_WIN, 120);
         tagVariationInfo record{}, variation{};
         EXPECT_TRUE(u.QueryRecordInfo(record));
         // For a robot the distilled score, grade and revenue are zero, while wins, play time,
         // medals and experience pass through; 120 seconds give 2 minutes.
         EXPECT_TRUE(u.DistillVariation(variation));
         EXPECT_EQ(+(record.lScore), 70);
         EXPECT_EQ(+(record.lGrade), 5);
         EXPECT_EQ(+(variation.lScore), 0);
         EXPECT_EQ(+(variation.lGrade), 0);
         EXPECT_EQ(+(variation.lRevenue), 0);
         EXPECT_EQ(+(variation.dwWinCount), 1u);
         EXPECT_EQ(+(variation.dwPlayTimeCount), 120u);
         EXPECT_EQ(+(variation.dwMedal), 3u);
         EXPECT_EQ(+(variation.dwExperience), 2u);
       }},
      {"a second distill right after the first gives zeros", 1000, 0, false,
       [](IServerUserItem& u, Room&) {
         u.WriteUserScore(70, 0, 0, 0, SCORE_TYPE_WIN, 0);
         tagVariationInfo first{}, second{};
         u.DistillVariation(first);
         // A leftover value in the output shows that the distill overwrites it rather than adding
         // to it or leaving it untouched.
         second.lScore = 99;
         u.DistillVariation(second);
         EXPECT_EQ(+(first.lScore), 70);
         EXPECT_EQ(+(second.lScore), 0);
         EXPECT_EQ(+(second.dwWinCount), 0u);
         EXPECT_FALSE(u.IsVariation());
       }},
      {"freezing 500 of 1000 + 200 trustee, then unfreezing 600 is refused", 1200, 1000, false,
       [](IServerUserItem& u, Room&) {
         // 1200 enters as 1000 plus 200 trustee. Freezing 500 leaves 500, which the 200 fill up to
         // 700. Asking for 600 back fails because 500 are frozen; giving back 500 makes 1200,
         // which splits into 1000 and 200 again.
         EXPECT_EQ(u.GetTrusteeScore(), 200);
         EXPECT_TRUE(u.FrozenedUserScore(500));
         EXPECT_EQ(u.GetTrusteeScore(), 0);
         EXPECT_EQ(u.GetUserScore(), 700);
         EXPECT_EQ(u.GetFrozenedScore(), 500);
         EXPECT_FALSE(u.UnFrozenedUserScore(600));
         EXPECT_FALSE(u.FrozenedUserScore(-1));
         EXPECT_TRUE(u.UnFrozenedUserScore(500));
         EXPECT_EQ(u.GetUserScore(), 1000);
         EXPECT_EQ(u.GetTrusteeScore(), 200);
       }},
      {"request serials count 0, 1, 2", 1000, 0, false,
       [](IServerUserItem& u, Room&) {
         EXPECT_EQ(u.GetDBQuestID(), 0u);
         EXPECT_EQ(u.GetDBQuestID(), 1u);
         EXPECT_EQ(u.GetDBQuestID(), 2u);
       }},
      {"nick names compare without case and with equal length", 1000, 0, false,
       [](IServerUserItem& u, Room&) {
         EXPECT_TRUE(u.ContrastNickName(u"aLICE"));
         EXPECT_FALSE(u.ContrastNickName(u"Alice2"));
         EXPECT_FALSE(u.ContrastNickName(nullptr));
       }},
      {"status changes report the old seat", 1000, 0, false,
       [](IServerUserItem& u, Room& r) {
         EXPECT_TRUE(u.SetUserStatus(US_SIT, 3, 1));
         EXPECT_TRUE(u.SetUserStatus(US_FREE, INVALID_TABLE, INVALID_CHAIR));
         // ASSERT leaves this lambda when the size is wrong, so index 1 below stays in range.
         // Entry 1 is the seat held before the second change, table 3 and chair 1.
         ASSERT_EQ(r.sink.statusOld.size(), 2u);
         EXPECT_EQ(r.sink.statusOld[1], (std::pair<WORD, WORD>{3, 1}));
       }},
      {"rights: remove wins over add", 1000, 0, false,
       [](IServerUserItem& u, Room& r) {
         // Adding 0x6 sets bits 0x2 and 0x4, and removing 0x4 leaves 0x2; the sink hears of it
         // once.
         u.ModifyUserRight(0x6, 0x4, false);
         EXPECT_EQ(u.GetUserRight(), 0x2u);
         EXPECT_EQ(r.sink.rights, 1);
       }},
      {"robots' waste is not reported", 1000, 0, true,
       [](IServerUserItem& u, Room& r) {
         EXPECT_TRUE(u.WriteWasteScore(9));
         EXPECT_EQ(u.GetWasteScore(), 9);
         EXPECT_TRUE(r.sink.wastes.empty());
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Room per row keeps scores, serials and sink notes of one case out of the next.
    Room room(c.score, c.restrict, c.robot);
    c.check(*room.item, room);
  }
}

// The index after 0xFFFFFFFE is 0, so counting up from 0 never reaches 0xFFFFFFFF.
TEST(ServerUserItem, WriteScoreIndexWrapsBeforeItsTopValue) {
  EXPECT_EQ(CServerUserItem::NextWriteScoreIndex(0), 1u);
  EXPECT_EQ(CServerUserItem::NextWriteScoreIndex(0xFFFFFFFD), 0xFFFFFFFEu);
  EXPECT_EQ(CServerUserItem::NextWriteScoreIndex(0xFFFFFFFE), 0u);
}

TEST(ServerUserItem, RatesOfManyGamesDoNotWrap) {
  CServerUserManager manager;
  tagUserInfo info = MakeUserInfo(1, u"veteran", 0);
  info.dwWinCount = 600000;  // 600000 x 10000 is beyond 32 bits
  info.dwLostCount = 200000;
  tagUserInfoPlus plus = MakeUserInfoPlus();
  IServerUserItem* item = nullptr;
  manager.InsertUserItem(&item, info, plus);
  // Rates are ten-thousandths of the games: 600000 of 800000 is 7500 and 200000 of 800000 is 2500.
  EXPECT_EQ(item->GetUserWinRate(), 7500);
  EXPECT_EQ(item->GetUserLostRate(), 2500);
  EXPECT_EQ(item->GetUserDrawRate(), 0);
}

TEST(ServerUserItem, AnItemWithoutAUserRefusesTheValidatedOperations) {
  CServerUserItem item;
  tagVariationInfo v{};
  EXPECT_FALSE(item.WriteUserScore(1, 0, 0, 0, SCORE_TYPE_WIN, 0));
  EXPECT_FALSE(item.SetUserStatus(US_SIT, 0, 0));
  EXPECT_FALSE(item.DistillVariation(v));
  EXPECT_FALSE(item.FrozenedUserScore(0));
  EXPECT_FALSE(item.ModifyUserInsure(0, 0, 0));
  EXPECT_EQ(item.GetInoutIndex(), 0xFFFFFFFFu);
  EXPECT_EQ(item.GetBindIndex(), 0xFFFF);
  EXPECT_EQ(item.GetClientAddr(), 0xFFFFFFFFu);
  EXPECT_EQ(item.GetTableID(), INVALID_TABLE);
  EXPECT_EQ(+(item.GetUserInfo()->cbRewardState), 1);
  EXPECT_EQ(item.GetMobileUserRule(), 0x12);
}

TEST(ServerUserItem, OnlyAPasswordDigestIsKeptAndComparedWithoutCase) {
  RecordingTraceService trace;
  CServerUserManager manager;
  tagUserInfo info = MakeUserInfo(1, u"a", 0);
  tagUserInfoPlus digest = MakeUserInfoPlus(0, false, u"0cc175b9c0f1b6a831c399e269772661");
  IServerUserItem* item = nullptr;
  manager.InsertUserItem(&item, info, digest);
  EXPECT_TRUE(item->ContrastLogonPass(u"0CC175B9C0F1B6A831C399E269772661"));
  EXPECT_FALSE(item->ContrastLogonPass(u"0CC175B9C0F1B6A831C399E26977266"));
  EXPECT_FALSE(item->ContrastLogonPass(nullptr));

  tagUserInfo other = MakeUserInfo(2, u"b", 0);
  tagUserInfoPlus clear = MakeUserInfoPlus(0, false, u"my secret");
  manager.InsertUserItem(&item, other, clear);
  // The pointer now stands for the second user. A password that came in as clear text is refused
  // even when the same text is offered.
  EXPECT_FALSE(item->ContrastLogonPass(u"my secret"));
  for (const auto& line : trace.Lines()) EXPECT_EQ(line.text.find(u"secret"), std::u16string::npos);
  // Without this check the loop above would pass on an empty trace.
  EXPECT_FALSE(trace.Lines().empty());
}

TEST(ServerUserItem, BankChangesThatWouldLeaveADebtAreRefused) {
  RecordingTraceService trace;
  // Each row starts from score 1000 and bank 100: -1001 would leave a score of -1, -101 a bank of
  // -1, and a negative revenue is refused by itself. In the last row 100 leave the score, 99 reach
  // the bank and 1 is the revenue.
  struct Case {
    SCORE score, insure, revenue;
    bool accepted;
  } cases[] = {
      {-300, 300, 0, true}, {-1001, 1001, 0, false}, {100, -101, 0, false}, {0, 0, -1, false}, {-100, 99, 1, true},
  };
  for (const Case& c : cases) {
    Room room(1000);
    room.Item()->GetUserInfo()->lInsure = 100;
    EXPECT_EQ(room.item->ModifyUserInsure(c.score, c.insure, c.revenue), c.accepted) << c.score << " " << c.insure;
    EXPECT_EQ(room.item->GetUserScore(), c.accepted ? 1000 + c.score : 1000);
    EXPECT_EQ(room.item->GetUserInsure(), c.accepted ? 100 + c.insure : 100);
    EXPECT_EQ(room.sink.scoreReasons.size(), c.accepted ? 1u : 0u);
  }
}

TEST(ServerUserItem, DayWinScoreStartsAgainOnTheNextLocalDay) {
  win32::ManualClock clock;
  win32::ClockSource* previous = win32::SetClockSource(&clock);
  clock.SetUnixSeconds(1'700'000'000);
  Room room;
  room.item->SetDayWinScore(50);
  room.item->AddDayWinScore(25);
  EXPECT_EQ(room.item->GetDayWinScore(), 75);
  // One day later the stored 75 no longer counts, and the next addition starts from 0, giving 5
  // and not 80.
  clock.SetUnixSeconds(1'700'000'000 + 86'400);
  EXPECT_EQ(room.item->GetDayWinScore(), 0);
  room.item->AddDayWinScore(5);
  EXPECT_EQ(room.item->GetDayWinScore(), 5);

  Room robots(1000, 0, true);
  robots.item->SetDayWinScore(50);
  EXPECT_EQ(robots.item->GetDayWinScore(), 0);
  // Put back before the local clock goes out of scope, or the clock source would point to a dead
  // object. An ASSERT that returned early would skip this line, so keep to EXPECT in this test.
  win32::SetClockSource(previous);
}

}  // namespace
