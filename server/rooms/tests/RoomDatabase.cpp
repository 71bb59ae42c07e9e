/*
 * Gives the room tests a known database and a record of message boxes. PrepareDatabase applies the
 * schema on its first call and resets the rooms and the game list on each call, so tests start
 * from the same rows. Record, once installed as the hook, stores text and type and returns the
 * current answer at once, so no box waits for a user.
 */
#include "RoomDatabase.h"

#include "CVoskService.h"
#include "ModuleMessage.h"
#include "PlatformSchema.h"
#include "SharedCluster.h"
#include "db/Connection.h"
#include "text.h"

namespace roomtest {
namespace {
std::vector<std::u16string> g_texts;
std::vector<UINT> g_types;
int g_answer = IDOK;

// Text and type are added together, so the same index in both lists belongs to the same box. A
// null text is kept as an empty one.
int Record(const WCHAR* text, UINT type) {
  g_texts.emplace_back(text ? text : u"");
  g_types.push_back(type);
  return g_answer;
}

void Copy(WCHAR (&target)[32], const std::u16string& text) { CopyText(target, text); }
}  // namespace

CModuleDBParameter& Settings() {
  // Never deleted, so the process-wide pointer to it stays valid until the program ends.
  static CModuleDBParameter* settings = [] {
    auto* made = new CModuleDBParameter;
    const db::ConnectionSettings s = dbtest::SharedCluster().Settings();
    tagDataBaseParameter p{};
    p.wDataBasePort = s.port;
    Copy(p.szDataBaseAddr, s.host);
    Copy(p.szDataBaseUser, s.user);
    Copy(p.szDataBasePass, s.password);
    Copy(p.szDataBaseName, s.database);
    made->SetPlatformDBParameter(p);
    return made;
  }();
  return *settings;
}

void PrepareDatabase() {
  static bool applied = [] {
    db::Connection c;
    c.Open(dbtest::SharedCluster().Settings());
    schema::ApplyPlatformSchema(c);
    return true;
  }();
  (void)applied;
  Settings();
  // 100729088 is 0x06010100, the version the store tests expect in hexadecimal.
  Admin(
      "DELETE FROM game_rooms; DELETE FROM game_game_items;"
      "INSERT INTO game_game_items (game_id, game_name, client_version, server_version, database_addr, "
      "database_name, server_dll_name, client_exe_name) VALUES "
      "(101, '测试游戏', 100, 100729088, '10.0.0.1', 'TestGameDB', 'RoomTestGame.dll', 'TestGame.exe'),"
      "(102, '百人游戏', 100, 100729088, '10.0.0.2', 'BigGameDB', 'RoomTestBigGame.dll', 'BigGame.exe'),"
      "(103, '旧版游戏', 100, 100729088, '', 'OldGameDB', 'RoomTestOldGame.dll', 'OldGame.exe'),"
      "(104, '未装游戏', 100, 100729088, '', 'LostGameDB', 'RoomTestMissing.dll', 'Lost.exe');");
}

void Admin(const std::string& sql) { dbtest::SharedCluster().Admin(sql); }
std::string AdminValue(const std::string& sql) { return dbtest::SharedCluster().AdminValue(sql); }

std::u16string Machine() {
  // Room for 32 characters and the terminator.
  WCHAR id[33] = {};
  CVoskService::GetMachineID(id);
  return id;
}

void Messages::Install() { SetModuleMessageHook(&Record); }
std::vector<std::u16string>& Messages::Texts() { return g_texts; }
std::vector<UINT>& Messages::Types() { return g_types; }
void Messages::Answer(int answer) { g_answer = answer; }
void Messages::Clear() {
  g_texts.clear();
  g_types.clear();
  g_answer = IDOK;
}

}  // namespace roomtest
