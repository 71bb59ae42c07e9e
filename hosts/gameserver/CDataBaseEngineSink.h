// The gameserver's database work, on the database engine's worker thread: logon checks,
// score and bank writes, leaving, items. Answers go back to the dispatch thread through
// the attemper's IDataBaseEngineEvent. Only the worker touches the connection.
#pragma once

#include <mutex>
#include <string>

#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "DataBaseRequests.h"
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

  // The room closes (host's thread): from now on a logon the database accepts is not
  // handed to the room, whose users are leaving; its visit is closed here at once.
  void CloseRoom();

  // The reconnect rule the room's database object keeps: one reconnect per request,
  // attempts at most this many seconds apart, so a room serves again within about a
  // second of the database's return.
  static constexpr DWORD kReconnectSeconds = 1;

 private:
  bool OnRequestLogon(DWORD dwContextID, VOID* pData, WORD wDataSize, bool bAndroid);
  bool OnRequestWriteScore(VOID* pData, WORD wDataSize);
  bool OnRequestLeave(VOID* pData, WORD wDataSize);
  void LeaveGameServer(DWORD dwUserID, DWORD dwInoutIndex, DWORD dwLeaveReason);
  // At start: the visits of this server id that an earlier run left open are closed, once.
  void CloseOrphanVisits();
  // Hands a logon's success to the room, unless the room closes (then false).
  bool AnswerLogon(DWORD dwContextID, const DBO_GR_LogonSuccess& success);
  bool OnRequestInsure(VOID* pData, WORD wDataSize);
  bool OnRequestWriteItem(VOID* pData, WORD wDataSize);
  bool OnRequestMatch(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize);
  void Refuse(DWORD dwContextID, LONG lCode, const std::u16string& text);
  // A write that failed for good (the link lost beyond the reconnect rule, or a stop that
  // gave up waiting) is traced with every figure, so nothing is lost unseen.
  void TraceUnwritten(WORD wRequestID, const VOID* pData, WORD wDataSize);
  std::u16string Reason();

  db::ConnectionSettings m_Settings;
  WORD m_wServerID;
  IDataBaseEngineEvent* m_pEvent;
  CDataBase m_DataBase;
  CDataBaseAide m_Aide;
  std::mutex m_ClosingLock;  // a logon's answer is handed on wholly before or after the close
  bool m_bRoomClosing = false;
};
