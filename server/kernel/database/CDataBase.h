#pragma once

#include <string>

#include "CADOError.h"
#include "IDataBase.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/RecordSet.h"

// One connection to the platform database. A lost connection is opened again inside the
// failing call (the reconnect rule); every other failure is traced and thrown as
// IDataBaseException*. No lock: one thread at a time (a database engine's worker, or the
// thread of an operator's dialog).
class VANTOR_API CDataBase : public IDataBase {
 public:
  CDataBase();
  virtual ~CDataBase();
  CDataBase(const CDataBase&) = delete;
  CDataBase& operator=(const CDataBase&) = delete;

  // IUnknownEx
  void Release() override;
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;

  // IDataBase
  void OpenConnection() override;
  void CloseConnection() override;
  bool SetConnectionInfo(const WCHAR* szIP, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                         const WCHAR* szPass) override;
  bool SetConnectionInfo(DWORD dwDBAddr, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                         const WCHAR* szPass) override;
  void ClearParameters() override;
  void GetParameter(const WCHAR* pszParamName, db::Variant& DBVarValue) override;
  void AddParameter(const WCHAR* pszName, db::DataType Type, db::Direction Direction, LONG lSize,
                    const db::Variant& DBVarData) override;
  void NextRecordset() override;
  void CloseRecordset() override;
  void BindToRecordset(void* pBind) override;
  void MoveToNext() override;
  void MoveToFirst() override;
  bool IsRecordsetEnd() override;
  DWORD GetRecordCount() override;
  LONG GetReturnValue() override;
  void GetRecordsetValue(const WCHAR* pszItem, db::Variant& DBVarValue) override;
  void ExecuteProcess(const WCHAR* pszSPName, bool bRecordset) override;
  void ExecuteSentence(const WCHAR* pszCommand, bool bRecordset) override;

  virtual bool IsValid() { return true; }
  // Opens again after a lost connection (see the reconnect rule); false when the caller
  // should try again. Raises kind 1 once the rule gives up.
  virtual bool TryConnectAgain(bool bFocusConnect, const db::Error* pComError);
  virtual bool IsConnectError();
  virtual bool IsRecordsetOpened();
  virtual DWORD GetActualSize(const WCHAR* pszParamName);

  // Typed field readers of the current record. LONG and INT, UINT and DWORD are one type
  // each on this build, so the 32-bit readers carry the type in their names.
  virtual bool GetFieldValue(const WCHAR* lpFieldName, bool& bValue);
  virtual bool GetFieldValue(const WCHAR* lpFieldName, db::DateTime& Time);
  virtual bool GetFieldValue(const WCHAR* lpFieldName, WCHAR szBuffer[], UINT uSize);
  virtual bool GetFieldValue(const WCHAR* lpFieldName, LONGLONG& lValue);
  virtual bool GetFieldValue(const WCHAR* lpFieldName, DOUBLE& dbValue);
  virtual bool GetFieldValue_UINT(const WCHAR* lpFieldName, UINT& ulValue);
  virtual bool GetFieldValue_DWORD(const WCHAR* lpFieldName, DWORD& ulValue);
  virtual bool GetFieldValue_LONG(const WCHAR* lpFieldName, LONG& lValue);
  virtual bool GetFieldValue_INT(const WCHAR* lpFieldName, INT& nValue);
  virtual bool GetFieldValue(const WCHAR* lpFieldName, WORD& wValue);
  virtual bool GetFieldValue(const WCHAR* lpFieldName, BYTE& cbValue);

  // The connection text for display; the password shows as "******".
  const std::u16string& GetConnectionText() const { return m_strConnect; }
  // The last formatted driver error.
  const std::u16string& GetErrorDescribe() const { return m_strErrorDescribe; }
  // The reconnect rule: reconnects per request (1) and the longest wait between two
  // attempts in seconds (30). After a lost link the first attempt is made at once, the
  // next after 0.25 s, each later one after twice the wait before, up to that longest.
  void SetReconnectRule(DWORD dwLimit, DWORD dwIntervalSeconds);
  // The first wait between two attempts, in milliseconds.
  static constexpr DWORD kFirstRetryWait = 250;

 private:
  // Formats, traces and throws the driver error as kind enErrorType.
  [[noreturn]] void OnADOException(enSQLException enErrorType, const db::Error& error);
  // Runs step; a driver error it raises is thrown on as a syntax exception.
  template <typename Step>
  auto RunStep(Step step) -> decltype(step());
  // After a failed statement: a syntax exception unless the connection broke, else
  // reconnects until that succeeds or the rule gives up (throws).
  void ReconnectAfter(const db::Error& failure);
  // A request went through: the reconnect rule starts afresh.
  void OnRequestDone();
  // After a reopen, for a call whose COMMIT answer was lost: true when the server says it
  // committed (its answer stands, it does not run again), false when it rolled back (it
  // runs again). Raises kind 1 when the server cannot tell.
  bool CommittedBeforeTheLoss(const db::Error& failure);
  // Before an attempt: waits out the current wait (in short sleeps). Raises kind 1 (or
  // the plain text without a driver error) once the database engine this runs on gives
  // up at its stop.
  void WaitBeforeAttempt(const db::Error* pComError);
  [[noreturn]] void GiveUpReconnect(const db::Error* pComError);
  void SetSettings(std::u16string strAddress, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                   const WCHAR* szPass);

  CADOError m_ADOError;
  std::u16string m_strConnect;
  std::u16string m_strErrorDescribe;
  DWORD m_dwConnectCount = 0;
  ULONGLONG m_ullConnectErrorTick = 0;  // tick of the last reconnect attempt
  DWORD m_dwRetryWait = 0;              // ms from that attempt to the next; 0: at once
  DWORD m_dwResumeConnectCount = 1;
  DWORD m_dwResumeConnectTime = 30;
  db::ConnectionSettings m_Settings;
  db::Command m_Command;
  db::RecordSet m_Recordset;
  db::Connection m_Connection;
};
