// The gameserver's database work, on the database engine's worker thread: logon checks,
// score and bank writes, leaving, items. Answers go back to the dispatch thread through
// the attemper's IDataBaseEngineEvent. Only the worker touches the connection.
#pragma once

#include <string>

#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "IAttemperEngine.h"
#include "IDataBaseEngine.h"
#include "db/Connection.h"

class CDataBaseEngineSink : public IDataBaseEngineSink {
 public:
  CDataBaseEngineSink(const db::ConnectionSettings& settings, WORD wServerID, IDataBaseEngineEvent* pEvent);
  ~CDataBaseEngineSink();

  void Release() override {}
  void* QueryInterface(const GUID& Guid, DWORD dwQueryVer) override;
  bool OnDataBaseEngineStart(IUnknownEx* pIUnknownEx) override;
  bool OnDataBaseEngineConclude(IUnknownEx* pIUnknownEx) override;
  bool OnDataBaseEngineTimer(DWORD, DWORD) override { return false; }
  bool OnDataBaseEngineControl(WORD, VOID*, WORD) override { return false; }
  bool OnDataBaseEngineRequest(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) override;

 private:
  bool OnRequestLogon(DWORD dwContextID, VOID* pData, WORD wDataSize, bool bAndroid);
  bool OnRequestWriteScore(VOID* pData, WORD wDataSize);
  bool OnRequestLeave(VOID* pData, WORD wDataSize);
  bool OnRequestInsure(VOID* pData, WORD wDataSize);
  bool OnRequestWriteItem(VOID* pData, WORD wDataSize);
  bool OnRequestMatch(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize);
  void Refuse(DWORD dwContextID, LONG lCode, const std::u16string& text);
  std::u16string Reason();

  db::ConnectionSettings m_Settings;
  WORD m_wServerID;
  IDataBaseEngineEvent* m_pEvent;
  CDataBase m_DataBase;
  CDataBaseAide m_Aide;
};
