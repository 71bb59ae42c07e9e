/*
 * Runs stored procedures and plain statements over one database connection, and hands back output
 * parameters, the return value and the fields of the current record. Driver errors that the
 * wrappers here catch end in OnADOException, which stores them in the object and throws a pointer
 * to that stored error. When a procedure or statement fails, ReconnectAfter decides between
 * reporting the error and opening the link again. The counter and wait it uses are shared by the
 * calls of one request and reset once a procedure has finished. Connection settings must be set
 * before opening, and the field readers need a current record.
 */
#include "CDataBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "CDataBaseEngine.h"
#include "CTraceService.h"
#include "ComponentFactory.h"
#include "clock.h"
#include "text.h"

namespace {

// The arguments go in as password, user, database, address and port. SetSettings keeps that order
// and puts the mask in the password's place.
const WCHAR kConnectionFormat[] =
    u"Provider=SQLOLEDB.1;Password=%s;Persist Security Info=True;User ID=%s;Initial Catalog=%s;Data Source=%s,%ld;";
// The connection text is for display: the password never shows in it.
const WCHAR kPasswordMask[] = u"******";

// A null pointer becomes an empty text here, because building a std::u16string from null is
// undefined.
const WCHAR* Text(const WCHAR* text) { return text ? text : u""; }

// A double truncated towards zero, kept inside the 64-bit range.
LONGLONG Truncate(double value) {
  // NaN compares false with both bounds below, so it has to be caught first; casting it to an
  // integer is undefined.
  if (std::isnan(value)) return 0;
  // The bound is 2^63, since INT64_MAX itself has no exact double. The test must include equality
  // because 2^63 no longer fits.
  if (value >= 9.2233720368547758e18) return INT64_MAX;
  if (value <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<LONGLONG>(std::trunc(value));
}

double BitsAsDouble(ULONGLONG bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

bool IsFractional(const db::Variant& v) {
  return v.Type() == db::VarType::R4 || v.Type() == db::VarType::R8 || v.Type() == db::VarType::Decimal;
}

// The bits the narrow readers take their first bytes from: integers by their value (sign
// extended), bools as the platform's value area holds them (0xFFFF for true), fractional
// values and dates by their whole-number value.
ULONGLONG ReaderBits(const db::Variant& v) {
  // An integer of -5 becomes 0xFFFFFFFFFFFFFFFB. A WORD reader then keeps 0xFFFB, which is 65531,
  // while narrowing to DWORD and then LONG gives -5 again.
  if (v.IsInteger()) return static_cast<ULONGLONG>(v.Integer());
  if (IsFractional(v)) return static_cast<ULONGLONG>(Truncate(v.Number()));
  if (v.Type() == db::VarType::Date) return static_cast<ULONGLONG>(Truncate(db::DateNumber(v.Date())));
  return v.ValueBits();
}

// Reads a text the way "%4d%*c%2d%*c%2d%*c%2d%*c%2d%*c%2d" does: six numbers with one
// character of any kind between them. Returns how many numbers were read.
int ScanDateText(const std::u16string& text, int (&parts)[6]) {
  // "2024-01-15 10:20:30" yields all six numbers. "20240115" yields 2024, loses the next 0 as the
  // separator, reads 11, loses the 5 and stops with two. Parts not reached keep the caller's
  // values.
  std::size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (pos >= text.size()) return i;
      ++pos;
    }
    while (pos < text.size() && (text[pos] == u' ' || (text[pos] >= u'\t' && text[pos] <= u'\r'))) ++pos;
    std::size_t start = pos, width = i == 0 ? 4 : 2;
    bool negative = false;
    // The sign uses up one character of the field's width, as it does in scanf, because start was
    // taken before it.
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
    int value = 0, digits = 0;
    while (pos < text.size() && pos - start < width && text[pos] >= u'0' && text[pos] <= u'9') {
      value = value * 10 + (text[pos++] - u'0');
      ++digits;
    }
    if (digits == 0) return i;
    parts[i] = negative ? -value : value;
  }
  return 6;
}

}  // namespace

