/*
 * Checks that options survive the trip through the registry and that stored values outside their
 * range are corrected on load. Tests plant or read values with their own CVoskRegKey, beside the
 * CParameterGlobal under test, so both the loaded fields and the stored form are seen. The
 * password tests also search the hive file for the plain text and change the key file or the
 * configuration folder to provoke failures. The rest cover options per game kind, settings per
 * room and the registered instance.
 */
#include "CParameterGlobal.h"
#include "CVoskRegKey.h"
#include "LocalDataFixture.h"
#include "protect.h"
#include "registry.h"

#include <sys/stat.h>

namespace {

class Parameter : public LocalDataTest {
 protected:
  // Creates the key when it is missing. ASSERT requires a void function and ends just this helper,
  // not the test that called it.
  static void Put(LPCTSTR keyName, LPCTSTR name, DWORD value, LPCTSTR mainKey = u"Lobby") {
    CVoskRegKey key;
    ASSERT_TRUE(key.OpenRegKey(mainKey, keyName, true));
    ASSERT_TRUE(key.WriteValue(name, value));
  }
  // The fallback is a value that no test stores, so a missing value is not mistaken for a stored
  // 0.
  static DWORD Get(LPCTSTR keyName, LPCTSTR name, LPCTSTR mainKey = u"Lobby") {
    CVoskRegKey key;
    EXPECT_TRUE(key.OpenRegKey(mainKey, keyName, false));
    return key.GetValue(name, 0xDEADBEEF);
  }
  // Gives the registry type of a value without reading its data; a missing value leaves REG_NONE.
  static DWORD Kind(LPCTSTR keyName, LPCTSTR name) {
    CVoskRegKey key;
    EXPECT_TRUE(key.OpenRegKey(keyName, false));
    DWORD type = REG_NONE;
    DWORD size = 0;
    RegQueryValueExW(key.GetRegKey(), name, nullptr, &type, nullptr, &size);
    return type;
  }
};

TEST_F(Parameter, StoredValuesLoadWithTheirRules) {
  // Most rows probe one rule. InviteMode 258 has 2 in its low byte but loads as 0, because the
  // whole number is checked; RenderColorH 0x10012 is merely narrowed and loads as 0x12; a flag
  // stored as 9 loads as true.
  struct Case {
    const char16_t* key;
    const char16_t* name;
    DWORD stored;
    // Returns double so that flags, bytes, words and real numbers fit one table; each of these
    // converts without loss.
    std::function<double(const CParameterGlobal&)> field;
    double expected;
  } cases[] = {
      {u"Option\\Golbal", u"InviteMode", 5, [](auto& p) { return p.m_cbInviteMode; }, 0},
      {u"Option\\Golbal", u"InviteMode", 2, [](auto& p) { return p.m_cbInviteMode; }, 2},
      {u"Option\\Golbal", u"InviteMode", 258, [](auto& p) { return p.m_cbInviteMode; }, 0},
      {u"Option\\Golbal", u"ActionHitAutoJoin", 1, [](auto& p) { return p.m_cbActionHitAutoJoin; }, 3},
      {u"Option\\Golbal", u"ActionHitAutoJoin", 4, [](auto& p) { return p.m_cbActionHitAutoJoin; }, 4},
      {u"Option\\Golbal", u"MessageMode", 7, [](auto& p) { return p.m_cbMessageMode; }, 1},
      {u"Option\\Golbal", u"MessageMode", 2, [](auto& p) { return p.m_cbMessageMode; }, 2},
      {u"Option\\Golbal", u"MessageMode", 0, [](auto& p) { return p.m_cbMessageMode; }, 0},
      {u"Option\\Golbal", u"ActionLeftDoubleList", 3, [](auto& p) { return p.m_cbActionLeftDoubleList; }, 1},
      {u"Option\\Golbal", u"ActionLeftDoubleList", 0, [](auto& p) { return p.m_cbActionLeftDoubleList; }, 0},
      {u"Option\\Golbal", u"ActionLeftDoubleList", 2, [](auto& p) { return p.m_cbActionLeftDoubleList; }, 2},
      {u"Option\\ProxyServer", u"ProxyType", 4, [](auto& p) { return p.m_cbProxyType; }, 0},
      {u"Option\\ProxyServer", u"ProxyType", 3, [](auto& p) { return p.m_cbProxyType; }, 3},
      {u"Option\\ProxyServer", u"ProxyPort", 1080, [](auto& p) { return p.m_ProxyServer.wProxyPort; }, 1080},
      {u"Option\\Interface", u"RenderColorS", 150, [](auto& p) { return p.m_dRenderColorS; }, 0.5},
      {u"Option\\Interface", u"RenderColorB", 0, [](auto& p) { return p.m_dRenderColorB; }, -1.0},
      {u"Option\\Interface", u"RenderColorH", 0x10012, [](auto& p) { return p.m_wRenderColorH; }, 0x12},
      {u"Option\\Interface", u"SalienceTable", 0, [](auto& p) { return p.m_bSalienceTable; }, 0},
      {u"Option\\Interface", u"FullScreenBrowse", 9, [](auto& p) { return p.m_bFullScreenBrowse; }, 1},
      {u"Option\\Golbal", u"LimitDetest", 1, [](auto& p) { return p.m_bLimitDetest; }, 1},
      {u"Option\\Golbal", u"WhisperHotKey", 0x0241, [](auto& p) { return p.m_wWhisperHotKey; }, 0x0241},
      {u"Option\\Golbal", u"ChatTX", 0xFF, [](auto& p) { return p.m_crChatTX; }, 0xFF},
  };
  for (const Case& c : cases) {
    CVoskRegKey cleaner;
    // Removes what the previous row stored, so each row sees its own value and nothing else. The
    // empty name opens the main key itself, below which Option lies.
    if (cleaner.OpenRegKey(u"", false)) cleaner.RecurseDeleteKey(u"Option");
    Put(c.key, c.name, c.stored);
    // A new object for each row, as a load keeps the fields it finds no value for and would carry
    // over the last result.
    CParameterGlobal p;
    p.LoadParameter();
    EXPECT_DOUBLE_EQ(c.field(p), c.expected) << win32::Utf16ToUtf8(c.name) << " stored " << c.stored;
  }
}

TEST_F(Parameter, DefaultsStayWhenKeysOrValuesAreMissingOrOfAnotherKind) {
  CParameterGlobal p;
  // Nothing has been stored yet, so the three groups are missing and the constructor's defaults
  // must remain.
  p.LoadParameter();
  EXPECT_TRUE(p.m_bSalienceTable);
  EXPECT_EQ(p.m_wRenderColorH, 203);
  EXPECT_EQ(p.m_cbActionHitAutoJoin, 3);
  EXPECT_EQ(p.m_cbActionLeftDoubleList, 1);
  EXPECT_EQ(p.m_wBossHotKey, 0x027B);
  EXPECT_EQ(p.m_wWhisperHotKey, 0x007A);
  EXPECT_TRUE(p.m_bNotifyFriendCome);
  EXPECT_FALSE(p.m_bLimitDetest);

  CVoskRegKey key;
  ASSERT_TRUE(key.OpenRegKey(u"Option\\Golbal", true));
  // Both texts hold numbers that would change the result if they were converted, so the checks
  // show that a value of another type is ignored.
  ASSERT_TRUE(key.WriteString(u"AllowSound", u"0"));
  ASSERT_TRUE(key.WriteString(u"InviteMode", u"2"));
  // Neither the default 0 nor the stored 2, which proves that the load keeps the current value and
  // does not reset it.
  p.m_cbInviteMode = 1;
  p.LoadParameter();
  EXPECT_TRUE(p.m_bAllowSound);
  EXPECT_EQ(p.m_cbInviteMode, 1);
}

TEST_F(Parameter, SavedOptionsLoadBackIncludingLimitDetest) {
  CParameterGlobal saved;
  // The flags and modes set here differ from their defaults, so a load that read nothing would be
  // noticed.
  saved.m_bSalienceTable = false;
  // 0.5 and -0.25 scale exactly to 150 and 75, so truncation loses nothing and they can be
  // compared after the round trip.
  saved.m_dRenderColorS = 0.5;
  saved.m_dRenderColorB = -0.25;
  saved.m_cbInviteMode = 2;
  saved.m_cbMessageMode = 2;
  saved.m_cbActionHitAutoJoin = 4;
  saved.m_bLimitDetest = true;
  saved.m_bNotifyFriendCome = false;
  saved.m_crWhisperTX = 0x00FF8040;
  saved.m_wBossHotKey = 0x0151;
  saved.m_cbProxyType = 3;
  saved.m_ProxyServer.wProxyPort = 1080;
  TCHAR user[32], server[32];
  CopyText(user, u"代理用户");
  CopyText(server, u"proxy.example.org");
  std::memcpy(saved.m_ProxyServer.szUserName, user, sizeof(user));
  std::memcpy(saved.m_ProxyServer.szProxyServer, server, sizeof(server));
  ASSERT_TRUE(saved.SaveParameter());
  EXPECT_EQ(Get(u"Option\\Interface", u"RenderColorS"), 150u);
  EXPECT_EQ(Get(u"Option\\Interface", u"RenderColorB"), 75u);
  EXPECT_EQ(Get(u"Option\\Golbal", u"LimitDetest"), 1u);

  CParameterGlobal loaded;
  loaded.LoadParameter();
  EXPECT_FALSE(loaded.m_bSalienceTable);
  EXPECT_DOUBLE_EQ(loaded.m_dRenderColorS, 0.5);
  EXPECT_DOUBLE_EQ(loaded.m_dRenderColorB, -0.25);
  EXPECT_EQ(loaded.m_cbInviteMode, 2);
  EXPECT_EQ(loaded.m_cbMessageMode, 2);
  EXPECT_EQ(loaded.m_cbActionHitAutoJoin, 4);
  EXPECT_TRUE(loaded.m_bLimitDetest);
  EXPECT_FALSE(loaded.m_bNotifyFriendCome);
  EXPECT_EQ(loaded.m_crWhisperTX, 0x00FF8040u);
  EXPECT_EQ(loaded.m_wBossHotKey, 0x0151);
  EXPECT_EQ(loaded.m_cbProxyType, 3);
  EXPECT_EQ(loaded.m_ProxyServer.wProxyPort, 1080);
  // Compares all 194 bytes, so the characters after each terminator and the empty password must
  // match as well.
  EXPECT_EQ(std::memcmp(&loaded.m_ProxyServer, &saved.m_ProxyServer, sizeof(tagProxyServer)), 0);

  // Out-of-range colours are stored within the number's range.
  saved.m_dRenderColorS = -5.0;
  ASSERT_TRUE(saved.SaveParameter());
  EXPECT_EQ(Get(u"Option\\Interface", u"RenderColorS"), 0u);
}

TEST_F(Parameter, TheProxyPasswordIsStoredProtected) {
  CParameterGlobal saved;
  TCHAR password[32];
  CopyText(password, u"Secr3t-口令");
  std::memcpy(saved.m_ProxyServer.szPassword, password, sizeof(password));
  ASSERT_TRUE(saved.SaveParameter());
  EXPECT_EQ(Kind(u"Option\\ProxyServer", u"Password"), REG_BINARY);
  // Neither the hive nor any other file of the user holds the text.
  std::string hive = Slurp(win32::RegistryHivePath());
  std::u16string text = u"Secr3t";
  // The same text as UTF-16 bytes, the form a plain registry text would take. The search below for
  // single-byte characters covers the other form.
  std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  EXPECT_EQ(hive.find(utf16), std::string::npos);
  EXPECT_EQ(hive.find("Secr3t"), std::string::npos);

  CParameterGlobal loaded;
  loaded.LoadParameter();
  TCHAR back[32];
  std::memcpy(back, loaded.m_ProxyServer.szPassword, sizeof(back));
  EXPECT_EQ(std::u16string(back), u"Secr3t-口令");
  EXPECT_EQ(loaded.GetPasswordError(), "");

  // A key file others may read is not used: the save fails and writes no text in its place.
  ASSERT_EQ(chmod(win32::ProtectKeyPath().c_str(), 0644), 0);
  EXPECT_FALSE(saved.SaveParameter());
  // The message names the mode the key file needs, so the user can correct it.
  EXPECT_NE(saved.GetPasswordError().find("0600"), std::string::npos);
  // Still binary: the failed save left the value sealed by the earlier one in place.
  EXPECT_EQ(Kind(u"Option\\ProxyServer", u"Password"), REG_BINARY);
  ASSERT_EQ(chmod(win32::ProtectKeyPath().c_str(), 0600), 0);

  // Another user's key (or an altered blob) gives nothing, and loses nothing stored.
  setenv("XDG_CONFIG_HOME", (dir_ + "/other").c_str(), 1);
  std::filesystem::create_directories(dir_ + "/other/HalvikGamePlatform");
  // Copies the hive but not the key file, so the sealed password arrives without the key that
  // opens it.
  std::filesystem::copy_file(dir_ + "/config/HalvikGamePlatform/registry.hive",
                             dir_ + "/other/HalvikGamePlatform/registry.hive");
  // Gives the new folder a key of its own, so the load below meets a wrong key and not a missing
  // one.
  ASSERT_TRUE(win32::Protect("own key").ok());
  CParameterGlobal foreign;
  foreign.LoadParameter();
  // The password is emptied before unsealing is tried, so a failure leaves an empty field.
  EXPECT_EQ(foreign.m_ProxyServer.szPassword[0], 0);
  EXPECT_NE(foreign.GetPasswordError().find("another"), std::string::npos);
  EXPECT_EQ(foreign.GetPasswordError().find("Secr3t"), std::string::npos);
  // A load that cannot open the blob does not overwrite it, so it can still be read once the right
  // key is back.
  EXPECT_EQ(Kind(u"Option\\ProxyServer", u"Password"), REG_BINARY);
}

TEST_F(Parameter, ALegacyPlainPasswordLoadsOnceAndIsStoredProtected) {
  {
    CVoskRegKey key;
    ASSERT_TRUE(key.OpenRegKey(u"Option\\ProxyServer", true));
    // Stored as text, which is what sends the load down its conversion path.
    ASSERT_TRUE(key.WriteString(u"Password", u"oldplain"));
  }
  CParameterGlobal loaded;
  loaded.LoadParameter();
  TCHAR back[32];
  std::memcpy(back, loaded.m_ProxyServer.szPassword, sizeof(back));
  EXPECT_EQ(std::u16string(back), u"oldplain");
  // Converted by the load itself; SaveParameter has not been called.
  EXPECT_EQ(Kind(u"Option\\ProxyServer", u"Password"), REG_BINARY);
  std::u16string text = u"oldplain";
  std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  // The old text must be gone from the file's bytes too, not just hidden behind the new value.
  EXPECT_EQ(Slurp(win32::RegistryHivePath()).find(utf16), std::string::npos);

  // A second object reads the sealed form, which shows that the converted value is complete.
  CParameterGlobal again;
  again.LoadParameter();
  std::memcpy(back, again.m_ProxyServer.szPassword, sizeof(back));
  EXPECT_EQ(std::u16string(back), u"oldplain");
}

TEST_F(Parameter, GameKindsKeepTheirOptionsUnderTheirProcessName) {
  // The name is kept up to its first dot and to at most 15 characters: A.b.c gives A, and the 20
  // letters are cut after O. An empty name is accepted.
  struct Case {
    const char16_t* process;
    const char16_t* kept;
  } cases[] = {
      {u"Ferrow.exe", u"Ferrow"},
      {u"ABCDEFGHIJKLMNOPQRST", u"ABCDEFGHIJKLMNO"},
      {u"Short", u"Short"},
      {u"A.b.c", u"A"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    CParameterGame game;
    EXPECT_TRUE(game.InitParameter(c.process));
    EXPECT_EQ(std::u16string(game.GetProcessName()), c.kept);
  }

  CParameterGlobal global;
  tagGameKind kind{};
  kind.wKindID = 7;
  CopyText(kind.szProcessName, u"Ferrow.exe");
  // Stored before the first request, because that request loads the options and later ones do not.
  // These lie under the game's own main key, not under Lobby.
  Put(u"ServerOption", u"MaxFleeRate", 1234, u"Ferrow");
  // A signed score travels as its 32-bit pattern: -100 is stored as 4294967196 and converted back
  // on load.
  Put(u"ServerOption", u"MinGameScore", DWORD(-100), u"Ferrow");
  CParameterGame* game = global.GetParameterGame(&kind);
  ASSERT_NE(game, nullptr);
  // The same pointer again, so changes made through it are not lost between requests.
  EXPECT_EQ(global.GetParameterGame(&kind), game);
  EXPECT_EQ(game->m_wMaxFleeRate, 1234);
  EXPECT_EQ(game->m_lMinGameScore, -100);
  // Nothing was stored for this one, so the default stays beside the two loaded values.
  EXPECT_EQ(game->m_lMaxGameScore, 2147483647);
  EXPECT_FALSE(game->m_bLimitWinRate);

  game->m_bLimitGameScore = true;
  game->m_lMaxGameScore = -5;
  // Saving the global options also saves the changed game kind, which the next two checks read
  // from the game's key.
  ASSERT_TRUE(global.SaveParameter());
  EXPECT_EQ(Get(u"ServerOption", u"LimitGameScore", u"Ferrow"), 1u);
  EXPECT_EQ(Get(u"ServerOption", u"MaxGameScore", u"Ferrow"), DWORD(-5));

  // Made outside the global object, so it shows the bare defaults and then what the save above
  // left in the registry.
  CParameterGame fresh;
  EXPECT_EQ(fresh.m_lMinGameScore, -2147483646);
  EXPECT_EQ(fresh.m_wMaxFleeRate, 5000);
  EXPECT_FALSE(fresh.LoadParameter());  // no process name
  fresh.InitParameter(u"Ferrow.exe");
  EXPECT_TRUE(fresh.LoadParameter());
  EXPECT_TRUE(fresh.m_bLimitGameScore);

  // A room needs just its identifier, as nothing is loaded for it.
  tagGameServer room{};
  room.wServerID = 3;
  CParameterServer* server = global.GetParameterServer(&room);
  ASSERT_NE(server, nullptr);
  EXPECT_FALSE(server->m_bTakePassword);
  EXPECT_EQ(server->m_szPassword[0], 0);
  EXPECT_EQ(global.GetParameterServer(&room), server);
  EXPECT_EQ(global.GetParameterGame(nullptr), nullptr);
}

// The inner scope destroys the second object first. That must not clear the registration, which
// ends when the first object goes.
TEST_F(Parameter, TheFirstObjectIsTheInstance) {
  EXPECT_EQ(CParameterGlobal::GetInstance(), nullptr);
  {
    CParameterGlobal first;
    CParameterGlobal second;
    EXPECT_EQ(CParameterGlobal::GetInstance(), &first);
  }
  EXPECT_EQ(CParameterGlobal::GetInstance(), nullptr);
}

}  // namespace
