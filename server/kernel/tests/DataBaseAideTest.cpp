/*
 * Checks the database object and its aide at their boundary, without asking for a connection. Two
 * subclasses of CDataBase make that boundary visible: one records the parameters the aide builds
 * on the way in, the other serves a field chosen by the test on the way out. The parameter test
 * resets, adds and then compares the record by index with a table; a reader test sets the field
 * first, then reads it through the aide or the object. The tables pin the conversions: widening,
 * truncation, limits and null.
 */
#include <gtest/gtest.h>

#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "RecordingTraceService.h"
#include "text.h"

#include <cstring>

namespace {

// A database object that keeps the parameters it is given, for looking at them.
class ParameterRecordingDataBase : public CDataBase {
 public:
  void AddParameter(const WCHAR* pszName, db::DataType Type, db::Direction Direction, LONG lSize,
                    const db::Variant& DBVarData) override {
    added.push_back(db::Parameter{pszName, Type, Direction, lSize, DBVarData});
    CDataBase::AddParameter(pszName, Type, Direction, lSize, DBVarData);
  }
  // The record has to be emptied along with the base, or the entries from before a reset would
  // still be counted.
  void ClearParameters() override {
    added.clear();
    CDataBase::ClearParameters();
  }
  std::vector<db::Parameter> added;
};

}  // namespace

TEST(DataBaseConnectionText, FollowsTheSettingsAndHidesThePassword) {
  struct Case {
    bool numeric;
    // Highest byte first: 0xC0A80001 begins with 0xC0 = 192 and 0xA8 = 168. Used when numeric is
    // set; otherwise text names the host.
    DWORD address;
    const char16_t* text;
    WORD port;
    const char16_t* expected;
  } cases[] = {
      {true, 0x7F000001, nullptr, 1433,
       u"Provider=SQLOLEDB.1;Password=******;Persist Security Info=True;User ID=sa;Initial Catalog=QPPlatformDB;"
       u"Data Source=127.0.0.1,1433;"},
      {true, 0xC0A80001, nullptr, 5432,
       u"Provider=SQLOLEDB.1;Password=******;Persist Security Info=True;User ID=sa;Initial Catalog=QPPlatformDB;"
       u"Data Source=192.168.0.1,5432;"},
      {false, 0, u"db.example", 1433,
       u"Provider=SQLOLEDB.1;Password=******;Persist Security Info=True;User ID=sa;Initial Catalog=QPPlatformDB;"
       u"Data Source=db.example,1433;"},
  };
  for (const Case& c : cases) {
    CDataBase database;
    bool ok = c.numeric ? database.SetConnectionInfo(c.address, c.port, u"QPPlatformDB", u"sa", u"Top$ecret")
                        : database.SetConnectionInfo(c.text, c.port, u"QPPlatformDB", u"sa", u"Top$ecret");
    EXPECT_TRUE(ok);
    // The mask is six stars although the password has nine characters, so the text does not give
    // its length away either.
    EXPECT_EQ(database.GetConnectionText(), c.expected);
  }
}

TEST(DataBaseObject, FactoryFacesAndReturnValueWithoutParameter) {
  auto* database = static_cast<IDataBase*>(CreateDataBase(IID_IDataBase, VER_KERNEL));
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->QueryInterface(IID_IDataBase, 0x07010100), nullptr);
  EXPECT_EQ(database->GetReturnValue(), 0);
  database->AddParameter(u"@wServerID", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(3));
  EXPECT_EQ(database->GetReturnValue(), 0);
  EXPECT_TRUE(database->IsRecordsetEnd());
  EXPECT_EQ(database->GetRecordCount(), 0u);
  database->Release();
  EXPECT_EQ(CreateDataBase(IID_IDataBaseException, VER_KERNEL), nullptr);

  CADOError error;
  EXPECT_EQ(error.QueryInterface(IID_IDataBaseException, VER_KERNEL), static_cast<IDataBaseException*>(&error));
  EXPECT_EQ(error.GetExceptionType(), SQLException_None);
  EXPECT_EQ(error.GetExceptionResult(), 0);
}

