#include "RoomDataBase.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "CDataBase.h"
#include "CDataBaseAide.h"
#include "CVoskEncrypt.h"
#include "PlatformSchema.h"
#include "text.h"

namespace {

// Adds the guest accounts that are missing; existing accounts keep their password and score.
bool CreateGuestAccounts(db::Connection& connection, const GuestPlan& plan, std::string& error) {
  if (plan.wCount == 0) return true;
  const char* clear = std::getenv(kGuestPasswordVariable);
  if (clear == nullptr || clear[0] == 0) {
    error = std::string("[Guests] Count needs the password in ") + kGuestPasswordVariable;
    return false;
  }
  WCHAR digest[33] = {};
  CVoskEncrypt::MD5Encrypt(win32::Utf8ToUtf16(clear).c_str(), digest);
  std::string first = std::to_string(plan.dwFirstUserID), count = std::to_string(plan.wCount),
              score = std::to_string(plan.lScore), pass = win32::Utf16ToUtf8(digest);
  const char* values[] = {first.c_str(), count.c_str(), pass.c_str(), score.c_str()};
  PGresult* result = PQexecParams(connection.Handle(),
                                  "INSERT INTO game_users (user_id, nick_name, logon_pass, score) "
                                  "SELECT g, 'guest' || g, $3, $4::bigint "
                                  "FROM generate_series($1::integer, $1::integer + $2::integer - 1) g "
                                  "ON CONFLICT DO NOTHING",
                                  4, nullptr, values, nullptr, nullptr, 0);
  bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) error = std::string("guest accounts: ") + PQresultErrorMessage(result);
  PQclear(result);
  return ok;
}

// Runs a loading procedure without parameters and appends one zeroed row per record,
// filled by `read`.
template <typename Row, typename Read>
void LoadRows(CDataBaseAide& aide, CDataBase& database, const WCHAR* procedure, std::vector<Row>& rows, Read read) {
  aide.ResetParameter();
  aide.ExecuteProcess(procedure, true);
  for (; !database.IsRecordsetEnd(); database.MoveToNext()) {
    Row row;
    std::memset(&row, 0, sizeof row);
    read(row);
    rows.push_back(row);
  }
}

}  // namespace

bool PrepareRoomDataBase(const db::ConnectionSettings& settings, const RoomConfig& config, RoomTables& tables,
                         std::string& error) {
  std::vector<tagAndroidParameter>& stock = tables.stock;
  try {
    db::Connection connection;
    connection.Open(settings);
    schema::ApplyPlatformSchema(connection);
    if (!CreateGuestAccounts(connection, config.guests, error)) return false;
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
    LoadRows(aide, database, u"GSP_GR_LoadGameItemModel", tables.itemModels, [&](_stItemModel& model) {
      model.wItemID = aide.GetValue_WORD(u"ItemID");
      model.wMaxStack = aide.GetValue_WORD(u"MaxStack");
      model.cbItemType = aide.GetValue_BYTE(u"ItemType");
      model.dwValidity = aide.GetValue_DWORD(u"Validity");
      model.dwUnitPrice = aide.GetValue_DWORD(u"UnitPrice");
      WCHAR name[32] = {};  // the record's text field is not aligned
      aide.GetValue_String(u"ItemName", name, 32);
      std::memcpy(model.szItemName, name, sizeof name);
    });
    LoadRows(aide, database, u"GSP_GR_LoadGameProperty", tables.properties, [&](tagPropertyInfo& property) {
      property.wIndex = aide.GetValue_WORD(u"PropertyIndex");
      property.wDiscount = aide.GetValue_WORD(u"Discount");
      property.lPropertyGold = aide.GetValue_LONGLONG(u"Price");
      property.lRecvLoveLiness = aide.GetValue_LONG(u"RecvLoveLiness");
      property.lSendLoveLiness = aide.GetValue_LONG(u"SendLoveLiness");
      WCHAR name[9] = {};
      aide.GetValue_String(u"PropertyName", name, 9);
      std::memcpy(property.szName, name, sizeof name);
    });
    LoadRows(aide, database, u"GSP_GR_LoadOnlineReward", tables.onlineRewards, [&](tagOnlineRewardInfo& reward) {
      reward.wRewardIndex = aide.GetValue_WORD(u"RewardIndex");
      reward.dwOnlineSeconds = aide.GetValue_DWORD(u"OnlineSeconds");
      reward.dwRewardScore = aide.GetValue_DWORD(u"RewardScore");
    });
    database.CloseConnection();
  } catch (IDataBaseException* e) {
    error = "database: " + win32::Utf16ToUtf8(e->GetExceptionDescribe());
    return false;
  }
  return true;
}
