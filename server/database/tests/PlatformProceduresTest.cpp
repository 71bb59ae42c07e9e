// The platform's procedures called as the game server calls them: through the kernel's
// database object and aide, values bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace {

// The tests share one database, filled once for the suite, while each test gets its own connection
// and aide. Balances, visits and accounts therefore carry over from test to test, and a test
// resets the rows it depends on before it starts.
class PlatformProcedures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
    db::Connection c;
    c.Open(cluster.Settings());
    schema::ApplyPlatformSchema(c);
    // The tables are cleared first so that the fixed user ids can be inserted even when the shared
    // cluster still holds rows of an earlier run. Passwords are stored as the upper-case MD5
    // digest, and user 13 is the disabled account.
    cluster.Admin(
        "DELETE FROM user_items; DELETE FROM game_score_records; DELETE FROM user_inout; "
        "DELETE FROM android_accounts; DELETE FROM game_users; DELETE FROM game_item_models;"
        "INSERT INTO game_users (user_id, nick_name, logon_pass, score, insure) VALUES "
        "(11, 'alice', upper(md5('secret-a')), 1000, 50), (12, 'bob', upper(md5('secret-b')), 0, 0);"
        "INSERT INTO game_users (user_id, nick_name, logon_pass, nullity) VALUES (13, 'frozen', upper(md5('x')), true);"
        "INSERT INTO game_item_models (item_id, max_stack, item_name) VALUES (5, 10, 'ticket');");
  }

  void SetUp() override {
    const db::ConnectionSettings s = dbtest::SharedCluster().Settings();
    database_.SetConnectionInfo(s.host.c_str(), s.port, s.database.c_str(), s.user.c_str(), s.password.c_str());
    database_.OpenConnection();
    aide_.SetDataBase(&database_);
  }

  // Runs outside database_, so a test can inspect the tables while a procedure call is still
  // blocked on another connection.
  std::string Admin(const std::string& sql) { return dbtest::SharedCluster().AdminValue(sql); }
  std::u16string Reason() {
    WCHAR text[128] = {};
    aide_.GetParameter(u"@strErrorDescribe", text, 128);
    return text;
  }

  LONG Logon(DWORD user, const WCHAR* digest, WORD server = 1) { return Logon(aide_, text_, user, digest, server); }
  // Static, with the aide and the text buffer passed in, so that a second thread can log on over
  // its own connection without touching the fixture's members. The results the tests expect are 0
  // for let in, 1 for an unknown user, a wrong password or a robot, 2 for a disabled account and 4
  // for a user whose visit is still open.
  static LONG Logon(CDataBaseAide& aide, WCHAR (&text)[256], DWORD user, const WCHAR* digest, WORD server) {
    aide.ResetParameter();
    aide.AddParameter(u"@dwUserID", user);
    aide.AddParameter(u"@strPassword", digest);
    aide.AddParameter(u"@dwClientAddr", static_cast<DWORD>(0x0100007F));
    aide.AddParameter(u"@strMachineID", u"");
    aide.AddParameter(u"@wServerID", server);
    aide.AddParameterOutput(u"@strErrorDescribe", text, 256);
    return aide.ExecuteProcess(u"GSP_GR_EfficacyUserID", true);
  }
  // Every visit closed, as when the users have left their rooms.
  static void LeaveAll() { dbtest::SharedCluster().Admin("UPDATE user_inout SET leave_time = now() WHERE leave_time IS NULL"); }

  // Serves both directions of a bank move; the two procedures name their amount parameter
  // differently, so the name is passed along with the procedure.
  LONG Bank(const WCHAR* procedure, const WCHAR* name, DWORD user, LONGLONG amount) {
    aide_.ResetParameter();
    aide_.AddParameter(u"@dwUserID", user);
    aide_.AddParameter(name, amount);
    aide_.AddParameterOutput(u"@strErrorDescribe", text_, 256);
    return aide_.ExecuteProcess(procedure, false);
  }

  // Declared before aide_, which keeps a pointer to it, so that it is destroyed after the aide.
  CDataBase database_;
  CDataBaseAide aide_;
  WCHAR text_[256] = {};
};

