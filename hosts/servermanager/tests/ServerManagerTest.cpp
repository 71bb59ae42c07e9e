#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CDlgServerWizard.h"
#include "CModuleDBParameter.h"
#include "DatabaseTarget.h"
#include "GameServerLauncher.h"
#include "ModuleMessage.h"
#include "RoomConfig.h"
#include "ServerManagerDialog.h"
#include "SharedCluster.h"
#include "UiTestEnvironment.h"
#include "text.h"

namespace {

std::vector<std::u16string> g_messages;
int Record(const WCHAR* text, UINT) {
  g_messages.emplace_back(text);
  return IDOK;
}

TEST(DatabaseTargetTest, UrisReadAndWrittenWithoutLosingAnyCharacter) {
  db::ConnectionSettings s;
  ASSERT_TRUE(DatabaseTarget::ParseUri("postgresql://halvik:p%40ss%2Fw@db.example:6000/platform", s));
  EXPECT_EQ(u"halvik", s.user);
  EXPECT_EQ(u"p@ss/w", s.password);
  EXPECT_EQ(u"db.example", s.host);
  EXPECT_EQ(6000, s.port);
  EXPECT_EQ(u"platform", s.database);
  ASSERT_TRUE(DatabaseTarget::ParseUri("host=10.0.0.2 port=5433 dbname=x user=y", s));
  EXPECT_EQ(u"10.0.0.2", s.host);
  EXPECT_EQ(5433, s.port);
  EXPECT_FALSE(DatabaseTarget::ParseUri("postgresql://h:99999/d", s));
  EXPECT_FALSE(DatabaseTarget::ParseUri("this is = not", s));

  // A primary and its standby: every server with its port, written back the same way for
  // the rooms (whose reader takes that form).
  struct Case {
    const char* uri;
    const char16_t* host;
  } several[] = {
      {"postgresql://u:p%40@127.0.0.1:5433,127.0.0.1:5434/d?target_session_attrs=read-write",
       u"127.0.0.1:5433,127.0.0.1:5434"},
      {"host=a,b port=7 dbname=d user=u password=p@", u"a:7,b:7"},
  };
  for (const Case& c : several) {
    ASSERT_TRUE(DatabaseTarget::ParseUri(c.uri, s)) << c.uri;
    EXPECT_EQ(c.host, s.host);
    EXPECT_EQ("postgresql://u:p%40@" + win32::Utf16ToUtf8(c.host) + "/d?target_session_attrs=read-write",
              DatabaseTarget::UriOf(s));
  }
  EXPECT_FALSE(DatabaseTarget::ParseUri("host=a,b,c port=1,2 dbname=d user=u", s));
}

tagModuleInitParameter SampleRoom() {
  tagModuleInitParameter room{};
  CopyText(room.OstrelAttrib.szServerDLLName, u"DiceServer.DLL");
  tagOstrelOption& o = room.OstrelOption;
  o.wServerID = 7;
  o.wKindID = 9001;
  o.wServerPort = 4321;
  o.wTableCount = 12;
  o.lCellScore = 50;
  o.lMinEnterScore = 1000;
  o.lMaxEnterScore = 9'000'000'000LL;
  o.wServerType = GAME_GENRE_GOLD;
  o.dwServerRule = SR_ALLOW_ANDROID_ATTEND;
  CopyText(o.szServerName, u"管理器房间");
  return room;
}

TEST(GameServerLauncherTest, StartsTheProgramWithTheRoomFileAndKeepsTheDatabaseOffItsCommandLine) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("servermanager-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::path script = folder / "gameserver", out = folder / "seen";
  {
    std::ofstream file(script);
    file << "#!/bin/sh\necho \"$@\" > '" << out.string() << "'\necho \"$HALVIK_DATABASE\" >> '" << out.string()
         << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  std::string roomFile;
  {
    GameServerLauncher launcher("postgresql://u:secret@h:1/d", script.string());
    roomFile = launcher.RoomFilePath(7);
    ASSERT_FALSE(roomFile.empty());
    EXPECT_EQ(std::filesystem::perms::owner_all,
              std::filesystem::status(std::filesystem::path(roomFile).parent_path()).permissions());
    std::string error;
    pid_t child = launcher.Start(SampleRoom(), &error);
    ASSERT_GT(child, 0) << error;
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream seen(out);
    std::stringstream text;
    text << seen.rdbuf();
    EXPECT_EQ("--room " + roomFile + " --port 4321\npostgresql://u:secret@h:1/d\n", text.str());

    // The game server reads the room back as it was stored; what the room leaves at 0
    // keeps the game server's own defaults.
    RoomConfig config;
    ASSERT_TRUE(LoadRoomConfig(roomFile, config, error)) << error;
    EXPECT_EQ("DiceServer", config.moduleName);
    EXPECT_EQ(7, config.option.wServerID);
    EXPECT_EQ(12, config.option.wTableCount);
    EXPECT_EQ(50, config.option.lCellScore);
    EXPECT_EQ(9'000'000'000LL, config.option.lMaxEnterScore);
    EXPECT_EQ(u"管理器房间", std::u16string(config.option.szServerName));
    EXPECT_EQ(RoomConfig().option.wMaxPlayer, config.option.wMaxPlayer);

    tagModuleInitParameter climbing = SampleRoom();
    CopyText(climbing.OstrelAttrib.szServerDLLName, u"../Dice.dll");
    EXPECT_EQ(-1, launcher.Start(climbing, &error));
    EXPECT_NE(std::string::npos, error.find("not a library name"));

    GameServerLauncher missing("x", (folder / "nothing").string());
    EXPECT_EQ(-1, missing.Start(SampleRoom(), &error));
    EXPECT_NE(std::string::npos, error.find("nothing"));
  }
  EXPECT_FALSE(std::filesystem::exists(roomFile));  // the private folder goes with the launcher
  std::filesystem::remove_all(folder);
}

TEST(ServerManagerTest, CreatesARoomAndStartsItsGameServer) {
  uitest::App();
  SetModuleMessageHook(&Record);
  const db::ConnectionSettings s = dbtest::SharedCluster().Settings();
  DatabaseTarget database;
  std::string uri = "postgresql://" + win32::Utf16ToUtf8(s.user) + ":" + win32::Utf16ToUtf8(s.password) + "@" +
                    win32::Utf16ToUtf8(s.host) + ":" + std::to_string(s.port) + "/" + win32::Utf16ToUtf8(s.database);
  ASSERT_NO_THROW(database.Open(uri));
  dbtest::SharedCluster().Admin("DELETE FROM game_rooms; DELETE FROM game_game_items;");
  ASSERT_TRUE(database.RegisterModule(u"RoomTestGame.dll"));
  EXPECT_FALSE(database.RegisterModule(u"../RoomTestGame.dll"));
  EXPECT_EQ("测试游戏|100729088", dbtest::SharedCluster().AdminValue(
                                        "SELECT game_name || '|' || server_version FROM game_game_items"));
  CModuleDBParameter settings;
  settings.SetPlatformDBParameter(database.Parameter());

  std::vector<unsigned> started;
  ServerManagerDialog manager([&](const tagModuleInitParameter& room, std::string*) {
    started.push_back(room.OstrelOption.wServerID);
    return pid_t(4242);
  });
  uitest::OnNextModal([](QWidget* shown) {
    auto* wizard = dynamic_cast<CDialog*>(reinterpret_cast<CWnd*>(shown->property("halvikWnd").value<quintptr>()));
    ASSERT_NE(nullptr, wizard);
    auto& steps = static_cast<CDlgServerWizard*>(wizard)->WizardItem1();
    steps.ModuleList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    qobject_cast<QPushButton*>(wizard->GetDlgItem(1067)->GetWidget())->click();
    CDlgServerOptionItem* basic = static_cast<CDlgServerWizard*>(wizard)->WizardItem2().GetOptionItem(0);
    basic->SetDlgItemText(1001, u"管理器房间");
    basic->SetDlgItemText(1022, u"101");  // the kind the room is listed under
    for (QLineEdit* field : basic->GetDlgItem(1017)->GetWidget()->findChildren<QLineEdit*>())
      field->setText(QStringLiteral("7"));
    qobject_cast<QPushButton*>(wizard->GetDlgItem(1076)->GetWidget())->click();
    if (shown->isVisible()) qobject_cast<QPushButton*>(wizard->GetDlgItem(IDCANCEL)->GetWidget())->click();
  });
  manager.CreateRoom();
  WORD created = manager.LastRoom().OstrelOption.wServerID;
  ASSERT_NE(0, created) << (g_messages.empty() ? "" : win32::Utf16ToUtf8(g_messages.back()));

  uitest::OnNextModal([](QWidget* shown) {
    auto* list = reinterpret_cast<CWnd*>(shown->property("halvikWnd").value<quintptr>());
    dynamic_cast<CListCtrl*>(list->GetDlgItem(1012))->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    qobject_cast<QPushButton*>(list->GetDlgItem(1000)->GetWidget())->click();
    if (shown->isVisible()) qobject_cast<QPushButton*>(list->GetDlgItem(IDCANCEL)->GetWidget())->click();
  });
  manager.StartRoom();
  EXPECT_EQ(std::vector<unsigned>{created}, started);
  EXPECT_EQ(u"管理器房间", std::u16string(manager.LastRoom().OstrelOption.szServerName));
  SetModuleMessageHook(nullptr);
}

}  // namespace