CDataBase::CDataBase() = default;

CDataBase::~CDataBase() { CloseConnection(); }

// There is no reference count: the first call destroys the object, so no pointer to it may be used
// afterwards.
void CDataBase::Release() {
  if (IsValid()) delete this;
}

void* CDataBase::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IDataBase, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IDataBase, guid, dwQueryVer);
  return nullptr;
}

// The limit counts reconnects that succeeded, not attempts. A limit of 0 makes a lost link fail at
// once without any attempt, unless the caller forces the connect.
void CDataBase::SetReconnectRule(DWORD dwLimit, DWORD dwIntervalSeconds) {
  m_dwResumeConnectCount = dwLimit;
  m_dwResumeConnectTime = dwIntervalSeconds;
}

// The thrown pointer refers to a member. It must not be deleted, is valid only while this object
// lives, and shows the newest error once another one is raised. The driver's text passes through
// the connection's Scrub before it reaches the trace or the caller.
void CDataBase::OnADOException(enSQLException enErrorType, const db::Error& error) {
  std::u16string description = m_Connection.Scrub(error.Description());
  m_strErrorDescribe = FormatString(u"ADO 错误：0x%8x，%s", error.Code(), description.c_str());
  WCHAR szTrace[512];
  FormatText(szTrace, u"数据库执行出错 type=%d %s", INT(enErrorType), m_strErrorDescribe.c_str());
  CTraceService::TraceString(szTrace, TraceLevel_Exception);
  m_ADOError.SetErrorInfo(enErrorType, m_strErrorDescribe);
  throw static_cast<IDataBaseException*>(&m_ADOError);
}

void CDataBase::SetSettings(std::u16string strAddress, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                            const WCHAR* szPass) {
  // The display text has to be built before the address is moved into the settings below. Nothing
  // is opened here: the values count from the next OpenConnection.
  m_strConnect = FormatString(kConnectionFormat, kPasswordMask, Text(szName), Text(szData), strAddress.c_str(),
                              LONG(wPort));
  m_Settings.host = std::move(strAddress);
  m_Settings.port = wPort;
  m_Settings.database = Text(szData);
  m_Settings.user = Text(szName);
  m_Settings.password = Text(szPass);
}

bool CDataBase::SetConnectionInfo(const WCHAR* szIP, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                                  const WCHAR* szPass) {
  SetSettings(Text(szIP), wPort, szData, szName, szPass);
  return true;
}

bool CDataBase::SetConnectionInfo(DWORD dwDBAddr, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                                  const WCHAR* szPass) {
  // The highest byte is printed first, so 0x01020304 gives the parts 1, 2, 3 and 4 in that order.
  std::u16string address = FormatString(u"%d.%d.%d.%d", INT((dwDBAddr >> 24) & 0xFF), INT((dwDBAddr >> 16) & 0xFF),
                                        INT((dwDBAddr >> 8) & 0xFF), INT(dwDBAddr & 0xFF));
  SetSettings(std::move(address), wPort, szData, szName, szPass);
  return true;
}

// Only db::Error is converted. An IDataBaseException* already thrown inside the step passes
// through unchanged, so nested calls do not report the same failure twice.
template <typename Step>
auto CDataBase::RunStep(Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const db::Error& error) {
    OnADOException(SQLException_Syntax, error);
  }
}

void CDataBase::OpenConnection() {
  RunStep([this] {
    // Any open link and its record set are closed first, so calling this on an open object starts
    // a fresh connection.
    CloseConnection();
    try {
      m_Connection.Open(m_Settings);
    } catch (const db::Error&) {
      // The second try follows at once. If it fails too, its error leaves this handler and RunStep
      // turns it into the exception that TryConnectAgain catches.
      m_Connection.Open(m_Settings);
    }
  });
}

void CDataBase::CloseConnection() {
  // The record set goes before the connection it was read through.
  CloseRecordset();
  m_Connection.Close();
}