// The pair of cases for user 13 fixes the order of the checks: the plain text x is a wrong
// password and gives 1, and only the right digest reveals the disabled account with 2.
TEST_F(PlatformProcedures, LogonTakesTheDigestInEitherCaseAndNothingElse) {
  std::u16string upper = win32::Utf8ToUtf16(Admin("SELECT upper(md5('secret-a'))"));
  std::u16string lower = win32::Utf8ToUtf16(Admin("SELECT md5('secret-a')"));
  struct Case {
    DWORD user;
    std::u16string password;
    LONG result;
  } cases[] = {
      {11, upper, 0}, {11, lower, 0}, {11, u"secret-a", 1}, {11, u"", 1}, {99, upper, 1}, {13, u"x", 1},
      {13, win32::Utf8ToUtf16(Admin("SELECT md5('x')")), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::Utf16ToUtf8(c.password));
    EXPECT_EQ(Logon(c.user, c.password.c_str()), c.result);
    if (c.result == 0) {
      EXPECT_EQ(aide_.GetValue_DWORD(u"UserID"), 11u);
      EXPECT_EQ(aide_.GetValue_LONGLONG(u"Score"), 1000);
      EXPECT_GT(aide_.GetValue_DWORD(u"InoutIndex"), 0u);
    } else {
      EXPECT_FALSE(Reason().empty());
    }
    // A successful logon leaves a visit open. Without closing it, the lower-case digest in the
    // second case would be refused with 4 instead of giving 0.
    LeaveAll();
  }
}

// One open visit holds the user in every room on the database; leaving frees him, and so
// does a visit silent for 12 hours (closed with reason 2), but not one with a recent write.
TEST_F(PlatformProcedures, AnOpenVisitHoldsTheUserInEveryRoomUntilHeLeaves) {
  LeaveAll();
  std::u16string digest = win32::Utf8ToUtf16(Admin("SELECT md5('secret-a')"));
  const std::u16string here = u"您已经在此房间中了！", elsewhere = u"您正在其他游戏房间中，请先退出该房间后再次尝试登录！";
  // The rows depend on their order, each starting from the visit the previous ones left. Server 1
  // holds the user until the fourth row closes the visit and server 2 takes him. In the sixth row
  // that visit is 13 hours old, beyond the limit of 12, so server 1 gets in. The seventh ages the
  // new visit in the same way, but the write one hour ago keeps it open and server 2 is refused.
  struct Case {
    const char* before;  // SQL run first (empty: nothing)
    WORD server;
    LONG result;
    const std::u16string* reason;
  } cases[] = {
      {"", 1, 0, nullptr},
      {"", 1, 4, &here},
      {"", 2, 4, &elsewhere},
      {"UPDATE user_inout SET leave_time = now() WHERE leave_time IS NULL", 2, 0, nullptr},
      {"", 1, 4, &elsewhere},
      // The room of server 2 went quiet: the visit opened 13 hours ago and wrote nothing since.
      {"UPDATE user_inout SET enter_time = now() - interval '13 hours' WHERE leave_time IS NULL", 1, 0, nullptr},
      // Old, but a score write of the visit an hour ago shows its room is alive.
      {"UPDATE user_inout SET enter_time = now() - interval '13 hours' WHERE leave_time IS NULL;"
       "INSERT INTO game_score_records (user_id, server_id, inout_index, score, grade, insure, revenue, win_count,"
       " lost_count, draw_count, flee_count, play_seconds, written_at) SELECT 11, 1, inout_index, 0, 0, 0, 0, 0, 0,"
       " 0, 0, 0, now() - interval '1 hour' FROM user_inout WHERE leave_time IS NULL",
       2, 4, &elsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " / server " + std::to_string(c.server));
    if (*c.before) dbtest::SharedCluster().Admin(c.before);
    EXPECT_EQ(Logon(11, digest.c_str(), c.server), c.result);
    if (c.reason) {
      EXPECT_EQ(Reason(), *c.reason);
    }
    // Holds after refusals and successes alike: a refused logon adds no visit, and one that
    // replaces a silent visit closes the old one.
    EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE user_id = 11 AND leave_time IS NULL"), "1");
  }
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE user_id = 11 AND leave_reason = 2"), "1");
  // The visit opened by the sixth row is the one that survives the seventh.
  EXPECT_EQ(Admin("SELECT server_id FROM user_inout WHERE user_id = 11 AND leave_time IS NULL"), "1");
  dbtest::SharedCluster().Admin("DELETE FROM game_score_records");
  LeaveAll();
}