TEST(DataBaseAide, ParameterFormsAndSizes) {
  ParameterRecordingDataBase database;
  CDataBaseAide aide(&database);
  aide.ResetParameter();
  // Integer types up to 32 bits travel as a four-byte Integer. BYTE and WORD widen without sign,
  // 65535 staying 65535, while UINT 0xFFFFFFFF keeps its bits and arrives as -1.
  aide.AddParameter(u"@cbLevel", BYTE(200));
  aide.AddParameter(u"@wServerID", WORD(65535));
  aide.AddParameter(u"@lCellScore", INT(-5));
  aide.AddParameter(u"@dwRule", UINT(0xFFFFFFFF));
  // Floating values become integers too, cut towards zero: 2.75 gives 2 and -2.75 gives -2, where
  // rounding down would give -3. The 1e12 is held at the largest signed 32-bit value, 2147483647.
  aide.AddParameter(u"@fUp", 2.75f);
  aide.AddParameter(u"@fDown", -2.75f);
  aide.AddParameter(u"@dBig", 1e12);
  aide.AddParameter(u"@lScore", LONGLONG(-9007199254740993LL));
  // The size is the text length plus one: 0 + 1 for empty text, and 3 * 2 + 1 = 7 for the three
  // characters below, which count two each.
  aide.AddParameter(u"@strEmpty", u"");
  aide.AddParameter(u"@strName", u"中文字");
  // The 6 is the day of the week in SYSTEMTIME and is absent from the expected date; the day is
  // the 19.
  SYSTEMTIME st{2026, 12, 6, 19, 1, 2, 3, 4};
  aide.AddParameter(u"@tTime", st);
  WCHAR out[128];
  aide.AddParameterOutput(u"@strErrorDescribe", out, 256);

  struct Expect {
    const char16_t* name;
    db::DataType type;
    db::Direction direction;
    LONG size;
    db::Variant value;
  } expected[] = {
      {u"RETURN_VALUE", db::DataType::Integer, db::Direction::ReturnValue, 4, db::Variant::FromI4(0)},
      {u"@cbLevel", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(200)},
      {u"@wServerID", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(65535)},
      {u"@lCellScore", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(-5)},
      {u"@dwRule", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(-1)},
      {u"@fUp", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(2)},
      {u"@fDown", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(-2)},
      {u"@dBig", db::DataType::Integer, db::Direction::Input, 4, db::Variant::FromI4(2147483647)},
      {u"@lScore", db::DataType::BigInt, db::Direction::Input, 8, db::Variant::FromI8(-9007199254740993LL)},
      {u"@strEmpty", db::DataType::VarChar, db::Direction::Input, 1, db::Variant::FromText(u"")},
      {u"@strName", db::DataType::VarChar, db::Direction::Input, 7, db::Variant::FromText(u"中文字")},
      {u"@tTime", db::DataType::DBTimeStamp, db::Direction::Input, 16,
       db::Variant::FromDate(db::DateTime::FromParts(2026, 12, 19, 1, 2, 3, 4))},
      {u"@strErrorDescribe", db::DataType::Char, db::Direction::Output, 256, db::Variant::FromText(u"")},
  };
  // ResetParameter puts RETURN_VALUE in first, so 12 additions make 13 entries. A wrong count
  // stops the test here, before the loop could index past the end.
  ASSERT_EQ(database.added.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const db::Parameter& p = database.added[i];
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_EQ(p.type, expected[i].type) << i;
    EXPECT_EQ(p.direction, expected[i].direction) << i;
    EXPECT_EQ(p.size, expected[i].size) << i;
    EXPECT_EQ(p.value, expected[i].value) << i;
  }
  aide.ResetParameter();
  EXPECT_EQ(database.added.size(), 1u);
}

