/*
 * Loads, stores and deletes rooms through stored procedures of the platform database. The public
 * operations supply two callbacks to RunProcedure, one adding the parameters and one reading the
 * result, while RunProcedure handles the connection, the refusal and the exception for all of
 * them. Rows become records in ReadGameServerInfo, whether they come from a load or are the echo
 * of an insert or a modification. Nothing here updates a room buffer except the load of the whole
 * list, so callers carry single changes over themselves.
 */
#include "CServerInfoManager.h"

#include <cstring>

#include "PlatformDBLink.h"

namespace {
// Every RunProcedure call passes this text to its link, whichever operation is running.
constexpr const WCHAR* kCreateFailure = u"CreateGameServer 创建 PlatformDBModule 对象失败";

// The procedure refused: its reason, traced and shown.
void ReportRefusal(CDataBaseAide& aide) {
  // Starts as an empty string, and its size goes along with it to bound what GetParameter writes.
  WCHAR reason[128] = {};
  aide.GetParameter(u"@strErrorDescribe", reason, CountArray(reason));
  PlatformDBLink::Report(reason);
}

// One procedure over its own connection: the parameters `fill` adds, then the reason
// output. A refusal or a database error is reported and gives false; otherwise `done`
// reads the result.
template <typename Fill, typename Done>
bool RunProcedure(const WCHAR* procedure, bool recordset, Fill fill, Done done) {
  // The link is local to the call, so it is destroyed on every way out, including the early
  // returns and the catch.
  PlatformDBLink link(kCreateFailure);
  if (!link.IsReady()) return false;
  try {
    link.Open();
    CDataBaseAide& aide = link.Aide();
    // Only gives the output parameter its initial value and size; on a refusal the text is fetched
    // again by name in ReportRefusal, not read from this array.
    WCHAR reason[256] = {};
    aide.ResetParameter();
    fill(aide);
    aide.AddParameterOutput(u"@strErrorDescribe", reason, 256);
    // Any return value other than 0 counts as a refusal, and then `done` does not run.
    if (aide.ExecuteProcess(procedure, recordset) != 0) {
      ReportRefusal(aide);
      return false;
    }
    // Runs inside the try and while the link still exists: `done` can walk the recordset, and an
    // exception thrown while reading rows is reported like one from the call itself.
    return done(aide, *link.Database());
  } catch (IDataBaseException* error) {
    PlatformDBLink::Report(error->GetExceptionDescribe());
    return false;
  }
}
}  // namespace

