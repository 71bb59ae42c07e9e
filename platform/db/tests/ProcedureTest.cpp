/*
 * Calls the test procedures through Command and checks return values, output parameters, result
 * sets and errors. The fixture installs the procedures and opens a connection; a test then names a
 * procedure, appends parameters, executes, and reads outputs back from the command and rows from
 * the RecordSet. Expected numbers and texts come from the SQL bodies in TestProcedures.cpp, so the
 * two files have to change together.
 */
#include <gtest/gtest.h>

#include "SharedCluster.h"
#include "TestProcedures.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/ProcedureCall.h"
#include "db/RecordSet.h"

using namespace db;

namespace {

// Googletest builds a new fixture for each test, so parameters and rows do not leak from one test
// into another; what the procedures store in the database does stay.
class Procedure : public ::testing::Test {
 protected:
  void SetUp() override {
    dbtest::InstallTestProcedures(dbtest::SharedCluster());
    connection.Open(dbtest::SharedCluster().Settings());
  }
  // Appends in call order; name and value are taken by value and moved into the parameter.
  void Add(std::u16string name, DataType type, Direction direction, LONG size, Variant value) {
    command.Append(Parameter{std::move(name), type, direction, size, std::move(value)});
  }
  Connection connection;
  Command command;
  RecordSet rows;
};

}  // namespace

TEST(ProcedureNames, FollowTheMapping) {
  // The "@" goes and letters become lower case, which matches how PostgreSQL folds the unquoted
  // parameter names of the procedures.
  EXPECT_EQ(ProcedureCall::ArgumentName(u"@strErrorDescribe"), "strerrordescribe");
  EXPECT_EQ(ProcedureCall::ArgumentName(u"RETURN_VALUE"), "return_value");
}

TEST_F(Procedure, ReturnValueOutputTextAndRows) {
  command.SetProcedure(u"Halvik_Echo");
  Add(u"RETURN_VALUE", DataType::Integer, Direction::ReturnValue, 4, Variant::FromI4(0));
  Add(u"@nValue", DataType::Integer, Direction::Input, 4, Variant::FromI4(3));
  // The text has six characters against a declared size of 4, and the rows below show it whole:
  // the size does not cut an input. Its quote and dashes would break a statement built by pasting.
  Add(u"@strName", DataType::VarChar, Direction::Input, 4, Variant::FromText(u"n'; --"));
  Add(u"@strErrorDescribe", DataType::Char, Direction::Output, 256, Variant::FromText(u""));
  command.Execute(connection, true, rows);
  // The procedure doubles nValue, 3 * 2 = 6. The lookups here use another letter case than the
  // appended names.
  EXPECT_EQ(command.Find(u"return_value")->value, Variant::FromI4(6));
  // The three trailing blanks belong to the output and must survive.
  EXPECT_EQ(command.Find(u"@STRERRORDESCRIBE")->value, Variant::FromText(u"hello   "));
  ASSERT_TRUE(rows.IsOpen());
  ASSERT_EQ(rows.RecordCount(), 3u);
  std::vector<std::u16string> names;
  for (; !rows.IsEOF(); rows.MoveNext()) names.push_back(rows.Value(u"name").Text());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"n'; --1", u"n'; --2", u"n'; --3"}));
  // The loop has left the set at its end; a further step is an error, yet MoveFirst can still go
  // back.
  EXPECT_THROW(rows.MoveNext(), Error);
  rows.MoveFirst();
  EXPECT_EQ(rows.Value(u"ID"), Variant::FromI4(1));
  // Six characters of strName plus the digit of the row.
  EXPECT_EQ(rows.ActualSize(u"Name"), 7u);
  try {
    rows.Value(u"Missing");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorNotFound);
  }
}

TEST_F(Procedure, WithoutRowsWantedNothingIsFetchedAndOutputsStillArrive) {
  command.SetProcedure(u"halvik_echo");
  Add(u"RETURN_VALUE", DataType::Integer, Direction::ReturnValue, 4, Variant::FromI4(0));
  Add(u"@nValue", DataType::Integer, Direction::Input, 4, Variant::FromI4(2));
  Add(u"@strName", DataType::VarChar, Direction::Input, 2, Variant::FromText(u"x"));
  Add(u"@strErrorDescribe", DataType::Char, Direction::Output, 256, Variant::FromText(u""));
  // The procedure opens its cursor all the same; passing false leaves the record set closed while
  // the return value, 2 * 2, still arrives.
  command.Execute(connection, false, rows);
  EXPECT_FALSE(rows.IsOpen());
  EXPECT_EQ(rows.RecordCount(), 0u);
  EXPECT_EQ(command.Find(u"RETURN_VALUE")->value, Variant::FromI4(4));
}

