#pragma once

#include <string>

#include "IDataBase.h"

class CDataBase;

// Short stored-procedure calls over a database object it does not own: reset, add typed
// parameters, execute, read the result code, outputs and fields by name. Holds no state
// but the object; used on that object's thread. Database exceptions pass through.
// LONG and INT, UINT and DWORD are one type each on this build: their AddParameter forms
// are one form each (all pass a 32-bit integer).
class VANTOR_API CDataBaseAide {
 public:
  CDataBaseAide(IUnknownEx* pIUnknownEx = nullptr);
  virtual ~CDataBaseAide() = default;
  CDataBaseAide(const CDataBaseAide&) = default;
  CDataBaseAide& operator=(const CDataBaseAide&) = default;

  // True when an object is bound. Only a database object of this library binds.
  bool SetDataBase(IUnknownEx* pIUnknownEx);
  void* GetDataBase(const GUID& guid, DWORD dwQueryVer);

  // Clears the parameters and adds "RETURN_VALUE" first.
  void ResetParameter();
  // Input parameters; the direction argument has no effect.
  void AddParameter(const WCHAR* pszItem, BYTE cbParamValue, db::Direction Direction = db::Direction::Input);
  void AddParameter(const WCHAR* pszItem, WORD wParamValue, db::Direction Direction = db::Direction::Input);
  void AddParameter(const WCHAR* pszItem, INT nParamValue, db::Direction Direction = db::Direction::Input);
  void AddParameter(const WCHAR* pszItem, UINT uParamValue, db::Direction Direction = db::Direction::Input);
  // Floats go as 32-bit integers, truncated towards zero, as the platform's procedures expect.
  void AddParameter(const WCHAR* pszItem, FLOAT fParamValue, db::Direction Direction = db::Direction::Input);
  void AddParameter(const WCHAR* pszItem, DOUBLE dParamValue, db::Direction Direction = db::Direction::Input);
  void AddParameter(const WCHAR* pszItem, LONGLONG lParamValue, db::Direction Direction = db::Direction::Input);
  void AddParameter(const WCHAR* pszItem, const WCHAR* pszString, db::Direction Direction = db::Direction::Input);
  void AddParameter(const WCHAR* pszItem, const SYSTEMTIME& SystemTime,
                    db::Direction Direction = db::Direction::Input);
  // A fixed-length text output of the given size; the buffer is not touched here.
  void AddParameterOutput(const WCHAR* pszItem, char szBuffer[], UINT uSize,
                          db::Direction Direction = db::Direction::Output);
  void AddParameterOutput(const WCHAR* pszItem, WCHAR szBuffer[], UINT uSize,
                          db::Direction Direction = db::Direction::Output);

  void GetParameter(const WCHAR* pszItem, db::Variant& DBVarValue);
  // As text (8-bit: the system's code page), at most size - 1 characters, trailing blanks removed.
  void GetParameter(const WCHAR* pszItem, char szBuffer[], UINT uSize);
  void GetParameter(const WCHAR* pszItem, WCHAR szBuffer[], UINT uSize);

  // The procedure's return value; -1 without a database.
  LONG ExecuteProcess(const WCHAR* pszSPName, bool bRecordset);
  LONG GetReturnValue();

  BYTE GetValue_BYTE(const WCHAR* pszItem);
  WORD GetValue_WORD(const WCHAR* pszItem);
  INT GetValue_INT(const WCHAR* pszItem);
  UINT GetValue_UINT(const WCHAR* pszItem);
  LONG GetValue_LONG(const WCHAR* pszItem);
  DWORD GetValue_DWORD(const WCHAR* pszItem);
  LONGLONG GetValue_LONGLONG(const WCHAR* pszItem);
  DOUBLE GetValue_DOUBLE(const WCHAR* pszItem);
  FLOAT GetValue_FLOAT(const WCHAR* pszItem);
  // Leaves the time untouched for a null field or one that is not a date.
  void GetValue_SystemTime(const WCHAR* pszItem, SYSTEMTIME& SystemTime);
  // At most size - 1 characters and a terminator (8-bit: the system's code page).
  void GetValue_String(const WCHAR* pszItem, char szString[], UINT uMaxCount);
  void GetValue_String(const WCHAR* pszItem, WCHAR szString[], UINT uMaxCount);
  // The field as it stands (the database object's GetRecordsetValue).
  void GetValue_VarValue(const WCHAR* pszItem, db::Variant& DBVarValue);

 private:
  void AddInteger(const WCHAR* pszItem, INT nValue);
  void AddTextOutput(const WCHAR* pszItem, UINT uSize, db::Direction Direction);
  std::u16string ParameterText(const WCHAR* pszItem);

  CDataBase* m_pIDataBase = nullptr;
};