// Fills info from the row the recordset stands on, without checking for the end or moving on, so
// callers must do both. The result is always true, which lets callers chain it after their end
// check with &&.
bool CServerInfoManager::ReadGameServerInfo(CDataBaseAide& aide, tagGameServerInfo& info) {
  // Clears the whole record first, so callers may pass an uninitialised one and no member keeps an
  // old value.
  std::memset(&info, 0, sizeof(info));
  info.wGameID = aide.GetValue_WORD(u"GameID");
  info.wServerID = aide.GetValue_WORD(u"ServerID");
  info.wKindID = aide.GetValue_WORD(u"KindID");
  info.wNodeID = aide.GetValue_WORD(u"NodeID");
  info.wSortID = aide.GetValue_WORD(u"SortID");
  info.dwClientVersion = aide.GetValue_DWORD(u"ClientVersion");
  info.dwServerVersion = aide.GetValue_DWORD(u"ServerVersion");
  aide.GetValue_String(u"GameName", info.szGameName, CountArray(info.szGameName));
  aide.GetValue_String(u"ServerDLLName", info.szServerDLLName, CountArray(info.szServerDLLName));
  aide.GetValue_String(u"ClientEXEName", info.szClientEXEName, CountArray(info.szClientEXEName));
  info.lCellScore = aide.GetValue_LONG(u"CellScore");
  info.wRevenueRatio = aide.GetValue_WORD(u"RevenueRatio");
  info.lServiceScore = aide.GetValue_LONGLONG(u"ServiceScore");
  info.lRestrictScore = aide.GetValue_LONGLONG(u"RestrictScore");
  info.lMinTableScore = aide.GetValue_LONGLONG(u"MinTableScore");
  info.lMinEnterScore = aide.GetValue_LONGLONG(u"MinEnterScore");
  info.lMaxEnterScore = aide.GetValue_LONGLONG(u"MaxEnterScore");
  info.cbMinEnterMember = aide.GetValue_BYTE(u"MinEnterMember");
  info.cbMaxEnterMember = aide.GetValue_BYTE(u"MaxEnterMember");
  info.dwServerRule = aide.GetValue_DWORD(u"ServerRule");
  info.dwAttachUserRight = aide.GetValue_DWORD(u"AttachUserRight");
  info.wMaxPlayer = aide.GetValue_WORD(u"MaxPlayer");
  info.wTableCount = aide.GetValue_WORD(u"TableCount");
  info.wServerPort = aide.GetValue_WORD(u"ServerPort");
  info.wServerType = aide.GetValue_WORD(u"ServerType");
  aide.GetValue_String(u"ServerName", info.szServerName, CountArray(info.szServerName));
  info.cbDistributeRule = aide.GetValue_BYTE(u"DistributeRule");
  info.wMinDistributeUser = aide.GetValue_WORD(u"MinDistributeUser");
  info.wMaxDistributeUser = aide.GetValue_WORD(u"MaxDistributeUser");
  info.wDistributeTimeSpace = aide.GetValue_WORD(u"DistributeTimeSpace");
  info.wDistributeDrawCount = aide.GetValue_WORD(u"DistributeDrawCount");
  info.wDistributeStartDelay = aide.GetValue_WORD(u"DistributeStartDelay");
  aide.GetValue_String(u"DataBaseName", info.szDataBaseName, CountArray(info.szDataBaseName));
  aide.GetValue_String(u"DataBaseAddr", info.szDataBaseAddr, CountArray(info.szDataBaseAddr));
  // One unit more than CUSTOM_RULE_TEXT leaves room for the terminator. Even if the column filled
  // all of size(), c_str() would still end in a null.
  std::u16string rule(CUSTOM_RULE_TEXT + 1, u'\0');
  aide.GetValue_String(u"CustomRule", rule.data(), static_cast<UINT>(rule.size()));
  CustomRuleFromText(rule.c_str(), info.cbCustomRule);
  aide.GetValue_String(u"ServiceMachine", info.szServiceMachine, CountArray(info.szServiceMachine));
  // Derived from the library name rather than read from the row, so it must come after
  // szServerDLLName has been filled.
  info.dwNativeVersion = PlatformDBLink::NativeVersion(info.szServerDLLName);
  return true;
}

// Sends 0 as the room identifier where the other overload names one room, and takes every row that
// comes back.
bool CServerInfoManager::LoadGameServerInfo(const WCHAR* machine, CServerInfoBuffer& buffer) {
  auto fill = [&](CDataBaseAide& aide) {
    aide.AddParameter(u"@wServerID", static_cast<INT>(0));
    aide.AddParameter(u"@strServiceMachine", machine);
  };
  return RunProcedure(u"GSP_GS_LoadGameRoomItem", true, fill, [&](CDataBaseAide& aide, IDataBase& database) {
    // Happens after the procedure succeeded, so a refusal or a failed connection keeps the rooms
    // already loaded. From here on earlier record pointers are stale, and an exception during the
    // loop leaves only the rows read before it.
    buffer.ResetServerInfo();
    for (; !database.IsRecordsetEnd(); database.MoveToNext()) {
      tagGameServerInfo info;
      ReadGameServerInfo(aide, info);
      // The buffer copies the record, so the loop's local may go; a second row with the same
      // ServerID would overwrite the first.
      buffer.InsertServerInfo(&info);
    }
    return true;
  });
}

bool CServerInfoManager::LoadGameServerInfo(const WCHAR* machine, WORD serverId, tagGameServerInfo& info) {
  auto fill = [&](CDataBaseAide& aide) {
    aide.AddParameter(u"@wServerID", serverId);
    aide.AddParameter(u"@strServiceMachine", machine);
  };
  return RunProcedure(u"GSP_GS_LoadGameRoomItem", true, fill, [&](CDataBaseAide& aide, IDataBase& database) {
    // With no row, && stops before the read: info stays untouched and nothing is reported.
    return !database.IsRecordsetEnd() && ReadGameServerInfo(aide, info);
  });
}

bool CServerInfoManager::InsertGameServer(const tagGameServerCreate* create, tagGameServerInfo& stored) {
  return StoreGameServer(create, stored, true);
}

bool CServerInfoManager::ModifyGameServer(const tagGameServerCreate* create, tagGameServerInfo& stored) {
  return StoreGameServer(create, stored, false);
}

