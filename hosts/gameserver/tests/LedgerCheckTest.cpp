// The ledger check finds each kind of fault it is for, from the database alone, and none in
// a ledger that holds.
#include <gtest/gtest.h>

#include "LedgerCheck.h"
#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "db/Connection.h"

namespace {

// Each row is one ledger story: the sql runs between TakeStart() and Faults(), and the fault text
// says what must come out. As the test accepts one fault at most, a row has to keep every other
// balance in order.
struct Case {
  const char* name;
  // May hold several statements. The unmatched fee also takes its 7 off the score, so the balance
  // check stays quiet and only the fee is reported. With an award the score ends at 1000 - 7 + 30
  // = 1023, which fee and gold explain.
  const char* sql;    // what happens after the start
  // Only a prefix of the reported line, so a row need not spell out what follows it.
  const char* fault;  // the start of the one fault expected; empty: none
};

// Users 61 and 62 start with 1000; room 9 is one whose games move score between players.
const Case kCases[] = {
    {"AGameWrittenWithItsRecordsHolds",
     "UPDATE game_users SET score = score + 10 WHERE user_id = 61; "
     "UPDATE game_users SET score = score - 12, revenue = revenue + 2 WHERE user_id = 62; "
     "INSERT INTO game_score_records (user_id, server_id, inout_index, score, grade, insure, revenue, win_count, "
     "lost_count, draw_count, flee_count, play_seconds) VALUES (61, 9, 0, 10, 0, 0, 0, 1, 0, 0, 0, 5), "
     "(62, 9, 0, -12, 0, 0, 2, 0, 1, 0, 0, 5);",
     ""},
    {"AScoreChangedWithoutARecord", "UPDATE game_users SET score = score + 5 WHERE user_id = 61",
     "balance not explained by the records: user 61 holds 1005"},
    {"ARecordWithoutTheScoreChange",
     "INSERT INTO game_score_records (user_id, server_id, inout_index, score, grade, insure, revenue, win_count, "
     "lost_count, draw_count, flee_count, play_seconds) VALUES (61, 8, 0, 5, 0, 0, 0, 1, 0, 0, 0, 5)",
     "balance not explained by the records: user 61 holds 1000"},
    {"ScoreMovedIntoTheBankStillHolds", "UPDATE game_users SET score = score - 300, insure = insure + 300", ""},
    {"RevenueTakenUnrecorded", "UPDATE game_users SET revenue = revenue + 3 WHERE user_id = 62",
     "revenue not explained by the records: user 62 paid 3"},
    {"AVisitLeftOpen", "INSERT INTO user_inout (user_id, server_id) VALUES (62, 9)",
     "visits left open: user 62 in room 9"},
    {"AFeeWithoutRankOrRefund",
     "UPDATE game_users SET score = score - 7 WHERE user_id = 61; "
     "INSERT INTO match_signups (match_id, match_no, user_id, fee) VALUES (5, 1, 61, 7)",
     "match fees taken without a sign-up, an award or a refund: user 61, match 5/1, fee 7"},
    {"AFeeRefunded",
     "INSERT INTO match_signups (match_id, match_no, user_id, fee, refunded_at) VALUES (5, 1, 61, 7, now())", ""},
    {"AFeeAndItsAward",
     "UPDATE game_users SET score = score - 7 + 30 WHERE user_id = 61; "
     "INSERT INTO match_signups (match_id, match_no, user_id, fee) VALUES (5, 1, 61, 7); "
     "INSERT INTO match_results (match_id, match_no, user_id, rank_no, match_score, gold) VALUES (5, 1, 61, 1, 0, 30)",
     ""},
    {"ScoreMadeBetweenPlayers",
     "UPDATE game_users SET score = score + 10 WHERE user_id = 61; "
     "UPDATE game_users SET score = score - 5 WHERE user_id = 62; "
     "INSERT INTO game_score_records (user_id, server_id, inout_index, score, grade, insure, revenue, win_count, "
     "lost_count, draw_count, flee_count, play_seconds) VALUES (61, 9, 0, 10, 0, 0, 0, 1, 0, 0, 0, 5), "
     "(62, 9, 0, -5, 0, 0, 0, 0, 1, 0, 0, 5);",
     "room 9 made or lost score between its players: wins and losses 5, revenue 0"},
    {"ANewAccountStartsWithTheScoreGiven",
     "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES (63, 'c', upper(md5('x')), 500)", ""},
    {"ANewAccountWithAnotherScore",
     "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES (63, 'c', upper(md5('x')), 501)",
     "balance not explained by the records: user 63 holds 501, start 500"},
};

class LedgerCheckCase : public ::testing::TestWithParam<Case> {};

// Runs once for each row of kCases, and each run builds its own start, so the rows don't depend on
// their order.
TEST_P(LedgerCheckCase, FindsWhatItIsFor) {
  dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
  db::Connection c;
  c.Open(cluster.Settings());
  schema::ApplyPlatformSchema(c);
  // Every row uses users 61 and 62 again, so what the row before left must go first; a leftover
  // record or sign-up could also show up as a second fault.
  cluster.Admin(
      "DELETE FROM match_results; DELETE FROM match_signups; DELETE FROM user_items; DELETE FROM game_score_records; "
      "DELETE FROM user_inout; DELETE FROM android_accounts; DELETE FROM game_users; "
      "INSERT INTO game_users (user_id, nick_name, logon_pass, score) VALUES "
      "(61, 'a', upper(md5('x')), 1000), (62, 'b', upper(md5('x')), 1000);");
  roomtest::LedgerCheck ledger(cluster);
  // Must come after the two users are in and before the row's sql: a change made earlier would
  // count as part of the start and go unnoticed.
  ledger.TakeStart();
  cluster.Admin(GetParam().sql);
  roomtest::LedgerCheck::Options options;
  options.newAccountScore = 500;
  // Room 8 is left out on purpose: the lone +5 recorded there would otherwise also count as score
  // made between players, a second fault. In room 9, +10 and -12 with revenue 2 add up to nothing,
  // while +10 and -5 leave 5.
  options.playersOnlyRooms = {9};
  std::vector<std::string> faults = ledger.Faults(options);
  if (std::string(GetParam().fault).empty()) {
    // front() is evaluated only when the expectation fails, so never on an empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
  } else {
    // Here the list may be empty on failure, hence the guard; the assertion also ends the test
    // before faults[0] is read.
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults.front() + " / " + faults.back());
    // rfind from position 0 can match only at the very start, so 0 means the line begins with the
    // expected text.
    EXPECT_EQ(faults[0].rfind(GetParam().fault, 0), 0u) << faults[0];
  }
}

// GoogleTest takes only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, LedgerCheckCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