TEST(DataBaseAide, WithoutADatabaseEverythingIsNeutral) {
  CDataBaseAide aide;
  EXPECT_EQ(aide.ExecuteProcess(u"anything", true), -1);
  EXPECT_EQ(aide.GetReturnValue(), -1);
  EXPECT_EQ(aide.GetValue_DWORD(u"x"), 0u);
  EXPECT_EQ(aide.GetDataBase(IID_IDataBase, VER_KERNEL), nullptr);
  EXPECT_FALSE(aide.SetDataBase(nullptr));
  // Filled with recognisable values, since the reader must leave the caller's output alone when
  // there is no database.
  SYSTEMTIME st{1, 2, 3, 4, 5, 6, 7, 8};
  aide.GetValue_SystemTime(u"x", st);
  EXPECT_EQ(st.wYear, 1);
  aide.ResetParameter();  // nothing to do, nothing breaks

  CADOError notADatabase;
  EXPECT_FALSE(aide.SetDataBase(&notADatabase));
  CDataBase database;
  CDataBaseAide bound(&database);
  EXPECT_EQ(bound.GetDataBase(IID_IDataBase, VER_KERNEL), static_cast<IDataBase*>(&database));
  CDataBaseAide copy = bound;
  EXPECT_EQ(copy.GetDataBase(IID_IDataBase, VER_KERNEL), static_cast<IDataBase*>(&database));
}