// Shared path of insert and modify, which differ in the identifying parameter and the procedure
// name. On success `stored` holds the row the database returned, so after an insert the room's
// identifier is found there and not in `create`. A null `create` gives false without a report.
bool CServerInfoManager::StoreGameServer(const tagGameServerCreate* create, tagGameServerInfo& stored, bool insert) {
  if (!create) return false;
  // Must outlive RunProcedure, because the fill callback passes a pointer into this string.
  std::u16string text(CUSTOM_RULE_TEXT + 1, u'\0');
  WCHAR* rule = text.data();
  CustomRuleToText(create->cbCustomRule, rule);
  auto fill = [&](CDataBaseAide& aide) {
    // An insert names the game and a modification names the room. The other identifier in `create`
    // is not sent, so changing wGameID on a modification has no effect.
    if (insert)
      aide.AddParameter(u"@wGameID", create->wGameID);
    else
      aide.AddParameter(u"@wServerID", create->wServerID);
    aide.AddParameter(u"@wKindID", create->wKindID);
    aide.AddParameter(u"@wNodeID", create->wNodeID);
    aide.AddParameter(u"@wSortID", create->wSortID);
    // The casts settle the argument type AddParameter receives: INT here, LONGLONG for the score
    // limits, UINT for dwServerRule and dwAttachUserRight.
    aide.AddParameter(u"@lCellScore", static_cast<INT>(create->lCellScore));
    aide.AddParameter(u"@wRevenueRatio", create->wRevenueRatio);
    aide.AddParameter(u"@lServiceScore", static_cast<LONGLONG>(create->lServiceScore));
    aide.AddParameter(u"@lRestrictScore", static_cast<LONGLONG>(create->lRestrictScore));
    aide.AddParameter(u"@lMinTableScore", static_cast<LONGLONG>(create->lMinTableScore));
    aide.AddParameter(u"@lMinEnterScore", static_cast<LONGLONG>(create->lMinEnterScore));
    aide.AddParameter(u"@lMaxEnterScore", static_cast<LONGLONG>(create->lMaxEnterScore));
    aide.AddParameter(u"@cbMinEnterMember", create->cbMinEnterMember);
    aide.AddParameter(u"@cbMaxEnterMember", create->cbMaxEnterMember);
    aide.AddParameter(u"@dwServerRule", static_cast<UINT>(create->dwServerRule));
    aide.AddParameter(u"@dwAttachUserRight", static_cast<UINT>(create->dwAttachUserRight));
    aide.AddParameter(u"@wMaxPlayer", create->wMaxPlayer);
    aide.AddParameter(u"@wTableCount", create->wTableCount);
    aide.AddParameter(u"@wServerPort", create->wServerPort);
    aide.AddParameter(u"@wServerType", create->wServerType);
    aide.AddParameter(u"@strServerName", create->szServerName);
    aide.AddParameter(u"@cbDistributeRule", create->cbDistributeRule);
    aide.AddParameter(u"@wMinDistributeUser", create->wMinDistributeUser);
    aide.AddParameter(u"@wMaxDistributeUser", create->wMaxDistributeUser);
    aide.AddParameter(u"@wDistributeTimeSpace", create->wDistributeTimeSpace);
    aide.AddParameter(u"@wDistributeDrawCount", create->wDistributeDrawCount);
    aide.AddParameter(u"@wDistributeStartDelay", create->wDistributeStartDelay);
    aide.AddParameter(u"@strDataBaseName", create->szDataBaseName);
    aide.AddParameter(u"@strDataBaseAddr", create->szDataBaseAddr);
    aide.AddParameter(u"@strCustomRule", rule);
    aide.AddParameter(u"@strServiceMachine", create->szServiceMachine);
  };
  const WCHAR* procedure = insert ? u"GSP_GS_InsertGameRoom" : u"GSP_GS_ModifyGameRoom";
  return RunProcedure(procedure, true, fill, [&](CDataBaseAide& aide, IDataBase& database) {
    // An empty recordset gives false although the procedure returned 0, and in that case no
    // message is shown.
    return !database.IsRecordsetEnd() && ReadGameServerInfo(aide, stored);
  });
}

// Asks for no recordset; a return value of 0 is the whole answer. A loaded copy of the room stays
// in its buffer until the caller deletes it there.
bool CServerInfoManager::DeleteGameServer(WORD serverId) {
  auto fill = [&](CDataBaseAide& aide) { aide.AddParameter(u"@wServerID", serverId); };
  return RunProcedure(u"GSP_GS_DeleteGameRoom", false, fill, [](CDataBaseAide&, IDataBase&) { return true; });
}
