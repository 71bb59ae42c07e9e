/*
 * Reads the game list from the platform database into a buffer, and asks a game module's library
 * for its attributes. A load opens its own link, runs one procedure and copies the rows one by
 * one; a refusal or a database exception is reported and comes back as false.
 */
#include "CModuleInfoManager.h"

#include <cstring>

#include "PlatformDBLink.h"

bool CModuleInfoManager::LoadGameModuleInfo(CModuleInfoBuffer& buffer) {
  PlatformDBLink link(u"LoadGameModuleInfo 创建 PlatformDBModule 对象失败");
  if (!link.IsReady()) return false;
  try {
    link.Open();
    CDataBaseAide& aide = link.Aide();
    aide.ResetParameter();
    if (aide.ExecuteProcess(u"GSP_GS_LoadGameGameItem", true) != 0) {
      // The list as it was is kept; the failure is no longer hidden.
      PlatformDBLink::Report(u"游戏列表读取失败，请检查平台数据库");
      return false;
    }
    // Cleared only once the procedure has succeeded. Record pointers taken earlier no longer stand
    // for the same games, and an exception while reading leaves the rows inserted so far.
    buffer.ResetModuleInfo();
    IDataBase* database = link.Database();
    for (; !database->IsRecordsetEnd(); database->MoveToNext()) {
      tagGameModuleInfo info{};
      info.wGameID = aide.GetValue_WORD(u"GameID");
      info.dwClientVersion = aide.GetValue_DWORD(u"ClientVersion");
      info.dwServerVersion = aide.GetValue_DWORD(u"ServerVersion");
      aide.GetValue_String(u"GameName", info.szGameName, CountArray(info.szGameName));
      aide.GetValue_String(u"DataBaseAddr", info.szDataBaseAddr, CountArray(info.szDataBaseAddr));
      aide.GetValue_String(u"DataBaseName", info.szDataBaseName, CountArray(info.szDataBaseName));
      aide.GetValue_String(u"ServerDLLName", info.szServerDLLName, CountArray(info.szServerDLLName));
      aide.GetValue_String(u"ClientEXEName", info.szClientEXEName, CountArray(info.szClientEXEName));
      // Needs szServerDLLName, so it must follow the string reads; the lists rank records with 0
      // here apart from the rest.
      info.dwNativeVersion = PlatformDBLink::NativeVersion(info.szServerDLLName);
      buffer.InsertModuleInfo(&info);
    }
    return true;
  } catch (IDataBaseException* error) {
    PlatformDBLink::Report(error->GetExceptionDescribe());
    return false;
  }
}

bool CModuleInfoManager::GetOstrelAttrib(const WCHAR* serverLibrary, tagOstrelAttrib& attrib) {
  // Zeroed first, so a failed load hands back an empty attrib.
  std::memset(&attrib, 0, sizeof(attrib));
  COstrelManagerHelper helper(serverLibrary);
  if (!helper.LoadComponent()) return false;
  helper->GetOstrelAttrib(attrib);
  return true;
}
