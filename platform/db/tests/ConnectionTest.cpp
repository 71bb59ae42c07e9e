/*
 * Runs the database connection against a live PostgreSQL server and checks its life cycle, its
 * error reports and its handling of the password. The tests take their settings from the cluster
 * the program shares, and each opens a Connection of its own, so a refused login or an ended
 * session does not carry over to the next test. Failures are expected as exceptions: FAIL() in a
 * try block marks the path where nothing was thrown, and the catch block checks what was.
 */
#include <gtest/gtest.h>

#include "SharedCluster.h"
#include "TestProcedures.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "win32/text.h"

using namespace db;

namespace {

std::string Utf8(const std::u16string& s) { return win32::Utf16ToUtf8(s); }

}  // namespace

TEST(Connection, OpensRunsStatementsAndCloses) {
  Connection c;
  EXPECT_FALSE(c.IsOpen());
  c.Open(dbtest::SharedCluster().Settings());
  EXPECT_TRUE(c.IsOpen());
  c.ExecuteStatement(u"SELECT 1");
  c.Open(dbtest::SharedCluster().Settings());  // reopening closes first
  EXPECT_TRUE(c.IsOpen());
  c.Close();
  EXPECT_FALSE(c.IsOpen());
  // A close asked for by the caller does not count as a lost link.
  EXPECT_FALSE(c.IsLost());
  try {
    c.ExecuteStatement(u"SELECT 1");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorClosed);
  }
}

TEST(Connection, AWrongPasswordFailsWithoutShowingIt) {
  ConnectionSettings s = dbtest::SharedCluster().Settings();
  s.password = u"Wrong-Secret-7731";
  Connection c;
  try {
    c.Open(s);
    FAIL() << "the server took a wrong password";
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorConnection);
    EXPECT_NE(Utf8(e.Description()).find("password authentication failed"), std::string::npos) << e.what();
    EXPECT_EQ(Utf8(e.Description()).find("Wrong-Secret-7731"), std::string::npos);
  }
  ASSERT_EQ(c.Errors().size(), 1u);
  EXPECT_FALSE(c.IsOpen());
}

TEST(Connection, SettingsStayValuesAndNeverBecomeConnectionText) {
  ConnectionSettings s = dbtest::SharedCluster().Settings();
  // Pasted into a connection string, the part after the blank would be read as a second setting;
  // kept as a value, the whole text is one unknown database name.
  s.database = u"halvik user=postgres";
  Connection c;
  try {
    c.Open(s);
    FAIL() << "a database name was read as connection settings";
  } catch (const Error& e) {
    EXPECT_NE(Utf8(e.Description()).find("does not exist"), std::string::npos) << e.what();
  }
}

TEST(Connection, ScrubsThePasswordFromDriverTexts) {
  Connection c;
  ConnectionSettings s = dbtest::SharedCluster().Settings();
  c.Open(s);
  std::u16string text = u"x" + s.password + u"y" + s.password;
  EXPECT_EQ(c.Scrub(text), u"x******y******");
  try {
    // The failing cast makes the server quote the text in its message, which brings the password
    // into a driver text.
    c.ExecuteStatement(u"SELECT '" + s.password + u"'::integer");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorCommand);
    EXPECT_EQ(e.Description().find(s.password), std::u16string::npos) << e.what();
  }
}

TEST(Connection, AServerErrorCarriesItsStateAndKeepsTheLink) {
  Connection c;
  c.Open(dbtest::SharedCluster().Settings());
  try {
    c.ExecuteStatement(u"SELECT * FROM no_such_table");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorCommand);
    // PostgreSQL's state for an undefined table.
    EXPECT_EQ(e.SqlState(), "42P01");
    EXPECT_FALSE(e.IsConnectionLost());
  }
  EXPECT_EQ(c.Errors().size(), 1u);
  EXPECT_TRUE(c.IsOpen());
  c.ExecuteStatement(u"SELECT 1");
  // A statement that succeeds clears the errors left by the one before it.
  EXPECT_TRUE(c.Errors().empty());
}

TEST(Connection, ATerminatedSessionIsReportedAsConnectionLost) {
  Connection c;
  c.Open(dbtest::SharedCluster().Settings());
  // The client has not noticed the end yet; the next statement finds out.
  dbtest::SharedCluster().TerminateSessions();
  try {
    c.ExecuteStatement(u"SELECT 1");
    FAIL() << "the ended session still answered";
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorConnection) << e.what();
    EXPECT_TRUE(e.IsConnectionLost());
  }
  EXPECT_TRUE(c.IsLost());
  EXPECT_FALSE(c.IsOpen());
  c.Open(dbtest::SharedCluster().Settings());
  c.ExecuteStatement(u"SELECT 1");
}
