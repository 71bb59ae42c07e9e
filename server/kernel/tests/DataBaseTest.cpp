/*
 * Runs the database object, its parameter and field helper, and the database engine against a real
 * PostgreSQL server shared by the tests. A request collects its parameters in CDataBaseAide, runs
 * as a stored procedure through CDataBase, and leaves rows and output parameters that are then
 * read back by name. Failures come out as IDataBaseException pointers, which Raised turns into a
 * value to check, while the trace service records the lines that show how often a reconnect was
 * tried. Where reconnect waits are measured, SteppingClock replaces the clock source, so minutes
 * of waiting pass without real delay. The engine tests put a sink on a worker thread, and the last
 * one follows a result on into the attemper engine.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "CAttemperEngine.h"
#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "CDataBaseEngine.h"
#include "LinkCutter.h"
#include "SharedCluster.h"
#include "RecordingAttemperSink.h"
#include "RecordingTraceService.h"
#include "TestProcedures.h"
#include "clock.h"
#include "text.h"

namespace {

// Each call starts the server if it is down and installs the test procedures again, so a test may
// follow one that stopped the server. For the same reason, code that needs the server down must
// not call this until it is done: the call itself would bring the server back.
dbtest::PostgresCluster& Cluster() {
  dbtest::PostgresCluster& cluster = dbtest::SharedCluster();
  if (!cluster.IsRunning()) cluster.StartServer();
  dbtest::InstallTestProcedures(cluster);
  return cluster;
}

// The settings go in before the open, which uses them. A failed open is not handled here: the
// exception passes to the caller, and the password test relies on that.
void Connect(IDataBase& database, const db::ConnectionSettings& s) {
  database.SetConnectionInfo(s.host.c_str(), s.port, s.database.c_str(), s.user.c_str(), s.password.c_str());
  database.OpenConnection();
}

// Runs f and gives the database exception it raised (null when none).
IDataBaseException* Raised(const std::function<void()>& f) {
  // The exception travels as a pointer and nothing here frees it. Text and standard exceptions
  // also end in null, but they add a test failure first, so a caller that expects null still fails
  // on them.
  try {
    f();
  } catch (IDataBaseException* e) {
    return e;
  } catch (const char16_t* text) {
    ADD_FAILURE() << "text raised: " << win32::Utf16ToUtf8(text);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "exception raised: " << e.what();
  }
  return nullptr;
}

// Counts exact matches of the whole text at the given level; a line that only contains the text,
// or has another level, is not counted.
std::size_t CountLines(RecordingTraceService& trace, const std::u16string& text, enTraceLevel level) {
  std::size_t n = 0;
  for (const auto& line : trace.Lines())
    if (line.text == text && line.level == level) ++n;
  return n;
}

// A clock whose Sleep only moves time, and can run something at the n-th sleep.
class SteppingClock : public win32::ManualClock {
 public:
  // Takes over the clock source for as long as the object lives and puts the former one back at
  // the end. Two of these must therefore end in the reverse order of their creation, as scopes
  // give.
  SteppingClock() { previous_ = win32::SetClockSource(this); }
  ~SteppingClock() { win32::SetClockSource(previous_); }
  void Sleep(DWORD ms) override {
    // Time moves before the callback runs, so onSleep reads the clock as it stands at the end of
    // the wait.
    ManualClock::Sleep(ms);
    ++sleeps;
    if (onSleep) onSleep(sleeps);
  }
  int sleeps = 0;
  std::function<void(int)> onSleep;

 private:
  win32::ClockSource* previous_;
};

// The plumbing of a host's database sink in these tests; start and requests are each test's.
class TestDataBaseSink : public IDataBaseEngineSink {
 public:
  // The sinks are local variables of their tests, so a release must not delete them.
  void Release() override {}
  void* QueryInterface(const GUID& guid, DWORD ver) override {
    QUERYINTERFACE(IDataBaseEngineSink, guid, ver);
    QUERYINTERFACE_IUNKNOWNEX(IDataBaseEngineSink, guid, ver);
    return nullptr;
  }
  bool OnDataBaseEngineConclude(IUnknownEx*) override { return true; }
  bool OnDataBaseEngineTimer(DWORD, DWORD) override { return true; }
  bool OnDataBaseEngineControl(WORD, VOID*, WORD) override { return true; }
};

// Every test gets a freshly connected database object. The member order matters: the trace service
// exists before the database and outlives it, so lines written while connecting or closing are
// still recorded, and the helper is destroyed before the database it points to.
class DataBaseObject : public ::testing::Test {
 protected:
  void SetUp() override { Connect(database, Cluster().Settings()); }
  // One full round trip whose answers depend on n: the return value is 2 * n and, when rows are
  // wanted, n rows come back. Echo(3) expects 6 and leaves three rows. The tests use it both as a
  // check and to prove that the link works.
  void Echo(int n, bool rows = true) {
    aide.ResetParameter();
    aide.AddParameter(u"@nValue", INT(n));
    aide.AddParameter(u"@strName", u"名");
    // This buffer ends with the call; tests that want the output value afterwards ask for it by
    // parameter name.
    WCHAR out[128];
    aide.AddParameterOutput(u"@strErrorDescribe", out, 256);
    EXPECT_EQ(aide.ExecuteProcess(u"halvik_echo", rows), 2 * n);
  }
  RecordingTraceService trace;
  CDataBase database;
  CDataBaseAide aide{&database};
};

}  // namespace

TEST_F(DataBaseObject, ProcedureWithReturnValueOutputsAndRows) {
  Echo(3);
  // Filled beforehand so that a missing terminator or an untouched buffer would show in the
  // comparison.
  WCHAR text[128] = u"xxxxxxxxxx";
  aide.GetParameter(u"@strErrorDescribe", text, 128);
  EXPECT_EQ(std::u16string(text), u"hello");  // the three trailing blanks are gone
  // Four bytes hold three characters and the terminator, so "hello" is cut to "hel".
  char ansi[4];
  aide.GetParameter(u"@strErrorDescribe", ansi, sizeof ansi);
  EXPECT_STREQ(ansi, "hel");
  db::Variant v;
  // The name is given in lower case here and in mixed case above: parameter lookup ignores case.
  // Field lookup does too, as "Id" and "ID" below show.
  database.GetParameter(u"@strerrordescribe", v);
  EXPECT_EQ(v, db::Variant::FromText(u"hello"));
  EXPECT_EQ(database.GetRecordCount(), 3u);
  std::vector<DWORD> ids;
  std::vector<std::u16string> names;
  while (!database.IsRecordsetEnd()) {
    ids.push_back(aide.GetValue_DWORD(u"Id"));
    WCHAR name[8];
    aide.GetValue_String(u"Name", name, 8);
    names.push_back(name);
    database.MoveToNext();
  }
  EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 3}));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"名1", u"名2", u"名3"}));
  // The loop has run past the last row; going back to the first must make the fields readable
  // again.
  database.MoveToFirst();
  EXPECT_EQ(aide.GetValue_INT(u"ID"), 1);
  // The first name is "名1", three bytes in GBK. With one of the three bytes kept for the
  // terminator, only the two-byte character fits and the digit is dropped.
  char gbk[3];
  aide.GetValue_String(u"Name", gbk, sizeof gbk);
  EXPECT_EQ(std::string(gbk), win32::Utf16ToGbk(u"名"));
  EXPECT_EQ(database.GetActualSize(u"Name"), 3u);  // two GBK bytes and a digit
}

TEST_F(DataBaseObject, TypedReadersOverEveryColumnType) {
  aide.ResetParameter();
  ASSERT_EQ(aide.ExecuteProcess(u"halvik_types", true), 0);
  bool flag = false;
  EXPECT_TRUE(database.GetFieldValue(u"Flag", flag));
  EXPECT_TRUE(flag);
  // A true flag gives a different number for each target type: -1 as INT, 0xFFFF as WORD, which is
  // the low 16 bits of -1, and 2 as BYTE.
  EXPECT_EQ(aide.GetValue_BYTE(u"Flag"), 2);
  EXPECT_EQ(aide.GetValue_INT(u"Flag"), -1);
  EXPECT_EQ(aide.GetValue_WORD(u"Flag"), 0xFFFF);
  // The value is 2^53 + 1, the first integer a double cannot hold. Read as an integer it must be
  // exact; read as a double it comes out as 2^53, one less.
  EXPECT_EQ(aide.GetValue_LONGLONG(u"Big"), 9007199254740993LL);  // an integer, not double bits
  EXPECT_DOUBLE_EQ(aide.GetValue_DOUBLE(u"Big"), 9007199254740992.0);
  EXPECT_DOUBLE_EQ(aide.GetValue_DOUBLE(u"Money"), 1234567890123456.7891);  // the whole magnitude
  // The fraction .7891 is cut off, not rounded, or the result would end in 457.
  EXPECT_EQ(aide.GetValue_LONGLONG(u"Money"), 1234567890123456LL);
  EXPECT_EQ(aide.GetValue_LONG(u"Int"), -5);
  // The same -5 read unsigned wraps to 2^32 - 5, which is 0xFFFFFFFB.
  EXPECT_EQ(aide.GetValue_DWORD(u"Int"), 0xFFFFFFFBu);
  EXPECT_EQ(aide.GetValue_INT(u"Small"), 7);
  EXPECT_EQ(aide.GetValue_LONGLONG(u"Real8"), -2);
  EXPECT_EQ(aide.GetValue_LONG(u"Real8"), -2);
  EXPECT_FLOAT_EQ(aide.GetValue_FLOAT(u"Real4"), 1.5f);
  WCHAR cut[3];
  aide.GetValue_String(u"Text", cut, 3);  // "abc" into three characters
  EXPECT_EQ(std::u16string(cut), u"ab");
  char wide[4];
  aide.GetValue_String(u"Wide", wide, sizeof wide);  // never half a double-byte character
  EXPECT_EQ(std::string(wide), win32::Utf16ToGbk(u"中"));
  WCHAR fixed[10];
  aide.GetValue_String(u"Fixed", fixed, 10);
  // Trailing blanks of a fixed-width column are kept, unlike those of the output parameter in the
  // test above.
  EXPECT_EQ(std::u16string(fixed), u"xy  ");
  SYSTEMTIME st{};
  aide.GetValue_SystemTime(u"Stamp", st);
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMilliseconds, 500);
  // The source here is a text column, so the reader has to parse the date and time out of the
  // string.
  SYSTEMTIME fromText{};
  aide.GetValue_SystemTime(u"TextDate", fromText);
  EXPECT_EQ(fromText.wYear, 2026);
  EXPECT_EQ(fromText.wMonth, 12);
  EXPECT_EQ(fromText.wDay, 19);
  EXPECT_EQ(fromText.wHour, 1);
  EXPECT_EQ(fromText.wMinute, 2);
  EXPECT_EQ(fromText.wSecond, 3);
  // The typed overloads refuse a column of another kind by returning false: an integer is not
  // turned into a date, a text or a flag. The numeric readers above do convert between number
  // types.
  db::DateTime notADate;
  EXPECT_FALSE(database.GetFieldValue(u"Int", notADate));
  WCHAR buffer[4] = u"abc";
  EXPECT_FALSE(database.GetFieldValue(u"Int", buffer, 4));
  EXPECT_FALSE(database.GetFieldValue(u"Int", flag));

  database.MoveToNext();  // the row of NULLs
  // NULL reads as zero through the numeric readers, whatever the column type, so a caller cannot
  // tell it from a stored zero this way.
  for (const char16_t* field : {u"Flag", u"Small", u"Int", u"Big", u"Real4", u"Real8", u"Money"}) {
    EXPECT_EQ(aide.GetValue_BYTE(field), 0);
    EXPECT_EQ(aide.GetValue_WORD(field), 0);
    EXPECT_EQ(aide.GetValue_INT(field), 0);
    EXPECT_EQ(aide.GetValue_DWORD(field), 0u);
    EXPECT_EQ(aide.GetValue_LONGLONG(field), 0);
    EXPECT_EQ(aide.GetValue_DOUBLE(field), 0.0);
  }
  // A NULL text counts as a successful read but leaves the buffer alone. A caller that reuses a
  // buffer would therefore see its old content.
  WCHAR untouched[8] = u"keep";
  EXPECT_TRUE(database.GetFieldValue(u"Text", untouched, 8));
  EXPECT_EQ(std::u16string(untouched), u"keep");
  db::DateTime time;
  EXPECT_TRUE(database.GetFieldValue(u"Stamp", time));
  EXPECT_EQ(time.GetStatus(), db::DateTime::Status::Null);
  // The third member is the day of the week, so this is 5 January 1999. The date must survive the
  // read of a NULL.
  SYSTEMTIME kept{1999, 1, 5, 1, 0, 0, 0, 0};
  aide.GetValue_SystemTime(u"Stamp", kept);
  EXPECT_EQ(kept.wYear, 1999);
  database.MoveToNext();
  EXPECT_TRUE(database.IsRecordsetEnd());
  // Past the last row there is nothing to read, and that raises an exception instead of giving the
  // zero a NULL gives.
  IDataBaseException* e = Raised([&] { aide.GetValue_INT(u"Int"); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetExceptionType(), SQLException_Syntax);
}

TEST_F(DataBaseObject, ADriverErrorRaisesKind2WithOneTraceLine) {
  // Drops whatever connecting in SetUp has traced, so that the count below covers the failing call
  // alone.
  trace.Clear();
  aide.ResetParameter();
  IDataBaseException* e = Raised([&] { aide.ExecuteProcess(u"halvik_fail", false); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetExceptionType(), SQLException_Syntax);
  EXPECT_EQ(std::u16string(e->GetExceptionDescribe()), u"ADO 错误：0x80040e14，halvik test failure 42");
  EXPECT_EQ(database.GetErrorDescribe(), e->GetExceptionDescribe());
  ASSERT_EQ(trace.Lines().size(), 1u);
  EXPECT_EQ(trace.Lines()[0].text, u"数据库执行出错 type=2 ADO 错误：0x80040e14，halvik test failure 42");
  EXPECT_EQ(trace.Lines()[0].level, TraceLevel_Exception);
  Echo(1);  // the object goes on working
}

TEST_F(DataBaseObject, ARoomStoreShapedCall) {
  // A rule of 2048 characters checks that long text goes in and comes back whole. The leading F
  // differs from the rest, so a shifted copy would be noticed.
  std::u16string rule(2048, u'0');
  rule[0] = u'F';
  struct Case {
    const char16_t* name;
    LONG expected;
  } cases[] = {{u"欢乐房间", 0}, {u"", 1}};
  // The first case is stored and read back. The second has an empty name, so the procedure returns
  // 1, explains itself in the output parameter and gives no rows.
  for (const Case& c : cases) {
    aide.ResetParameter();
    aide.AddParameter(u"@wGameID", WORD(12));
    // Five billion does not fit in 32 bits, so a narrowing anywhere on the way in or out would
    // change it.
    aide.AddParameter(u"@lServiceScore", LONGLONG(5000000000LL));
    aide.AddParameter(u"@cbMinEnterMember", BYTE(3));
    aide.AddParameter(u"@strServerName", c.name);
    aide.AddParameter(u"@strCustomRule", rule.c_str());
    aide.AddParameter(u"@strServiceMachine", u"0123456789ABCDEF0123456789ABCDEF");
    WCHAR describe[128] = u"";
    aide.AddParameterOutput(u"@strErrorDescribe", describe, 256);
    ASSERT_EQ(aide.ExecuteProcess(u"HALVIK_Insert_Room", true), c.expected);
    if (c.expected != 0) {
      aide.GetParameter(u"@strErrorDescribe", describe, 128);
      EXPECT_EQ(std::u16string(describe), u"房间名字不能为空，请重新输入");
      EXPECT_TRUE(database.IsRecordsetEnd());
      continue;
    }
    ASSERT_FALSE(database.IsRecordsetEnd());
    EXPECT_GT(aide.GetValue_WORD(u"ServerID"), 0);
    EXPECT_EQ(aide.GetValue_WORD(u"GameID"), 12);
    EXPECT_EQ(aide.GetValue_LONGLONG(u"ServiceScore"), 5000000000LL);
    EXPECT_EQ(aide.GetValue_BYTE(u"MinEnterMember"), 3);
    WCHAR name[32], machine[33];
    // One more than the 2048 characters of the rule, for the terminator; machine has 33 for its 32
    // in the same way.
    std::vector<WCHAR> stored(2049);
    aide.GetValue_String(u"ServerName", name, 32);
    aide.GetValue_String(u"CustomRule", stored.data(), 2049);
    aide.GetValue_String(u"ServiceMachine", machine, 33);
    EXPECT_EQ(std::u16string(name), c.name);
    EXPECT_EQ(std::u16string(stored.data()), rule);
    EXPECT_EQ(std::u16string(machine), u"0123456789ABCDEF0123456789ABCDEF");
  }
}

TEST(DataBaseSecrets, ThePasswordNeverReachesATraceOrAnError) {
  RecordingTraceService trace;
  db::ConnectionSettings s = Cluster().Settings();
  s.password = u"Wr0ng-Pa55word";
  CDataBase database;
  IDataBaseException* e = Raised([&] { Connect(database, s); });
  ASSERT_NE(e, nullptr);
  // A refused login is reported as the syntax kind, not as the connect kind that a lost link
  // gives.
  EXPECT_EQ(e->GetExceptionType(), SQLException_Syntax);
  EXPECT_EQ(std::u16string(e->GetExceptionDescribe()).find(u"Wr0ng-Pa55word"), std::u16string::npos);
  EXPECT_EQ(database.GetConnectionText().find(u"Wr0ng-Pa55word"), std::u16string::npos);
  // Without a line in the trace the loop below would pass without checking anything.
  ASSERT_FALSE(trace.Lines().empty());
  for (const auto& line : trace.Lines()) EXPECT_EQ(line.text.find(u"Wr0ng-Pa55word"), std::u16string::npos);

  // The same with the right password and the server refusing a statement that holds it.
  s = Cluster().Settings();
  Connect(database, s);
  // The cast fails because the password is no number, and PostgreSQL quotes the offending text in
  // its error message. That makes the server's own answer carry the password, which must be gone
  // before the line is traced.
  e = Raised([&] { database.ExecuteSentence((u"SELECT '" + s.password + u"'::integer").c_str(), false); });
  ASSERT_NE(e, nullptr);
  for (const auto& line : trace.Lines()) EXPECT_EQ(line.text.find(s.password), std::u16string::npos);
}

TEST_F(DataBaseObject, ATerminatedSessionIsReconnectedAtOnceAndTheRequestRunsAgain) {
  SteppingClock clock;
  Echo(1);
  trace.Clear();
  // The sessions end on the server's side, so the client finds out only when the next request uses
  // the link.
  Cluster().TerminateSessions();
  Echo(2);
  EXPECT_EQ(database.GetRecordCount(), 2u);
  EXPECT_EQ(clock.sleeps, 0);  // the first reconnect does not wait
  EXPECT_EQ(CountLines(trace, u"开始重新连接数据库...", TraceLevel_Exception), 1u);
  EXPECT_EQ(CountLines(trace, u"尝试重新连接数据库...", TraceLevel_Exception), 1u);
  EXPECT_EQ(CountLines(trace, u"重新连接数据库成功！", TraceLevel_Warning), 1u);
}

// A request is replayed once after a loss. With halvik_die told to break the link twice, the first
// run and its replay both fail, and the second loss reaches the caller as an exception.
TEST_F(DataBaseObject, ASecondLossOfTheSameRequestRaisesKind1) {
  SteppingClock clock;
  dbtest::ResetDieCounter(Cluster());
  aide.ResetParameter();
  aide.AddParameter(u"@nTimes", INT(2));
  IDataBaseException* e = Raised([&] { aide.ExecuteProcess(u"halvik_die", false); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetExceptionType(), SQLException_Connect);
  EXPECT_NE(std::u16string(e->GetExceptionDescribe()).find(u"0x80004005"), std::u16string::npos);
  EXPECT_EQ(clock.sleeps, 0);
  // The rule starts afresh: the next request finds the link down, reconnects after the
  // first short wait (the last attempt was just made) and runs.
  aide.ResetParameter();
  aide.AddParameter(u"@nTimes", INT(2));
  LONG result = 0;
  EXPECT_EQ(Raised([&] { result = aide.ExecuteProcess(u"halvik_die", false); }), nullptr);
  EXPECT_EQ(result, 5);
  // The clock started at zero and did not move during the first request, so its reading is the one
  // short wait of the second.
  EXPECT_EQ(clock.TickMs(), CDataBase::kFirstRetryWait);
}

// While the server is down the request waits: attempts at once, then 0.25 s apart, each
// wait twice the one before up to the rule's longest; once the server is back the
// request runs within that longest wait.
TEST_F(DataBaseObject, WhileTheServerIsDownTheRequestWaitsAndRunsOnceItIsBack) {
  struct Case {
    DWORD longestSeconds;
    std::uint64_t backAtMs;    // on the clock, from the loss
    std::uint64_t servedAtMs;  // the attempt that finds it back
    std::size_t attempts;
  } cases[] = {
      // 0, 0.25, 0.75, 1.75, 2.75, 3.75, 4.75, 5.75
      {1, 5000, 5750, 8},
      // 0, 0.25, 0.75, 1.75, 3.75, 7.75
      {30, 5000, 7750, 6},
      // ..., 15.75, 31.75, 61.75, 91.75, 121.75: never more than 30 s apart
      {30, 100000, 121750, 11},
  };
  // The first case traced: waits of 0.25, 0.5 and then 1 s each put the clock at 4750 after the
  // seventh attempt's wait began its turn, still short of 5000. The next sleep ends at 5750, the
  // server starts within it, and the eighth attempt succeeds.
  for (const Case& c : cases) {
    SteppingClock clock;
    database.SetReconnectRule(1, c.longestSeconds);
    Echo(1);
    trace.Clear();
    Cluster().StopServer();
    bool back = false;
    // Echo blocks this thread until the request is served, so the server has to be started from
    // inside one of its sleeps. The flag keeps later sleeps from starting it again.
    clock.onSleep = [&](int) {
      if (!back && clock.TickMs() >= c.backAtMs) {
        Cluster().StartServer();
        back = true;
      }
    };
    Echo(4);
    EXPECT_TRUE(back) << c.longestSeconds << " " << c.backAtMs;
    EXPECT_EQ(database.GetRecordCount(), 4u);
    EXPECT_EQ(clock.TickMs(), c.servedAtMs) << c.longestSeconds << " " << c.backAtMs;
    // For the last case this is 121750 - 100000 = 21750 ms, within the longest wait of 30000.
    EXPECT_LE(clock.TickMs() - c.backAtMs, c.longestSeconds * 1000u);
    EXPECT_EQ(CountLines(trace, u"尝试重新连接数据库...", TraceLevel_Exception), c.attempts);
  }
}

// At a stop the database engine gives up waiting: a request that waits for a server that
// is gone fails with kind 1 instead of holding the stop.
TEST(DataBaseEngineStop, ARequestWaitingForAServerThatIsGoneGivesUpWhenTheEngineStops) {
  RecordingTraceService trace;
  class Sink : public TestDataBaseSink {
   public:
    bool OnDataBaseEngineStart(IUnknownEx*) override {
      Connect(database, Cluster().Settings());
      return true;
    }
    bool OnDataBaseEngineRequest(WORD, DWORD, VOID*, WORD) override {
      // The failure is caught on the worker and kept as a number for the test thread to compare.
      try {
        database.ExecuteSentence(u"SELECT 1", false);
        outcome = SQLException_None;
      } catch (IDataBaseException* e) {
        outcome = e->GetExceptionType();
      }
      return true;
    }
    CDataBase database;
    // Atomic because the worker writes it and the test thread reads it; -1 means that no request
    // has finished.
    std::atomic<int> outcome{-1};
  } sink;
  CDataBaseEngine engine;
  engine.SetConcludeTimeLimit(500);
  ASSERT_TRUE(engine.SetDataBaseEngineSink(&sink));
  ASSERT_TRUE(engine.StartService());
  // The stop comes after the service has started and before the request is posted, so the request
  // meets a dead link.
  Cluster().StopServer();
  ASSERT_TRUE(engine.PostDataBaseRequest(1, 0, nullptr, 0));
  // No stepping clock is installed here: the test measures how long the stop really takes.
  auto started = std::chrono::steady_clock::now();
  engine.ConcludeService();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(sink.outcome.load(), SQLException_Connect);
  Cluster().StartServer();
}

// A write whose link breaks around its COMMIT runs again only when the server says it
// did not commit: either way it is in the database once, and the caller gets its answer.
TEST_F(DataBaseObject, AWriteWhoseLinkBreaksAroundItsCommitIsAppliedOnce) {
  // The two cuts look alike to the client, since in both the answer to COMMIT never arrives. Cut
  // after the answer, the row is stored and a replay would store it twice; cut before, the
  // transaction rolls back and without a replay the row would be lost.
  struct Case {
    LinkCutter::Cut cut;
    const char16_t* note;
    bool replayed;
  } cases[] = {
      {LinkCutter::Cut::AfterCommitAnswered, u"cut after the commit", false},
      {LinkCutter::Cut::BeforeCommit, u"cut before the commit", true},
  };
  LinkCutter cutter(Cluster().Port());
  db::ConnectionSettings s = Cluster().Settings();
  // Only this connection goes through the relay. The row checks below ask the cluster directly, so
  // a cut cannot touch them.
  s.port = cutter.Port();
  CDataBase relayed;
  Connect(relayed, s);
  CDataBaseAide writer(&relayed);
  for (const Case& c : cases) {
    trace.Clear();
    // Armed once the session is up. Arming also sets the cut count to zero, and a cut disarms the
    // relay, so the replay's own COMMIT passes and the count stays at 1 in each case.
    cutter.Arm(c.cut);
    writer.ResetParameter();
    writer.AddParameter(u"@strText", c.note);
    LONG id = 0;
    EXPECT_EQ(Raised([&] { id = writer.ExecuteProcess(u"halvik_note", false); }), nullptr);
    EXPECT_EQ(cutter.Cuts(), 1);
    std::string text = win32::Utf16ToUtf8(c.note);
    EXPECT_EQ(Cluster().AdminValue("SELECT count(*) FROM halvik_notes WHERE note = '" + text + "'"), "1") << text;
    // The caller must hold the id of the row that is really stored: the first run's id when it had
    // committed, the replay's id when it had rolled back.
    EXPECT_EQ(Cluster().AdminValue("SELECT id FROM halvik_notes WHERE note = '" + text + "'"), std::to_string(id))
        << text;
    EXPECT_EQ(CountLines(trace, u"数据库连接断开前 halvik_note 已提交，不再重复执行", TraceLevel_Warning),
              c.replayed ? 0u : 1u)
        << text;
    EXPECT_EQ(CountLines(trace, u"重新连接数据库成功！", TraceLevel_Warning), 1u) << text;
  }
}

TEST(DataBaseEngineEndToEnd, ARequestRunsAProcedureAndItsResultArrivesAsDispatchEvent3) {
  RecordingTraceService trace;
  CAttemperEngine attemper;
  RecordingAttemperSink host;
  ASSERT_TRUE(attemper.SetAttemperEngineSink(&host));
  ASSERT_TRUE(attemper.StartService());

  // The host's database sink: one database object, used on the engine's worker.
  class Sink : public TestDataBaseSink {
   public:
    // Creates and connects the database object when the engine starts; returning false reports
    // that no object could be made. The conclude handler releases it and tolerates null for that
    // case.
    bool OnDataBaseEngineStart(IUnknownEx*) override {
      database = static_cast<IDataBase*>(CreateDataBase(IID_IDataBase, VER_KERNEL));
      if (database == nullptr) return false;
      Connect(*database, Cluster().Settings());
      aide.SetDataBase(database);
      return true;
    }
    bool OnDataBaseEngineConclude(IUnknownEx*) override {
      if (database) database->Release();
      database = nullptr;
      return true;
    }
    bool OnDataBaseEngineRequest(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) override {
      requestThread = GetCurrentThreadId();
      INT n = 0;
      // A payload of any other size leaves n at zero instead of reading past its end.
      if (wDataSize == sizeof n) std::memcpy(&n, pData, sizeof n);
      aide.ResetParameter();
      aide.AddParameter(u"@nValue", n);
      aide.AddParameter(u"@strName", u"row");
      WCHAR out[128];
      aide.AddParameterOutput(u"@strErrorDescribe", out, 256);
      // Values in a braced list are evaluated from left to right, so the procedure has run before
      // its records are counted.
      INT answer[2] = {aide.ExecuteProcess(u"halvik_echo", true), INT(database->GetRecordCount())};
      return event->OnEventDataBaseResult(wRequestID, dwContextID, answer, sizeof answer);
    }
    IDataBaseEngineEvent* event = nullptr;
    IDataBase* database = nullptr;
    CDataBaseAide aide;
    DWORD requestThread = 0;
  } sink;
  // Set before the database engine starts, because the request handler uses it without a null
  // check.
  sink.event = QueryInterfaceOf<IDataBaseEngineEvent>(static_cast<IAttemperEngine*>(&attemper));
  ASSERT_NE(sink.event, nullptr);

  auto* engine = static_cast<IDataBaseEngine*>(CreateDataBaseEngine(IID_IDataBaseEngine, VER_KERNEL));
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(engine->SetDataBaseEngineSink(&sink));
  ASSERT_TRUE(engine->StartService());
  // The request id and the context value both carry n, so each result can be matched to its
  // request: 2 gives id 102 and context 0xC0DE0002, 5 gives 105 and 0xC0DE0005.
  for (INT n : {2, 5}) ASSERT_TRUE(engine->PostDataBaseRequest(WORD(100 + n), 0xC0DE0000u + n, &n, sizeof n));
  ASSERT_TRUE(host.WaitForCalls(3));  // start + two results
  auto results = host.Calls("DataBase");
  ASSERT_EQ(results.size(), 2u);
  // Results must arrive in the order of posting: first 4 with 2 rows, then 10 with 5 rows.
  for (std::size_t i = 0; i < 2; ++i) {
    INT n = i == 0 ? 2 : 5;
    EXPECT_EQ(results[i].id, DWORD(100 + n));
    EXPECT_EQ(results[i].value, 0xC0DE0000u + n);
    INT answer[2];
    ASSERT_EQ(results[i].data.size(), sizeof answer);
    std::memcpy(answer, results[i].data.data(), sizeof answer);
    EXPECT_EQ(answer[0], 2 * n);
    EXPECT_EQ(answer[1], n);
    EXPECT_NE(results[i].threadId, sink.requestThread);  // the dispatch thread, not the database worker
  }
  EXPECT_EQ(sink.requestThread, static_cast<CDataBaseEngine*>(engine)->GetThreadID());
  EXPECT_NE(sink.requestThread, GetCurrentThreadId());
  // The database engine stops first, while the attemper engine that receives its results is still
  // running. It came from a factory and is released, whereas the attemper engine is a local
  // variable.
  engine->ConcludeService();
  engine->Release();
  attemper.ConcludeService();
}
