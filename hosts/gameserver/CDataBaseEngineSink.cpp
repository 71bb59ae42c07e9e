/*
 * Carries out the room's database requests as stored procedure calls on one connection and reports
 * logon and match answers through m_pEvent. A request enters at OnDataBaseEngineRequest, is passed
 * on by its id, and has its database exceptions caught there. The handlers share m_DataBase and
 * m_Aide, which hold one parameter set and one current recordset, so a handler must read rows and
 * the error text before it starts the next call. The connection has to be opened by the engine
 * start before requests can work. Closing the room sets a flag under m_ClosingLock, and from then
 * on a successful logon is turned into a refusal and its visit is ended.
 */
#include "CDataBaseEngineSink.h"

#include <cstring>

#include "CTraceService.h"
#include "CMatchDataBaseRequests.h"
#include "DataBaseRequests.h"
#include "PersonalRoomDataBase.h"
#include "PersonalRoomInterfaces.h"
#include "text.h"

// Only stores the settings and ties m_Aide to this object's own connection; nothing is opened
// until the engine starts.
CDataBaseEngineSink::CDataBaseEngineSink(const db::ConnectionSettings& settings, WORD wServerID,
                                         IDataBaseEngineEvent* pEvent)
    : m_Settings(settings), m_wServerID(wServerID), m_pEvent(pEvent), m_Aide(&m_DataBase) {}

CDataBaseEngineSink::~CDataBaseEngineSink() = default;

