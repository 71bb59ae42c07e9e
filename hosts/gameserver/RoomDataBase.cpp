#include "RoomDataBase.h"

#include <stdexcept>

#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "PlatformSchema.h"
#include "text.h"

bool PrepareRoomDataBase(const db::ConnectionSettings& settings, const RoomConfig& config,
                         std::vector<tagAndroidParameter>& stock, std::string& error) {
  try {
    db::Connection connection;
    connection.Open(settings);
    schema::ApplyPlatformSchema(connection);
  } catch (const std::exception& e) {
    error = std::string("database: ") + e.what();
    return false;
  }
  CDataBase database;
  CDataBaseAide aide(&database);
  try {
    database.SetConnectionInfo(settings.host.c_str(), settings.port, settings.database.c_str(), settings.user.c_str(),
                               settings.password.c_str());
    database.OpenConnection();
    const RobotPlan& p = config.robots;
    WCHAR output[256] = {};
    aide.ResetParameter();
    aide.AddParameter(u"@wServerID", config.option.wServerID);
    aide.AddParameter(u"@wCount", p.wCount);
    aide.AddParameter(u"@dwHourMask", p.dwHourMask);
    aide.AddParameter(u"@dwMinReposeTime", p.dwMinStay);
    aide.AddParameter(u"@dwMaxReposeTime", p.dwMaxStay);
    aide.AddParameter(u"@dwMinPlayDraw", p.dwMinRounds);
    aide.AddParameter(u"@dwMaxPlayDraw", p.dwMaxRounds);
    aide.AddParameter(u"@dwServiceMode", p.dwServiceMode);
    aide.AddParameter(u"@lScore", static_cast<LONGLONG>(p.lScore));
    aide.AddParameterOutput(u"@strErrorDescribe", output, 256);
    if (aide.ExecuteProcess(u"GSP_GR_CreateAndroidAccounts", false) < 0) {
      WCHAR reason[128] = {};
      aide.GetParameter(u"@strErrorDescribe", reason, 128);
      error = "robot accounts: " + win32::Utf16ToUtf8(reason);
      return false;
    }
    aide.ResetParameter();
    aide.AddParameter(u"@wServerID", config.option.wServerID);
    aide.ExecuteProcess(u"GSP_GR_LoadAndroidUser", true);
    stock.clear();
    for (; !database.IsRecordsetEnd() && stock.size() < MAX_ANDROID; database.MoveToNext()) {
      tagAndroidParameter entry{};
      entry.dwUserID = aide.GetValue_DWORD(u"UserID");
      entry.dwHourMask = aide.GetValue_DWORD(u"HourMask");
      entry.dwMinPlayDraw = aide.GetValue_DWORD(u"MinPlayDraw");
      entry.dwMaxPlayDraw = aide.GetValue_DWORD(u"MaxPlayDraw");
      entry.dwMinReposeTime = aide.GetValue_DWORD(u"MinReposeTime");
      entry.dwMaxReposeTime = aide.GetValue_DWORD(u"MaxReposeTime");
      entry.dwServiceMode = aide.GetValue_DWORD(u"ServiceMode");
      stock.push_back(entry);
    }
    database.CloseConnection();
  } catch (IDataBaseException* e) {
    error = "database: " + win32::Utf16ToUtf8(e->GetExceptionDescribe());
    return false;
  }
  return true;
}