// Two rooms take the same user's logon at the same moment: the second waits for the
// first's transaction and, once that has committed, is refused.
TEST_F(PlatformProcedures, TwoLogonsAtOnceLetOneUserInOnce) {
  LeaveAll();
  std::string digest = Admin("SELECT md5('secret-a')");
  db::Connection first;
  first.Open(dbtest::SharedCluster().Settings());
  // The explicit transaction keeps the first logon uncommitted, and its lock held, until the
  // COMMIT further down.
  first.ExecuteStatement(u"BEGIN");
  first.ExecuteStatement(win32::Utf8ToUtf16("CALL gsp_gr_efficacyuserid(NULL, 11, '" + digest + "', 0, '', 1)"));

  CDataBase database;
  const db::ConnectionSettings s = dbtest::SharedCluster().Settings();
  database.SetConnectionInfo(s.host.c_str(), s.port, s.database.c_str(), s.user.c_str(), s.password.c_str());
  database.OpenConnection();
  CDataBaseAide aide;
  aide.SetDataBase(&database);
  WCHAR text[256] = {};
  // A value no logon is expected to return, so a thread that never stored its result cannot pass
  // for a refusal.
  LONG second = -100;
  std::u16string wide = win32::Utf8ToUtf16(digest);
  std::thread other([&] { second = Logon(aide, text, 11, wide.c_str(), 2); });
  // The second logon has reached the server and waits on the first's lock.
  bool waiting = false;
  // Polls for up to 200 times 50 ms, about 10 seconds, until some lock request on the server is
  // waiting. Committing earlier could let the second logon start after the first had finished; it
  // would still get 4, but the race would not have been tested.
  for (int i = 0; i < 200 && !waiting; ++i) {
    waiting = Admin("SELECT count(*) FROM pg_locks WHERE NOT granted") != "0";
    if (!waiting) ::usleep(50000);
  }
  first.ExecuteStatement(u"COMMIT");
  // The join comes before any check because the thread writes second and text by reference, and
  // destroying a thread that is still joinable would end the program.
  other.join();
  EXPECT_TRUE(waiting);
  EXPECT_EQ(second, 4);
  WCHAR reason[128] = {};
  aide.GetParameter(u"@strErrorDescribe", reason, 128);
  EXPECT_EQ(std::u16string(reason), u"您正在其他游戏房间中，请先退出该房间后再次尝试登录！");
  EXPECT_EQ(Admin("SELECT count(*) FROM user_inout WHERE user_id = 11 AND leave_time IS NULL"), "1");
  LeaveAll();
}

