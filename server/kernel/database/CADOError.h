#pragma once

#include <string>

#include "IDataBase.h"

// The error object a database object throws (by pointer); it belongs to that object.
// Touched only by the thread that uses the database object.
class VANTOR_API CADOError : public IDataBaseException {
 public:
  CADOError() = default;
  virtual ~CADOError() = default;
  CADOError(const CADOError&) = delete;
  CADOError& operator=(const CADOError&) = delete;

  void Release() override {}  // owned by its database object
  void* QueryInterface(const GUID& guid, DWORD dwQueryVer) override;
  LONG GetExceptionResult() override { return 0; }
  const WCHAR* GetExceptionDescribe() override { return m_strErrorDescribe.c_str(); }
  enSQLException GetExceptionType() override { return m_enErrorType; }

  virtual bool IsValid() { return true; }
  void SetErrorInfo(enSQLException enErrorType, std::u16string strDescribe);

 private:
  enSQLException m_enErrorType = SQLException_None;
  std::u16string m_strErrorDescribe;
};