void CDataBase::ClearParameters() { m_Command.ClearParameters(); }

void CDataBase::GetParameter(const WCHAR* pszParamName, db::Variant& DBVarValue) {
  // Cleared first, so a failed lookup does not leave the caller with an old value.
  DBVarValue.Clear();
  db::Parameter* parameter = m_Command.Find(Text(pszParamName));
  // OnADOException does not return, which is why the pointer can be used below without another
  // check.
  if (parameter == nullptr)
    OnADOException(SQLException_Syntax,
                   db::Error(db::kErrorNotFound, u"no parameter named " + std::u16string(Text(pszParamName))));
  DBVarValue = parameter->value;
  // Fixed-length text outputs come padded with blanks. "AB   " becomes "AB", and a value of blanks
  // alone becomes empty. Other types stay as they are.
  if (DBVarValue.Type() == db::VarType::Text) {
    std::u16string text = DBVarValue.Text();
    while (!text.empty() && text.back() == u' ') text.pop_back();
    DBVarValue = db::Variant::FromText(std::move(text));
  }
}

void CDataBase::AddParameter(const WCHAR* pszName, db::DataType Type, db::Direction Direction, LONG lSize,
                             const db::Variant& DBVarData) {
  m_Command.Append(db::Parameter{Text(pszName), Type, Direction, lSize, DBVarData});
}

void CDataBase::NextRecordset() { m_Recordset.NextRecordset(); }

void CDataBase::CloseRecordset() {
  if (IsRecordsetOpened()) m_Recordset.Close();
}

void CDataBase::BindToRecordset(void*) {}

void CDataBase::MoveToNext() {
  RunStep([this] { m_Recordset.MoveNext(); });
}

void CDataBase::MoveToFirst() {
  RunStep([this] { m_Recordset.MoveFirst(); });
}

// A procedure that gave no rows leaves the record set closed, which reads as its end.
bool CDataBase::IsRecordsetEnd() { return m_Recordset.IsEOF(); }

DWORD CDataBase::GetRecordCount() { return m_Recordset.RecordCount(); }

// Takes the first parameter marked as return value, and gives 0 when there is none. The detour
// over DWORD keeps the low 32 bits, so -1 comes back as -1.
LONG CDataBase::GetReturnValue() {
  for (const db::Parameter& parameter : m_Command.Parameters())
    if (parameter.direction == db::Direction::ReturnValue) return LONG(DWORD(ReaderBits(parameter.value)));
  return 0;
}

void CDataBase::GetRecordsetValue(const WCHAR* pszItem, db::Variant& DBVarValue) {
  RunStep([&] { DBVarValue = m_Recordset.Value(Text(pszItem)); });
}

DWORD CDataBase::GetActualSize(const WCHAR* pszParamName) {
  return RunStep([&] { return m_Recordset.ActualSize(Text(pszParamName)); });
}

bool CDataBase::IsRecordsetOpened() { return m_Recordset.IsOpen(); }

// Looks at the state of the connection, not at the error being handled. It must therefore be asked
// before a reopen changes that state.
bool CDataBase::IsConnectError() {
  if (!m_Connection.IsOpen()) return true;
  for (const db::Error& error : m_Connection.Errors())
    if (error.Code() == db::kErrorConnection) return true;
  return false;
}