namespace {

// A database object whose current field is whatever the test puts there.
class FeedingDataBase : public CDataBase {
 public:
  // The field name is ignored, so the name the tests pass is arbitrary and the readers see
  // whatever field holds at that moment.
  void GetRecordsetValue(const WCHAR*, db::Variant& value) override { value = field; }
  db::Variant field;
};

db::Variant Dec(const char* text) {
  db::Decimal d;
  EXPECT_TRUE(db::Decimal::Parse(text, d));
  return db::Variant::FromDecimal(d);
}

// Reinterprets the bits instead of converting: 0xFFFF gives a tiny subnormal number, not 65535.
// memcpy is the defined way to do that.
double BitsAsDouble(ULONGLONG bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

TEST(DataBaseReaders, EveryNumericReaderOverEveryKind) {
  struct Case {
    const char* what;
    db::Variant value;
    LONGLONG ll;
    // Dates count in days from 30 December 1899, so noon on 1 January 1900 is 2.5, which the
    // integer columns cut to 2.
    double d;
    // The wide decimal shows the low bits being kept: 5000000000 - 4294967296 = 705032704, or
    // 0x2A05F200, whose low word is 0xF200 and low byte 0.
    DWORD dw;
    INT n;
    WORD w;
    BYTE cb;
  } cases[] = {
      {"null", db::Variant::MakeNull(), 0, 0, 0, 0, 0, 0},
      {"empty", db::Variant(), 0, 0, 0, 0, 0, 0},
      {"bit true", db::Variant::FromBool(true), 0, BitsAsDouble(0xFFFF), 0xFFFF, -1, 0xFFFF, 2},
      {"bit false", db::Variant::FromBool(false), 0, 0, 0, 0, 0, 0},
      {"tinyint", db::Variant::FromUI1(200), 200, 200, 200, 200, 200, 200},
      {"smallint -1", db::Variant::FromI2(-1), -1, -1, 0xFFFFFFFF, -1, 0xFFFF, 0xFF},
      {"int", db::Variant::FromI4(-70000), -70000, -70000, DWORD(-70000), -70000, WORD(-70000), BYTE(-70000)},
      // 2^53 + 1: a double cannot hold it, the 64-bit reader must
      {"bigint", db::Variant::FromI8(9007199254740993LL), 9007199254740993LL, 9007199254740992.0, 1, 1, 1, 1},
      {"double", db::Variant::FromR8(-2.75), -2, -2.75, 0xFFFFFFFE, -2, 0xFFFE, 0xFE},
      {"real", db::Variant::FromR4(7.5f), 7, 7.5, 7, 7, 7, 7},
      // above 2^32: the double reader takes the whole magnitude
      {"decimal wide", Dec("5000000000.5"), 5000000000LL, 5000000000.5, 705032704, 705032704, 0xF200, 0},
      {"decimal negative", Dec("-12.75"), -12, -12.75, 0xFFFFFFF4, -12, 0xFFF4, 0xF4},
      {"date", db::Variant::FromDate(db::DateTime::FromParts(1900, 1, 1, 12)), 2, 2.5, 2, 2, 2, 2},
      {"text", db::Variant::FromText(u"12"), 0, 0, 0, 0, 0, 0},
  };
  FeedingDataBase database;
  CDataBaseAide aide(&database);
  for (const Case& c : cases) {
    database.field = c.value;
    EXPECT_EQ(aide.GetValue_LONGLONG(u"f"), c.ll) << c.what;
    EXPECT_EQ(aide.GetValue_DOUBLE(u"f"), c.d) << c.what;
    EXPECT_EQ(aide.GetValue_DWORD(u"f"), c.dw) << c.what;
    EXPECT_EQ(aide.GetValue_UINT(u"f"), c.dw) << c.what;
    // LONG follows the DWORD column and not the INT one. They part on a true bit, where LONG gives
    // 65535 and INT gives -1.
    EXPECT_EQ(aide.GetValue_LONG(u"f"), LONG(c.dw)) << c.what;
    EXPECT_EQ(aide.GetValue_INT(u"f"), c.n) << c.what;
    EXPECT_EQ(aide.GetValue_WORD(u"f"), c.w) << c.what;
    EXPECT_EQ(aide.GetValue_BYTE(u"f"), c.cb) << c.what;
  }
}

TEST(DataBaseReaders, BoolDateAndTextReadersKeepTheirOutputForOtherKinds) {
  FeedingDataBase database;
  struct Case {
    const char16_t* text;
    bool valid;
    db::DateTime expected;
  } dates[] = {
      {u"2026-12-19 01:02:03", true, db::DateTime::FromParts(2026, 12, 19, 1, 2, 3)},
      {u"2026年12月19日01时02分03秒", true, db::DateTime::FromParts(2026, 12, 19, 1, 2, 3)},
      {u"20261219010203", false, {}},  // no separators: the numbers run together
      {u"2026-02-30 00:00:00", false, {}},
  };
  for (const Case& c : dates) {
    database.field = db::Variant::FromText(c.text);
    db::DateTime t;
    // True means that text is a kind the reader handles; whether it formed a date is told by
    // IsValid, which is false for 30 February.
    EXPECT_TRUE(database.GetFieldValue(u"f", t));
    EXPECT_EQ(t.IsValid(), c.valid) << win32::Utf16ToUtf8(c.text);
    if (c.valid) {
      EXPECT_EQ(t, c.expected);
    }
  }
  // An integer is not taken as a bool: the call fails and flag keeps its true. Null, further down,
  // succeeds and clears it.
  database.field = db::Variant::FromI4(1);
  bool flag = true;
  EXPECT_FALSE(database.GetFieldValue(u"f", flag));
  EXPECT_TRUE(flag);
  database.field = db::Variant::MakeNull();
  EXPECT_TRUE(database.GetFieldValue(u"f", flag));
  EXPECT_FALSE(flag);
  database.field = db::Variant::FromText(u"0123456789");
  WCHAR eight[8];
  CDataBaseAide aide(&database);
  // The size counts the terminator, so of ten characters seven are copied into eight slots.
  aide.GetValue_String(u"f", eight, 8);
  EXPECT_EQ(std::u16string(eight), u"0123456");
  db::Variant v;
  aide.GetValue_VarValue(u"f", v);
  EXPECT_EQ(v, database.field);
}