void* CDataBaseEngineSink::QueryInterface(const GUID& Guid, DWORD dwQueryVer) {
  QUERYINTERFACE(IDataBaseEngineSink, Guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(IDataBaseEngineSink, Guid, dwQueryVer);
  return nullptr;
}

// Returns false when a database exception stops the connection from opening or interrupts the
// cleanup of old visits. A cleanup that merely returns an error is logged and the start still
// succeeds.
bool CDataBaseEngineSink::OnDataBaseEngineStart(IUnknownEx*) {
  try {
    m_DataBase.SetConnectionInfo(m_Settings.host.c_str(), m_Settings.port, m_Settings.database.c_str(),
                                 m_Settings.user.c_str(), m_Settings.password.c_str());
    m_DataBase.SetReconnectRule(1, kReconnectSeconds);
    m_DataBase.OpenConnection();
    // Must run before this run opens visits of its own: the procedure gets nothing but the server
    // id, so no argument tells leftover visits from new ones.
    CloseOrphanVisits();
    return true;
  } catch (IDataBaseException* e) {
    CTraceService::TraceString(e->GetExceptionDescribe(), TraceLevel_Exception);
    return false;
  }
}

// A database exception while closing is swallowed, so the conclusion reports success either way
// and the shutdown can go on.
bool CDataBaseEngineSink::OnDataBaseEngineConclude(IUnknownEx*) {
  try {
    m_DataBase.CloseConnection();
  } catch (IDataBaseException*) {
  }
  return true;
}

void CDataBaseEngineSink::CloseOrphanVisits() {
  WCHAR output[256] = {};
  m_Aide.ResetParameter();
  m_Aide.AddParameter(u"@wServerID", m_wServerID);
  m_Aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
  // The return code is tested first, so the recordset is consulted only after a successful call.
  // Success without a row also ends here, because there would be no ClosedCount to read.
  if (m_Aide.ExecuteProcess(u"GSP_GR_CloseServerVisits", true) != 0 || m_DataBase.IsRecordsetEnd()) {
    CTraceService::TraceString(FormatString(u"未能关闭上次留下的进入记录：%s", Reason().c_str()).c_str(),
                               TraceLevel_Exception);
    return;
  }
  // The count picks the log level: 3 leftover visits give a warning, since the previous run did
  // not close them itself, while 0 gives a plain information line.
  DWORD closed = m_Aide.GetValue_DWORD(u"ClosedCount");
  CTraceService::TraceString(FormatString(u"房间 %u 启动：关闭了 %u 个上次未关闭的进入记录", m_wServerID, closed).c_str(),
                             closed > 0 ? TraceLevel_Warning : TraceLevel_Info);
}

// Once this returns, AnswerLogon posts no further success. One being posted at that moment
// finishes first, because both take the same lock.
void CDataBaseEngineSink::CloseRoom() {
  std::lock_guard<std::mutex> guard(m_ClosingLock);
  m_bRoomClosing = true;
}

// The flag test and the post share one lock hold, so the room cannot close between them. Without
// that, a success could be posted after the closing and a user would enter a room that has already
// sent everyone away. m_ClosingLock is not recursive, so the event call must not lead back into
// CloseRoom on the same thread. Returns false when nothing was posted; the caller then has to end
// the visit and answer the logon itself.
bool CDataBaseEngineSink::AnswerLogon(DWORD dwContextID, const DBO_GR_LogonSuccess& success) {
  std::lock_guard<std::mutex> guard(m_ClosingLock);
  if (m_bRoomClosing) return false;
  m_pEvent->OnEventDataBaseResult(DBO_GR_LOGON_SUCCESS, dwContextID, &success, sizeof success);
  return true;
}

// Reads the output parameter of the latest procedure call, so it has to be called before m_Aide is
// reset for another one. It relies on that call having registered @strErrorDescribe.
std::u16string CDataBaseEngineSink::Reason() {
  WCHAR text[128] = {};
  m_Aide.GetParameter(u"@strErrorDescribe", text, 128);
  return text;
}

// The handlers let database exceptions escape to the one catch below, which logs them and returns
// false. An error code returned by a procedure is not an exception and is dealt with inside the
// handler concerned.
bool CDataBaseEngineSink::OnDataBaseEngineRequest(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) {
  try {
    switch (wRequestID) {
      case DBR_GR_LOGON_USERID:
        return OnRequestLogon(dwContextID, pData, wDataSize, false);
      case DBR_GR_LOGON_ANDROID:
        return OnRequestLogon(dwContextID, pData, wDataSize, true);
      case DBR_GR_WRITE_GAME_SCORE:
        return OnRequestWriteScore(pData, wDataSize);
      case DBR_GR_LEAVE_GAME_SERVER:
        return OnRequestLeave(pData, wDataSize);
      case DBR_GR_USER_INSURE:
        return OnRequestInsure(pData, wDataSize);
      case DBR_GR_WRITE_USER_ITEM:
        return OnRequestWriteItem(pData, wDataSize);
      case DBR_GR_PERSONAL_PARAMETER:
      case DBR_GR_QUERY_USER_ROOM_SCORE:
        return AnswerPersonalRoomRequest(m_DataBase, m_Aide, m_pEvent, wRequestID, dwContextID, pData, wDataSize);
      default:
        // Every id not named above goes to the match handler, which returns false for those that
        // are not match requests.
        return OnRequestMatch(wRequestID, dwContextID, pData, wDataSize);
    }
  } catch (IDataBaseException* e) {
    CTraceService::TraceString(FormatString(u"数据库请求 %u 失败：%s", wRequestID, e->GetExceptionDescribe()).c_str(),
                               TraceLevel_Exception);
    // An exception may mean the figures never reached the database, so they are logged from the
    // request itself before it is given up.
    TraceUnwritten(wRequestID, pData, wDataSize);
    // A logon has someone waiting for its outcome, so it is refused with code -1 even when the
    // database call broke off. The other requests get no answer from here.
    if (wRequestID == DBR_GR_LOGON_USERID || wRequestID == DBR_GR_LOGON_ANDROID)
      Refuse(dwContextID, -1, u"数据库操作异常，请稍后再次尝试登录！");
    return false;
  }
}

// Puts the contents of a failed score, bank or leave request into the log so that it can be
// settled by hand. The size is checked again because a request may arrive here without its handler
// having accepted it. The bytes are copied into a local structure, so the alignment of pData does
// not matter.
void CDataBaseEngineSink::TraceUnwritten(WORD wRequestID, const VOID* pData, WORD wDataSize) {
  std::u16string text;
  if (wRequestID == DBR_GR_WRITE_GAME_SCORE && wDataSize == sizeof(DBR_GR_WriteGameScore)) {
    DBR_GR_WriteGameScore r;
    std::memcpy(&r, pData, sizeof r);
    const tagVariationInfo& v = r.VariationInfo;
    text = FormatString(u"未写入的成绩：用户 %u，进入记录 %u，成绩 %I64d，银行 %I64d，税收 %I64d，胜 %u 负 %u 和 %u 逃 %u",
                        r.dwUserID, r.dwInoutIndex, static_cast<SCORE>(v.lScore), static_cast<SCORE>(v.lInsure),
                        static_cast<SCORE>(v.lRevenue), static_cast<UINT>(v.dwWinCount),
                        static_cast<UINT>(v.dwLostCount), static_cast<UINT>(v.dwDrawCount),
                        static_cast<UINT>(v.dwFleeCount));
  } else if (wRequestID == DBR_GR_USER_INSURE && wDataSize == sizeof(DBR_GR_UserInsure)) {
    DBR_GR_UserInsure r;
    std::memcpy(&r, pData, sizeof r);
    // The direction is written out as a word: user 7 with bSave set and an amount of 500 is logged
    // as 用户 7，存入 500, and with bSave clear as 取出 500.
    text = FormatString(u"未完成的银行操作：用户 %u，%s %I64d", r.dwUserID, r.bSave ? u"存入" : u"取出",
                        static_cast<SCORE>(r.lAmount));
  } else if (wRequestID == DBR_GR_LEAVE_GAME_SERVER && wDataSize == sizeof(DBR_GR_LeaveGameServer)) {
    DBR_GR_LeaveGameServer r;
    std::memcpy(&r, pData, sizeof r);
    text = FormatString(u"未关闭的进入记录：用户 %u，进入记录 %u", r.dwUserID, r.dwInoutIndex);
  }
  // The text stays empty for other request kinds and for a size that does not match, and then no
  // second line is logged.
  if (!text.empty()) CTraceService::TraceString(text.c_str(), TraceLevel_Exception);
}

// The structure is zeroed first because it is handed over as raw bytes, and the part of szDescribe
// behind a short text should hold no leftovers.
void CDataBaseEngineSink::Refuse(DWORD dwContextID, LONG lCode, const std::u16string& text) {
  DBO_GR_LogonFailure failure{};
  failure.lResultCode = lCode;
  CopyText(failure.szDescribe, text);
  m_pEvent->OnEventDataBaseResult(DBO_GR_LOGON_FAILURE, dwContextID, &failure, sizeof failure);
}

// Checks a user or a robot through its own procedure, then builds one success answer from the
// returned row. A request of the wrong size returns false without an answer. A refusal by the
// procedure returns true, because the request itself was handled.
bool CDataBaseEngineSink::OnRequestLogon(DWORD dwContextID, VOID* pData, WORD wDataSize, bool bAndroid) {
  WCHAR output[256] = {};
  m_Aide.ResetParameter();
  if (bAndroid) {
    if (wDataSize != sizeof(DBR_GR_LogonAndroid)) return false;
    auto* request = static_cast<DBR_GR_LogonAndroid*>(pData);
    m_Aide.AddParameter(u"@dwUserID", request->dwUserID);
    m_Aide.AddParameter(u"@wServerID", m_wServerID);
    m_Aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
    // Any failure of a robot's logon is reported as code 1, whereas a user's logon passes the
    // procedure's own code on.
    if (m_Aide.ExecuteProcess(u"GSP_GR_EfficacyAndroid", true) != 0) {
      Refuse(dwContextID, 1, Reason());
      return true;
    }
  } else {
    if (wDataSize != sizeof(DBR_GR_LogonUserID)) return false;
    auto* request = static_cast<DBR_GR_LogonUserID*>(pData);
    m_Aide.AddParameter(u"@dwUserID", request->dwUserID);
    m_Aide.AddParameter(u"@strPassword", request->szPassword);
    m_Aide.AddParameter(u"@dwClientAddr", request->dwClientAddr);
    m_Aide.AddParameter(u"@strMachineID", request->szMachineID);
    m_Aide.AddParameter(u"@wServerID", m_wServerID);
    m_Aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
    // The result is kept in a local so that the digest is wiped ahead of both the refusal and the
    // success path.
    LONG result = m_Aide.ExecuteProcess(u"GSP_GR_EfficacyUserID", true);
    // The request held the digest; it is not needed any more.
    std::memset(request->szPassword, 0, sizeof request->szPassword);
    if (result != 0) {
      Refuse(dwContextID, result, Reason());
      return true;
    }
  }
  // Both branches meet here. A procedure that reports success but returns no row is still a
  // refusal, as there is no user data to answer with.
  if (m_DataBase.IsRecordsetEnd()) {
    Refuse(dwContextID, -1, u"用户资料读取失败！");
    return true;
  }
  // Cleared as a whole because the structure is posted byte for byte. This also starts wItemCount
  // at 0, which the item loop counts on and which stays the answer for a robot.
  DBO_GR_LogonSuccess success;
  std::memset(&success, 0, sizeof success);
  tagUserInfo& u = success.UserInfo;
  u.dwUserID = m_Aide.GetValue_DWORD(u"UserID");
  u.dwGameID = m_Aide.GetValue_DWORD(u"GameID");
  m_Aide.GetValue_String(u"NickName", u.szNickName, 32);
  u.cbGender = m_Aide.GetValue_BYTE(u"Gender");
  u.cbMemberOrder = m_Aide.GetValue_BYTE(u"MemberOrder");
  u.cbMasterOrder = m_Aide.GetValue_BYTE(u"MasterOrder");
  u.lScore = m_Aide.GetValue_LONGLONG(u"Score");
  u.lGrade = m_Aide.GetValue_LONGLONG(u"Grade");
  u.lInsure = m_Aide.GetValue_LONGLONG(u"Insure");
  u.dwMedal = m_Aide.GetValue_DWORD(u"Medal");
  u.dwExperience = m_Aide.GetValue_DWORD(u"Experience");
  u.lLoveLiness = m_Aide.GetValue_LONG(u"LoveLiness");
  u.dwWinCount = m_Aide.GetValue_DWORD(u"WinCount");
  u.dwLostCount = m_Aide.GetValue_DWORD(u"LostCount");
  u.dwDrawCount = m_Aide.GetValue_DWORD(u"DrawCount");
  u.dwFleeCount = m_Aide.GetValue_DWORD(u"FleeCount");
  u.dwItemSequence = m_Aide.GetValue_DWORD(u"ItemSequence");
  // The user has no seat at logon, so both places get the invalid markers; the zeros left by the
  // memset would read as table 0, chair 0.
  u.wTableID = INVALID_TABLE;
  u.wChairID = INVALID_CHAIR;
  // Identifies the visit opened by this logon. Score writes and the leave call pass an index of
  // this kind back to the database.
  success.dwInoutIndex = m_Aide.GetValue_DWORD(u"InoutIndex");
  success.dwUserRight = m_Aide.GetValue_DWORD(u"UserRight");
  success.dwMasterRight = m_Aide.GetValue_DWORD(u"MasterRight");
  success.bAndroid = bAndroid;
  // Items are loaded for users only. The second call replaces the current recordset, so every
  // column of the user row must have been read before this point.
  if (!bAndroid) {
    m_Aide.ResetParameter();
    m_Aide.AddParameter(u"@dwUserID", static_cast<DWORD>(u.dwUserID));
    m_Aide.ExecuteProcess(u"GSP_GR_LoadUserItems", true);
    // At most 64 items are taken: with 70 rows the loop stops at wItemCount 64 and the last 6 are
    // not sent. The index is used before it is raised, so the first row lands in Items[0].
    for (; !m_DataBase.IsRecordsetEnd() && success.wItemCount < 64; m_DataBase.MoveToNext()) {
      _stItem& item = success.Items[success.wItemCount++];
      // The serial number travels through the database as a signed 64-bit value. The cast restores
      // the same bits, and OnRequestWriteItem makes the opposite cast when writing.
      item.ItemSN = static_cast<ULONGLONG>(m_Aide.GetValue_LONGLONG(u"ItemSN"));
      item.wItemID = m_Aide.GetValue_WORD(u"ItemID");
      item.wItemCount = m_Aide.GetValue_WORD(u"ItemCount");
      item.dwExpiry = static_cast<DWORD>(m_Aide.GetValue_LONGLONG(u"Expiry"));
    }
  }
  // False means the room began to close while the procedures ran. The database has already opened
  // the visit by then, so refusing alone would leave it open.
  if (!AnswerLogon(dwContextID, success)) {
    // The room closes: nobody takes this user in, so the visit just opened ends here.
    LeaveGameServer(u.dwUserID, success.dwInoutIndex, 0);
    // Comes after the visit is ended. If that call throws, this line is skipped and the catch in
    // OnDataBaseEngineRequest refuses with -1 instead, so the logon is still answered once.
    Refuse(dwContextID, 4, u"房间正在关闭，请稍后再试！");
  }
  return true;
}

// Returns true even when the procedure rejects the score, which is then only logged. A database
// exception takes the other route, through TraceUnwritten. No result is posted to the room in
// either case.
bool CDataBaseEngineSink::OnRequestWriteScore(VOID* pData, WORD wDataSize) {
  if (wDataSize != sizeof(DBR_GR_WriteGameScore)) return false;
  DBR_GR_WriteGameScore request;
  std::memcpy(&request, pData, sizeof request);
  const tagVariationInfo& v = request.VariationInfo;
  WCHAR output[256] = {};
  m_Aide.ResetParameter();
  m_Aide.AddParameter(u"@dwUserID", request.dwUserID);
  m_Aide.AddParameter(u"@dwInoutIndex", request.dwInoutIndex);
  m_Aide.AddParameter(u"@wServerID", m_wServerID);
  m_Aide.AddParameter(u"@lScore", static_cast<LONGLONG>(v.lScore));
  m_Aide.AddParameter(u"@lGrade", static_cast<LONGLONG>(v.lGrade));
  m_Aide.AddParameter(u"@lInsure", static_cast<LONGLONG>(v.lInsure));
  m_Aide.AddParameter(u"@lRevenue", static_cast<LONGLONG>(v.lRevenue));
  m_Aide.AddParameter(u"@dwWinCount", static_cast<DWORD>(v.dwWinCount));
  m_Aide.AddParameter(u"@dwLostCount", static_cast<DWORD>(v.dwLostCount));
  m_Aide.AddParameter(u"@dwDrawCount", static_cast<DWORD>(v.dwDrawCount));
  m_Aide.AddParameter(u"@dwFleeCount", static_cast<DWORD>(v.dwFleeCount));
  m_Aide.AddParameter(u"@dwPlayTimeCount", static_cast<DWORD>(v.dwPlayTimeCount));
  m_Aide.AddParameter(u"@dwMedal", static_cast<DWORD>(v.dwMedal));
  m_Aide.AddParameter(u"@dwExperience", static_cast<DWORD>(v.dwExperience));
  m_Aide.AddParameter(u"@lLoveliness", static_cast<LONG>(v.lLoveLiness));
  m_Aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
  // The second argument is false here because no rows are read afterwards; the calls in this class
  // whose recordset is used pass true.
  if (m_Aide.ExecuteProcess(u"GSP_GR_WriteGameScore", false) != 0) {
    // Kept in the log with every figure, so nothing written is lost.
    CTraceService::TraceString(FormatString(u"写分失败：用户 %u，成绩 %I64d，原因 %s", request.dwUserID,
                                            static_cast<SCORE>(v.lScore), Reason().c_str())
                                   .c_str(),
                               TraceLevel_Exception);
  }
  return true;
}

bool CDataBaseEngineSink::OnRequestLeave(VOID* pData, WORD wDataSize) {
  if (wDataSize != sizeof(DBR_GR_LeaveGameServer)) return false;
  auto* request = static_cast<DBR_GR_LeaveGameServer*>(pData);
  LeaveGameServer(request->dwUserID, request->dwInoutIndex, request->dwLeaveReason);
  return true;
}

// Ends a visit both for an ordinary leave request and for a logon that came too late for a closing
// room, which passes reason 0. It resets m_Aide, so an error text still needed from an earlier
// call must be fetched beforehand.
void CDataBaseEngineSink::LeaveGameServer(DWORD dwUserID, DWORD dwInoutIndex, DWORD dwLeaveReason) {
  WCHAR output[256] = {};
  m_Aide.ResetParameter();
  m_Aide.AddParameter(u"@dwUserID", dwUserID);
  m_Aide.AddParameter(u"@dwInoutIndex", dwInoutIndex);
  m_Aide.AddParameter(u"@wServerID", m_wServerID);
  m_Aide.AddParameter(u"@dwLeaveReason", dwLeaveReason);
  m_Aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
  m_Aide.ExecuteProcess(u"GSP_GR_LeaveGameServer", false);
}

// No result is posted to the room; a rejected transfer shows up only in the log.
bool CDataBaseEngineSink::OnRequestInsure(VOID* pData, WORD wDataSize) {
  if (wDataSize != sizeof(DBR_GR_UserInsure)) return false;
  auto* request = static_cast<DBR_GR_UserInsure*>(pData);
  WCHAR output[256] = {};
  m_Aide.ResetParameter();
  m_Aide.AddParameter(u"@dwUserID", request->dwUserID);
  // bSave chooses the parameter name here and the procedure below, and the two choices must agree.
  // Taking out 500 passes @lTakeScore = 500 to GSP_GR_UserTakeScore; saving it passes @lSaveScore
  // = 500 to GSP_GR_UserSaveScore.
  m_Aide.AddParameter(request->bSave ? u"@lSaveScore" : u"@lTakeScore", static_cast<LONGLONG>(request->lAmount));
  m_Aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
  if (m_Aide.ExecuteProcess(request->bSave ? u"GSP_GR_UserSaveScore" : u"GSP_GR_UserTakeScore", false) != 0)
    CTraceService::TraceString(FormatString(u"银行操作失败：用户 %u，数目 %I64d，原因 %s", request->dwUserID,
                                            static_cast<SCORE>(request->lAmount), Reason().c_str())
                                   .c_str(),
                               TraceLevel_Exception);
  return true;
}

// Writes the state of one item together with the user's item sequence number. A rejection is
// logged and the request still counts as handled.
bool CDataBaseEngineSink::OnRequestWriteItem(VOID* pData, WORD wDataSize) {
  if (wDataSize != sizeof(DBR_GR_WriteUserItem)) return false;
  DBR_GR_WriteUserItem request;
  std::memcpy(&request, pData, sizeof request);
  WCHAR output[256] = {};
  m_Aide.ResetParameter();
  m_Aide.AddParameter(u"@dwUserID", request.dwUserID);
  m_Aide.AddParameter(u"@lItemSN", static_cast<LONGLONG>(request.Item.ItemSN));
  m_Aide.AddParameter(u"@wItemID", static_cast<WORD>(request.Item.wItemID));
  m_Aide.AddParameter(u"@wItemCount", static_cast<WORD>(request.Item.wItemCount));
  m_Aide.AddParameter(u"@lExpiry", static_cast<LONGLONG>(request.Item.dwExpiry));
  m_Aide.AddParameter(u"@dwItemSequence", request.dwItemSequence);
  m_Aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
  if (m_Aide.ExecuteProcess(u"GSP_GR_WriteUserItem", false) != 0)
    CTraceService::TraceString(FormatString(u"道具写入失败：用户 %u，原因 %s", request.dwUserID, Reason().c_str()).c_str(),
                               TraceLevel_Exception);
  return true;
}

// The match service's requests; a sign-up or a quit is answered with the request it
// answers.
bool CDataBaseEngineSink::OnRequestMatch(WORD wRequestID, DWORD dwContextID, VOID* pData, WORD wDataSize) {
  // This is where an id unknown to the whole dispatch ends, with false and no log line.
  if (!CMatchDataBaseRequests::IsMatchRequest(wRequestID)) return false;
  CMatchDataBaseRequests requests(m_Aide);
  CMatchDataBaseRequests::Answer answer;
  if (!requests.OnRequest(wRequestID, pData, wDataSize, answer)) return false;
  // Requests without an answer finish here silently; only those that set bHasAnswer cause an
  // event.
  if (answer.bHasAnswer) {
    DBO_GR_MatchResult result{};
    // The request goes back inside the result, so the receiver can see what was asked without
    // having kept it. The result id comes from the answer, and dwContextID is returned unchanged.
    std::memcpy(&result.Request, pData, sizeof result.Request);
    result.dwResult = answer.dwResult;
    m_pEvent->OnEventDataBaseResult(answer.wResultID, dwContextID, &result, sizeof result);
  }
  return true;
}