// Each pass of the loop is one full run of the procedure with the same parameters. It ends by
// success, by proof that the lost run had committed, or by an exception from the reconnect steps.
void CDataBase::ExecuteProcess(const WCHAR* pszSPName, bool bRecordset) {
  for (;;) {
    // The error is copied out so that it outlives its handler; reconnecting and asking about the
    // commit both happen after the handler has ended.
    std::optional<db::Error> failure;
    try {
      // The record set object is reused, so the rows of an earlier call or pass must be closed
      // before the next run.
      CloseRecordset();
      m_Command.SetProcedure(Text(pszSPName));
      if (bRecordset) {
        try {
          m_Command.Execute(m_Connection, true, m_Recordset);
        } catch (const db::Error& error) {
          // A lost link is the reconnect rule's: a second try on it could only fail.
          if (error.IsConnectionLost()) throw;
          m_Command.Execute(m_Connection, true, m_Recordset);
        }
      } else {
        m_Command.Execute(m_Connection, false, m_Recordset);
      }
      // Resetting only here makes the limit span all passes of one request. With a limit of 1, a
      // second lost link during the rerun gives up.
      OnRequestDone();
      return;
    } catch (const db::Error& error) {
      failure = error;
    }
    // Returns only with an open connection, which the commit question below needs. Errors that are
    // not connection errors are thrown from here.
    ReconnectAfter(*failure);
    // Run again only what certainly did not take effect.
    if (m_Command.HasUnconfirmedCommit() && CommittedBeforeTheLoss(*failure)) {
      OnRequestDone();
      return;
    }
  }
}

void CDataBase::OnRequestDone() {
  // A zero wait lets the first attempt after the next loss start at once.
  m_dwConnectCount = 0;
  m_dwRetryWait = 0;
}

// Asks the server over the reopened connection how the interrupted call ended. Should the link
// drop during the question, it reconnects and asks again, under the same counter as the call
// itself.
bool CDataBase::CommittedBeforeTheLoss(const db::Error& failure) {
  for (;;) {
    db::CommitOutcome outcome;
    try {
      outcome = m_Command.ConfirmCommit(m_Connection, m_Recordset);
    } catch (const db::Error& error) {
      ReconnectAfter(error);
      // outcome has no value on this path, so the switch must not be reached.
      continue;
    }
    switch (outcome) {
      case db::CommitOutcome::Committed:
        CTraceService::TraceString(
            FormatString(u"数据库连接断开前 %s 已提交，不再重复执行", m_Command.Procedure().c_str()).c_str(),
            TraceLevel_Warning);
        return true;
      case db::CommitOutcome::RolledBack:
        return false;
      case db::CommitOutcome::Unknown:
        // Leaves the switch, not the loop, and so falls to the throw below.
        break;
    }
    // Whether it took effect cannot be told: it must not run a second time.
    m_dwConnectCount = 0;
    OnADOException(SQLException_Connect,
                   db::Error(failure.Code(), u"the outcome of " + m_Command.Procedure() + u" cannot be confirmed: " +
                                                 failure.Description()));
  }
}

// Runs the text at most twice, the second time only after a successful reconnect. A failure of
// that second run is thrown without another reconnect. No rows are kept, and the flag has no
// effect.
void CDataBase::ExecuteSentence(const WCHAR* pszCommand, bool) {
  std::optional<db::Error> failure;
  try {
    m_Connection.ExecuteStatement(Text(pszCommand));
    return;
  } catch (const db::Error& error) {
    failure = error;
  }
  ReconnectAfter(*failure);
  RunStep([&] { m_Connection.ExecuteStatement(Text(pszCommand)); });
}

void CDataBase::ReconnectAfter(const db::Error& failure) {
  // Retrying is for broken links alone; a bad name or a failed constraint would only fail again.
  if (!IsConnectError()) OnADOException(SQLException_Syntax, failure);
  // Failed attempts do not add to the counter, so an unreachable server is tried until it answers
  // or the engine gives up.
  while (!TryConnectAgain(false, &failure)) {
  }
}

void CDataBase::GiveUpReconnect(const db::Error* pComError) {
  // Without a driver error there is nothing to wrap, so a plain text pointer is thrown. A caller
  // that passes null has to catch that type too.
  if (pComError == nullptr) throw u"数据库连接异常";
  m_dwConnectCount = 0;
  OnADOException(SQLException_Connect, *pComError);
}