TEST_F(PlatformProcedures, BankMovesRefuseNegativeZeroAndTooLargeAmounts) {
  // RETURNING 1 gives the UPDATE a value for Admin to read back. The balances are set here because
  // the cases below count on exact sums.
  Admin("UPDATE game_users SET score = 1000, insure = 50 WHERE user_id = 11 RETURNING 1");
  struct Case {
    const WCHAR* procedure;
    const WCHAR* name;
    LONGLONG amount;
    LONG result;
    const char* after;  // score,insure
  } cases[] = {
      {u"GSP_GR_UserSaveScore", u"@lSaveScore", -100, 3, "1000,50"},
      {u"GSP_GR_UserSaveScore", u"@lSaveScore", 0, 3, "1000,50"},
      {u"GSP_GR_UserSaveScore", u"@lSaveScore", 1001, 2, "1000,50"},
      {u"GSP_GR_UserSaveScore", u"@lSaveScore", 400, 0, "600,450"},
      {u"GSP_GR_UserTakeScore", u"@lTakeScore", -5, 3, "600,450"},
      {u"GSP_GR_UserTakeScore", u"@lTakeScore", 451, 2, "600,450"},
      {u"GSP_GR_UserTakeScore", u"@lTakeScore", 450, 0, "1050,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(Bank(c.procedure, c.name, 11, c.amount), c.result);
    EXPECT_EQ(Admin("SELECT score || ',' || insure FROM game_users WHERE user_id = 11"), c.after);
  }
}

TEST_F(PlatformProcedures, ScoreWritesAddUpAndABankShortfallChangesNothing) {
  Admin("UPDATE game_users SET score = 0, insure = 0, win_count = 0 WHERE user_id = 12 RETURNING 1");
  // Score, insure and wins are changes to be added, not new totals. The casts fix the type each
  // value is bound as.
  auto write = [&](LONGLONG score, LONGLONG insure, DWORD wins) {
    aide_.ResetParameter();
    aide_.AddParameter(u"@dwUserID", static_cast<DWORD>(12));
    aide_.AddParameter(u"@dwInoutIndex", static_cast<DWORD>(1));
    aide_.AddParameter(u"@wServerID", static_cast<WORD>(1));
    aide_.AddParameter(u"@lScore", score);
    aide_.AddParameter(u"@lGrade", static_cast<LONGLONG>(0));
    aide_.AddParameter(u"@lInsure", insure);
    aide_.AddParameter(u"@lRevenue", static_cast<LONGLONG>(0));
    for (const WCHAR* name : {u"@dwWinCount"}) aide_.AddParameter(name, wins);
    for (const WCHAR* name : {u"@dwLostCount", u"@dwDrawCount", u"@dwFleeCount", u"@dwPlayTimeCount",
                              u"@dwMedal", u"@dwExperience"})
      aide_.AddParameter(name, static_cast<DWORD>(0));
    aide_.AddParameter(u"@lLoveliness", static_cast<LONG>(0));
    aide_.AddParameterOutput(u"@strErrorDescribe", text_, 256);
    return aide_.ExecuteProcess(u"GSP_GR_WriteGameScore", false);
  };
  EXPECT_EQ(write(300, 0, 1), 0);
  EXPECT_EQ(write(-120, 0, 0), 0);
  EXPECT_EQ(write(5, -1, 0), 2);
  EXPECT_FALSE(Reason().empty());
  // 300 - 120 = 180. The third write asked for 5 more points but would have taken the bank from 0
  // to -1, so neither its score nor a record of it may remain: two records for three calls.
  EXPECT_EQ(Admin("SELECT score || ',' || insure || ',' || win_count FROM game_users WHERE user_id = 12"), "180,0,1");
  EXPECT_EQ(Admin("SELECT count(*) FROM game_score_records WHERE user_id = 12"), "2");
}

TEST_F(PlatformProcedures, RobotAccountsAreMadeOnceAndBadStayBoundsAreRefused) {
  auto create = [&](WORD count, DWORD minStay, DWORD maxStay) {
    aide_.ResetParameter();
    aide_.AddParameter(u"@wServerID", static_cast<WORD>(7));
    aide_.AddParameter(u"@wCount", count);
    aide_.AddParameter(u"@dwHourMask", static_cast<DWORD>(0xFFFFFF));
    aide_.AddParameter(u"@dwMinReposeTime", minStay);
    aide_.AddParameter(u"@dwMaxReposeTime", maxStay);
    aide_.AddParameter(u"@dwMinPlayDraw", static_cast<DWORD>(5));
    aide_.AddParameter(u"@dwMaxPlayDraw", static_cast<DWORD>(9));
    aide_.AddParameter(u"@dwServiceMode", static_cast<DWORD>(1));
    aide_.AddParameter(u"@lScore", static_cast<LONGLONG>(5000));
    aide_.AddParameterOutput(u"@strErrorDescribe", text_, 256);
    return aide_.ExecuteProcess(u"GSP_GR_CreateAndroidAccounts", false);
  };
  // The shortest stay of 900 exceeds the longest of 600, so the call must fail without creating a
  // single account.
  EXPECT_EQ(create(3, 900, 600), -1);
  EXPECT_EQ(Admin("SELECT count(*) FROM android_accounts WHERE server_id = 7"), "0");
  EXPECT_EQ(create(3, 600, 900), 3);
  // The answer is the number of accounts the room has, not the number just made: asking for 2 when
  // 3 exist adds none and gives 3, as the row count below confirms.
  EXPECT_EQ(create(2, 600, 900), 3);

  aide_.ResetParameter();
  aide_.AddParameter(u"@wServerID", static_cast<WORD>(7));
  EXPECT_EQ(aide_.ExecuteProcess(u"GSP_GR_LoadAndroidUser", true), 0);
  int rows = 0;
  // The aide reads columns from the current row of the database object's recordset, so moving
  // database_ forward changes what aide_ returns.
  for (; !database_.IsRecordsetEnd(); database_.MoveToNext()) {
    EXPECT_EQ(aide_.GetValue_DWORD(u"MinReposeTime"), 600u);
    EXPECT_EQ(aide_.GetValue_DWORD(u"HourMask"), 0xFFFFFFu);
    ++rows;
  }
  EXPECT_EQ(rows, 3);

  // A robot account cannot log on as a user.
  DWORD robot = std::stoul(Admin("SELECT min(user_id) FROM android_accounts WHERE server_id = 7"));
  // The account's own stored digest is used, so the password matches and the refusal can only come
  // from its being a robot.
  std::u16string digest = win32::Utf8ToUtf16(Admin("SELECT logon_pass FROM game_users WHERE user_id = " +
                                                   std::to_string(robot)));
  EXPECT_EQ(Logon(robot, digest.c_str()), 1);
}

TEST_F(PlatformProcedures, AnItemIsStoredOnlyUnderTheOwnerItsSerialNames) {
  auto write = [&](DWORD user, LONGLONG sn, WORD count) {
    aide_.ResetParameter();
    aide_.AddParameter(u"@dwUserID", user);
    aide_.AddParameter(u"@lItemSN", sn);
    aide_.AddParameter(u"@wItemID", static_cast<WORD>(5));
    aide_.AddParameter(u"@wItemCount", count);
    aide_.AddParameter(u"@lExpiry", static_cast<LONGLONG>(0));
    aide_.AddParameter(u"@dwItemSequence", static_cast<DWORD>(sn & 0xFFFFFFFF));
    aide_.AddParameterOutput(u"@strErrorDescribe", text_, 256);
    return aide_.ExecuteProcess(u"GSP_GR_WriteUserItem", false);
  };
  // The serial carries the owner in its upper 32 bits and the item sequence in the lower 32: (11
  // << 32) + 3 names user 11 and sequence 3.
  const LONGLONG sn = (11LL << 32) + 3;
  // Tried before the item exists, so the refusal comes from the owner in the serial and not from a
  // row already stored.
  EXPECT_EQ(write(12, sn, 4), 1);
  EXPECT_EQ(write(11, sn, 4), 0);
  EXPECT_EQ(Admin("SELECT item_count FROM user_items WHERE item_sn = " + std::to_string(sn)), "4");
  EXPECT_EQ(Admin("SELECT item_sequence FROM game_users WHERE user_id = 11"), "3");
  // A count of zero removes the stored row instead of keeping an empty stack.
  EXPECT_EQ(write(11, sn, 0), 0);
  EXPECT_EQ(Admin("SELECT count(*) FROM user_items"), "0");
}

}  // namespace
