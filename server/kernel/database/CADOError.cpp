/*
 * Answers interface queries and keeps just the latest error, its type and text set together.
 */
#include "CADOError.h"

void* CADOError::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IDataBaseException, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IDataBaseException, guid, dwQueryVer);
  return nullptr;
}

// Invalidates any pointer GetExceptionDescribe returned earlier.
void CADOError::SetErrorInfo(enSQLException enErrorType, std::u16string strDescribe) {
  m_enErrorType = enErrorType;
  m_strErrorDescribe = std::move(strDescribe);
}