void CDataBase::WaitBeforeAttempt(const db::Error* pComError) {
  for (;;) {
    // Tested before the time, so a stopping engine is noticed even when no wait is due.
    if (CDataBaseEngine::IsGivingUpOnThisThread()) GiveUpReconnect(pComError);
    ULONGLONG waited = GetTickCount64() - m_ullConnectErrorTick;
    if (waited >= m_dwRetryWait) return;
    // Short slices let a stop be seen within about a quarter second. With 1000 ms to wait and 300
    // gone, it sleeps 250, 250 and 200.
    Sleep(DWORD(std::min<ULONGLONG>(m_dwRetryWait - waited, kFirstRetryWait)));
  }
}

// bFocusConnect skips both the limit and the wait. The result is true once the link is open and
// false if it is still down; other outcomes are thrown.
bool CDataBase::TryConnectAgain(bool bFocusConnect, const db::Error* pComError) {
  CTraceService::TraceString(u"开始重新连接数据库...", TraceLevel_Exception);
  // Giving up is not itself a connection failure to retry: it reaches the caller.
  if (!bFocusConnect && m_dwConnectCount >= m_dwResumeConnectCount) GiveUpReconnect(pComError);
  if (!bFocusConnect) WaitBeforeAttempt(pComError);
  try {
    // The time is taken before opening, so an attempt that takes long to fail already counts
    // towards the next wait.
    m_ullConnectErrorTick = GetTickCount64();
    // A database that is back soon is found soon; one that stays away is not pressed.
    DWORD longest = std::max(m_dwResumeConnectTime * 1000, kFirstRetryWait);
    // With the default 30 seconds the waits run 250, 500, 1000, 2000, 4000, 8000, 16000 and then
    // 30000 ms. An interval of 0 keeps them all at 250, because the maximum never falls below the
    // first wait.
    m_dwRetryWait = std::min(longest, m_dwRetryWait == 0 ? kFirstRetryWait : m_dwRetryWait * 2);
    CTraceService::TraceString(u"尝试重新连接数据库...", TraceLevel_Exception);
    OpenConnection();
    // Reached only when opening did not throw, so the counter holds successful reconnects.
    m_dwConnectCount++;
    CTraceService::TraceString(u"重新连接数据库成功！", TraceLevel_Warning);
    return true;
  } catch (IDataBaseException*) {
    if (IsConnectError()) return false;
    if (pComError != nullptr) OnADOException(SQLException_Connect, *pComError);
    throw;
  }
}

// A false result means the field's type does not fit, and bValue then keeps its old content.
// Errors in fetching the field come as exceptions instead.
bool CDataBase::GetFieldValue(const WCHAR* lpFieldName, bool& bValue) {
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  switch (v.Type()) {
    case db::VarType::Empty:
    case db::VarType::Null:
      bValue = false;
      return true;
    case db::VarType::Bool:
      bValue = v.Bool();
      return true;
    default:
      return false;
  }
}

bool CDataBase::GetFieldValue(const WCHAR* lpFieldName, db::DateTime& Time) {
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  switch (v.Type()) {
    case db::VarType::Empty:
    case db::VarType::Null:
      Time.SetStatus(db::DateTime::Status::Null);
      return true;
    case db::VarType::Date:
      Time = v.Date();
      return true;
    case db::VarType::Text: {
      int parts[6] = {0, 0, 0, 0, 0, 0};
      ScanDateText(v.Text(), parts);
      // Parts the text did not supply stay 0, so "2024-03-05" is passed on as 2024, 3, 5, 0, 0, 0.
      Time = db::DateTime::FromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
      return true;
    }
    default:
      return false;
  }
}

// A null field returns true but leaves the buffer alone, so callers must fill it beforehand if
// they want an empty text.
bool CDataBase::GetFieldValue(const WCHAR* lpFieldName, WCHAR szBuffer[], UINT uSize) {
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  switch (v.Type()) {
    case db::VarType::Empty:
    case db::VarType::Null:
      return true;
    case db::VarType::Text:
      if (szBuffer != nullptr && uSize > 0) {
        // One place is kept for the terminator: a size of 4 turns "ABCDE" into "ABC". The size
        // test above keeps uSize - 1 from wrapping round.
        std::size_t count = std::min<std::size_t>(v.Text().size(), uSize - 1);
        v.Text().copy(szBuffer, count);
        szBuffer[count] = 0;
      }
      return true;
    default:
      return false;
  }
}