TEST_F(Procedure, EveryColumnTypeAndNulls) {
  command.SetProcedure(u"halvik_types");
  Add(u"RETURN_VALUE", DataType::Integer, Direction::ReturnValue, 4, Variant::FromI4(0));
  command.Execute(connection, true, rows);
  ASSERT_EQ(rows.RecordCount(), 2u);
  EXPECT_EQ(rows.Value(u"Flag"), Variant::FromBool(true));
  EXPECT_EQ(rows.Value(u"Small"), Variant::FromI2(7));
  EXPECT_EQ(rows.Value(u"Int"), Variant::FromI4(-5));
  // This is 2^53 + 1, the first whole number a double cannot hold, so a detour through floating
  // point would show as ...992.
  EXPECT_EQ(rows.Value(u"Big"), Variant::FromI8(9007199254740993LL));
  EXPECT_EQ(rows.Value(u"Real4"), Variant::FromR4(1.5f));
  EXPECT_EQ(rows.Value(u"Real8"), Variant::FromR8(-2.75));
  ASSERT_EQ(rows.Value(u"Money").Type(), VarType::Decimal);
  // Twenty digits, more than a double carries, so the text proves that the decimal stayed exact.
  EXPECT_EQ(rows.Value(u"Money").Dec().ToString(), "1234567890123456.7891");
  EXPECT_EQ(rows.Value(u"Text"), Variant::FromText(u"abc"));
  // The server pads char(4) with blanks to its full width.
  EXPECT_EQ(rows.Value(u"Fixed"), Variant::FromText(u"xy  "));
  EXPECT_EQ(rows.Value(u"Wide"), Variant::FromText(u"中文"));
  // Two characters of two bytes each.
  EXPECT_EQ(rows.ActualSize(u"Wide"), 4u);  // in the 8-bit code page
  EXPECT_EQ(rows.Value(u"Stamp"), Variant::FromDate(DateTime::FromParts(2026, 12, 19, 1, 2, 3, 500)));
  EXPECT_EQ(rows.Value(u"Day"), Variant::FromDate(DateTime::FromParts(2026, 12, 19)));
  // The column is text on the server and stays text, though it looks like a date.
  EXPECT_EQ(rows.Value(u"TextDate"), Variant::FromText(u"2026/12/19 01:02:03"));
  rows.MoveNext();
  for (const char16_t* field : {u"Flag", u"Small", u"Int", u"Big", u"Real4", u"Real8", u"Money", u"Text", u"Fixed",
                                u"Wide", u"Stamp", u"Day", u"TextDate"}) {
    EXPECT_EQ(rows.Value(field).Type(), VarType::Null);
    EXPECT_EQ(rows.ActualSize(field), 0u);
  }
}

TEST_F(Procedure, AServerErrorIsACommandErrorAndTheLinkStays) {
  command.SetProcedure(u"halvik_fail");
  // The 9 is a marker: a failed call that still wrote outputs would replace it.
  Add(u"RETURN_VALUE", DataType::Integer, Direction::ReturnValue, 4, Variant::FromI4(9));
  try {
    command.Execute(connection, true, rows);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorCommand);
    EXPECT_EQ(e.Description(), u"halvik test failure 42");
  }
  EXPECT_EQ(command.Find(u"RETURN_VALUE")->value, Variant::FromI4(9));  // left as it was
  EXPECT_TRUE(connection.IsOpen());
  command.SetProcedure(u"no_such_procedure");
  EXPECT_THROW(command.Execute(connection, true, rows), Error);
  // Inside a transaction aborted by the failed calls, PostgreSQL would refuse this statement.
  connection.ExecuteStatement(u"SELECT 1");  // no transaction left open
}

TEST_F(Procedure, SeveralResultSets) {
  command.SetProcedure(u"halvik_two_sets");
  // No parameters are appended: both cursor arguments default to NULL in the procedure, and each
  // cursor it opens becomes one result set.
  command.Execute(connection, true, rows);
  ASSERT_EQ(rows.RecordCount(), 1u);
  EXPECT_EQ(rows.Value(u"x"), Variant::FromI4(1));
  ASSERT_TRUE(rows.NextRecordset());
  EXPECT_EQ(rows.RecordCount(), 2u);
  rows.MoveNext();
  EXPECT_EQ(rows.Value(u"Y"), Variant::FromText(u"three"));
  // Asking past the last set returns false and closes the record set.
  EXPECT_FALSE(rows.NextRecordset());
  EXPECT_FALSE(rows.IsOpen());
}

TEST_F(Procedure, InputsAreDataNeverSql) {
  // Pasted into a quoted literal, this would end the literal and run the DELETE; sent as data, it
  // is stored character for character.
  const std::u16string hostile = u"x'); DELETE FROM halvik_notes; --";
  command.SetProcedure(u"halvik_note");
  Add(u"RETURN_VALUE", DataType::Integer, Direction::ReturnValue, 4, Variant::FromI4(0));
  Add(u"@strText", DataType::VarChar, Direction::Input, 40, Variant::FromText(hostile));
  command.Execute(connection, false, rows);
  LONGLONG id = command.Find(u"RETURN_VALUE")->value.Integer();
  EXPECT_GT(id, 0);
  // Reads the row back over the superuser's connection, so the check does not depend on the code
  // under test.
  EXPECT_EQ(dbtest::SharedCluster().AdminValue("SELECT note FROM halvik_notes WHERE id = " + std::to_string(id)),
            "x'); DELETE FROM halvik_notes; --");
  command.ClearParameters();
  EXPECT_TRUE(command.Parameters().empty());
}

TEST_F(Procedure, ALostSessionDuringACallIsConnectionLost) {
  // The counter outlives sessions, so it is reset first; otherwise an earlier count could already
  // exceed nTimes.
  dbtest::ResetDieCounter(dbtest::SharedCluster());
  command.SetProcedure(u"halvik_die");
  Add(u"RETURN_VALUE", DataType::Integer, Direction::ReturnValue, 4, Variant::FromI4(0));
  Add(u"@nTimes", DataType::Integer, Direction::Input, 4, Variant::FromI4(1));
  try {
    command.Execute(connection, false, rows);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), kErrorConnection) << e.what();
  }
  EXPECT_TRUE(connection.IsLost());
  connection.Open(dbtest::SharedCluster().Settings());
  // The same command with the same parameters runs again: the first call drew 1 from the counter,
  // not above nTimes = 1, and died; this one draws 2 and returns 5.
  command.Execute(connection, false, rows);
  EXPECT_EQ(command.Find(u"RETURN_VALUE")->value, Variant::FromI4(5));
}
