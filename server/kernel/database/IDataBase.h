// The database object: one connection to the platform database, stored procedures with
// ordered named parameters, one record set read by field name.
#pragma once

#include "IUnknownEx.h"
#include "db/Command.h"
#include "db/Variant.h"

// Kinds of IDataBaseException.
enum enSQLException : INT {
  SQLException_None = 0,
  SQLException_Connect = 1,  // the connection is lost and the reconnect rule gives up
  SQLException_Syntax = 2,   // a driver call failed
};

VANTOR_DECLARE_IID(IDataBaseException, 0x008BE9D3, 0x2305, 0x40DA, 0xAE, 0xD1, 0x61, 0x7A, 0xD2, 0x2A, 0x47, 0xFC);

// Thrown as a pointer to the database object's own error object: read it, never release
// it, never keep it beyond the database object.
class IDataBaseException : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IDataBaseException;
  virtual LONG GetExceptionResult() = 0;  // always 0
  virtual const WCHAR* GetExceptionDescribe() = 0;
  virtual enSQLException GetExceptionType() = 0;

 protected:
  ~IDataBaseException() = default;
};

VANTOR_DECLARE_IID(IDataBase, 0x7FBBBFFA, 0xEDF4, 0x43D2, 0x8A, 0xB7, 0x28, 0x87, 0x3B, 0xD0, 0xF5, 0x3F);

// Every operation except the two SetConnectionInfo forms raises IDataBaseException* on
// failure. One thread at a time.
class IDataBase : public IUnknownEx {
 public:
  static constexpr const GUID& kIID = IID_IDataBase;
  virtual void OpenConnection() = 0;
  virtual void CloseConnection() = 0;
  virtual bool SetConnectionInfo(const WCHAR* szIP, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                                 const WCHAR* szPass) = 0;
  // The address as a number, most significant byte first: 0x7F000001 is 127.0.0.1.
  virtual bool SetConnectionInfo(DWORD dwDBAddr, WORD wPort, const WCHAR* szData, const WCHAR* szName,
                                 const WCHAR* szPass) = 0;
  virtual void ClearParameters() = 0;
  virtual void GetParameter(const WCHAR* pszParamName, db::Variant& DBVarValue) = 0;
  virtual void AddParameter(const WCHAR* pszName, db::DataType Type, db::Direction Direction, LONG lSize,
                            const db::Variant& DBVarData) = 0;
  virtual void NextRecordset() = 0;
  virtual void CloseRecordset() = 0;
  virtual void BindToRecordset(void* pBind) = 0;
  virtual void MoveToNext() = 0;
  virtual void MoveToFirst() = 0;
  virtual bool IsRecordsetEnd() = 0;
  virtual DWORD GetRecordCount() = 0;
  virtual LONG GetReturnValue() = 0;
  virtual void GetRecordsetValue(const WCHAR* pszItem, db::Variant& DBVarValue) = 0;
  virtual void ExecuteProcess(const WCHAR* pszSPName, bool bRecordset) = 0;
  // Raw SQL without rows: only for texts of the program itself, never outside input.
  virtual void ExecuteSentence(const WCHAR* pszCommand, bool bRecordset) = 0;

 protected:
  ~IDataBase() = default;
};

// Factory: the database object's interface, or null.
extern "C" VANTOR_API void* CreateDataBase(const GUID& guid, DWORD dwInterfaceVer);