bool CDataBase::GetFieldValue(const WCHAR* lpFieldName, LONGLONG& lValue) {
  lValue = 0;
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  if (v.IsEmptyOrNull()) return true;
  if (v.IsInteger()) {
    lValue = v.Integer();  // the whole 64-bit integer, never its bits as a double
  } else if (IsFractional(v)) {
    lValue = Truncate(v.Number());
  } else {
    lValue = Truncate(BitsAsDouble(v.ValueBits()));
  }
  return true;
}

// Integers beyond 2^53 may be rounded, as a double has no more exact digits: 9007199254740993
// reads as 9007199254740992.
bool CDataBase::GetFieldValue(const WCHAR* lpFieldName, DOUBLE& dbValue) {
  dbValue = 0;
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  if (v.IsEmptyOrNull()) return true;
  if (v.IsInteger()) {
    dbValue = static_cast<double>(v.Integer());
  } else if (v.Type() == db::VarType::Decimal) {
    dbValue = v.Dec().ToDouble();  // the whole magnitude, not its low 32 bits
  } else if (IsFractional(v)) {
    dbValue = v.Real();
  } else {
    dbValue = BitsAsDouble(v.ValueBits());
  }
  return true;
}

bool CDataBase::GetFieldValue_UINT(const WCHAR* lpFieldName, UINT& ulValue) {
  DWORD value = 0;
  GetFieldValue_DWORD(lpFieldName, value);
  ulValue = value;
  return true;
}

// Keeps the low 32 bits: 4294967297 reads as 1 and -1 as 4294967295. Null gives 0, and fractions
// are cut, so 2.9 gives 2.
bool CDataBase::GetFieldValue_DWORD(const WCHAR* lpFieldName, DWORD& ulValue) {
  ulValue = 0;
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  if (!v.IsEmptyOrNull()) ulValue = DWORD(ReaderBits(v));
  return true;
}

bool CDataBase::GetFieldValue_LONG(const WCHAR* lpFieldName, LONG& lValue) {
  DWORD value = 0;
  GetFieldValue_DWORD(lpFieldName, value);
  lValue = LONG(value);
  return true;
}

bool CDataBase::GetFieldValue_INT(const WCHAR* lpFieldName, INT& nValue) {
  nValue = 0;
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  switch (v.Type()) {
    case db::VarType::Empty:
    case db::VarType::Null:
      break;
    case db::VarType::I1:
    case db::VarType::UI1:
    case db::VarType::I2:
    case db::VarType::Bool:
      // These types pass through a signed 16-bit value. A true bool, held as 0xFFFF, reads as -1
      // here, whereas GetFieldValue_DWORD gives 65535.
      nValue = SHORT(WORD(ReaderBits(v)));
      break;
    default:
      nValue = INT(DWORD(ReaderBits(v)));
      break;
  }
  return true;
}

bool CDataBase::GetFieldValue(const WCHAR* lpFieldName, WORD& wValue) {
  wValue = 0;
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  // Larger numbers lose their upper bits: 70000 reads as 4464.
  if (!v.IsEmptyOrNull()) wValue = WORD(ReaderBits(v));
  return true;
}

bool CDataBase::GetFieldValue(const WCHAR* lpFieldName, BYTE& cbValue) {
  cbValue = 0;
  db::Variant v;
  GetRecordsetValue(lpFieldName, v);
  if (v.Type() == db::VarType::Bool)
    cbValue = v.Bool() ? 2 : 0;
  else if (!v.IsEmptyOrNull())
    cbValue = BYTE(ReaderBits(v));
  return true;
}

// C linkage keeps the exported name unmangled, so it can be looked up by its plain text.
extern "C" VANTOR_API void* CreateDataBase(const GUID& guid, DWORD dwInterfaceVer) {
  return CreateComponent<CDataBase>(guid, dwInterfaceVer, true);
}
