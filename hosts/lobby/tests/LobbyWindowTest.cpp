// The lobby's window against a real gameserver room, under offscreen Qt: it lists the
// servers, logs on, shows the room's tables and chairs, and a double-click on a free chair
// sits there and starts the game client.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CLobby.h"
#include "GameServerProcess.h"
#include "LobbyWindow.h"
#include "UiTestEnvironment.h"
#include "module.h"
#include "profile.h"
#include "text.h"

namespace {

constexpr const char* kPassword = "window-test-password";
constexpr DWORD kFirstGuest = 1001;

// Gives a slow step up to `rounds` turns of PumpUntil and stops at the first success. Waiting has
// to pump events, because the lobby and the window both work on this thread.
bool PumpLong(const std::function<bool()>& condition, int rounds = 6) {
  for (int i = 0; i < rounds; ++i)
    if (uitest::PumpUntil(condition)) return true;
  return false;
}

// Each test gets its own gameserver and a server list with the single entry Road. A failed
// assertion in SetUp skips the test body, but TearDown still runs.
class LobbyWindowTest : public ::testing::Test {
 protected:
  // The variables are set first because child processes take the environment as it is when they
  // start. The server comes before the list entry, which needs its port.
  void SetUp() override {
    ::setenv("HALVIK_GUEST_PASSWORD", kPassword, 1);
    ::setenv("HALVIK_PACKET_KEY", GameServerProcess::kTestKey, 1);
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("lobby-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(server_.Start({"--stepped-clock", "--room", win32::ProgramFolder() + "/rooms/beasts.ini"}))
        << server_.ErrorText();
    std::string set = "'" + win32::ProgramFolder() + "/lobby' --set-server Road 127.0.0.1:" +
                      std::to_string(server_.port()) + " --data '" + folder_.string() + "'";
    // std::system returns only when the command has ended, so the entry is written before a test
    // opens the list.
    ASSERT_EQ(std::system(set.c_str()), 0);
  }
  void TearDown() override {
    server_.Stop();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  GameServerProcess server_;
};

TEST_F(LobbyWindowTest, ListsTheRoomsTablesAndADoubleClickSits) {
  LobbyOptions options;
  options.dataFolder = folder_.string();
  options.stayOpen = true;
  // Declared before the window and so destroyed after it: the window's destructor still calls the
  // lobby.
  CLobby lobby(options);
  ASSERT_TRUE(lobby.Prepare());
  LobbyWindow window(lobby, options.dataFolder);
  window.show();

  auto* servers = window.findChild<QComboBox*>("servers");
  auto* user = window.findChild<QLineEdit*>("user");
  auto* password = window.findChild<QLineEdit*>("password");
  auto* logon = window.findChild<QPushButton*>("logon");
  auto* tables = window.findChild<QTableWidget*>("tables");
  auto* status = window.findChild<QLabel*>("status");
  ASSERT_TRUE(servers && user && password && logon && tables && status);
  ASSERT_EQ(servers->count(), 1);
  EXPECT_EQ(servers->currentText(), "Road");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);

  user->setText(QString::number(kFirstGuest));
  password->setText(kPassword);
  logon->click();
  EXPECT_TRUE(password->text().isEmpty());  // not kept in the field
  // Waits for the grid as well as the logon, since the checks below read its columns.
  ASSERT_TRUE(PumpLong([&] { return lobby.Room().OwnUser() == kFirstGuest && tables->rowCount() == 1; }))
      << status->text().toStdString();
  // Fatal, because the search for a chair needs columns and the modulo further down would divide
  // by zero.
  ASSERT_GT(tables->columnCount(), 0);
  EXPECT_FALSE(logon->isEnabled());

  // The first chair nobody sits on.
  int free = -1;
  // A free chair may have no item yet or one with empty text, as OnRoomChanged leaves it.
  for (int c = 0; c < tables->columnCount() && free < 0; ++c)
    if (tables->item(0, c) == nullptr || tables->item(0, c)->text().isEmpty()) free = c;
  ASSERT_GE(free, 0);
  // Raises the signal directly, which runs the window's own handler without working out a mouse
  // position.
  emit tables->cellDoubleClicked(0, free);
  // Both the model and the cell must show the guest, so a seat that is recorded but not drawn
  // fails too.
  ASSERT_TRUE(PumpLong([&] {
    const RoomUser* sitter = lobby.Room().Occupant(0, WORD(free));
    return sitter != nullptr && sitter->dwUserID == kFirstGuest && !tables->item(0, free)->text().isEmpty();
  })) << status->text().toStdString();
  EXPECT_TRUE(PumpLong([&] { return status->text().startsWith("started Skellan"); })) << status->text().toStdString();

  // Seated, a click on another chair (or on the own one) asks nothing.
  EXPECT_FALSE(lobby.SitAt(0, WORD(free)));
  // The modulo wraps past the last chair: with 4 chairs and the guest on 3, this asks for chair 0.
  EXPECT_FALSE(lobby.SitAt(0, WORD((free + 1) % tables->columnCount())));
  EXPECT_EQ(status->text().toStdString().find(kPassword), std::string::npos);

  // Quit comes before Run, the order the lobby program uses with a window, so Run finds the end
  // already requested.
  lobby.Quit();
  EXPECT_EQ(lobby.Run(), 0);
}

// A server list whose count runs far past its names lists the named servers and says
// how many were skipped.
TEST_F(LobbyWindowTest, AServerListCountPastItsNamesIsTold) {
  const std::u16string file = win32::Utf8ToUtf16((folder_ / "ServerInfo.INI").string());
  // Only the count is overwritten; Road stays the one named entry. 99999 does not fit a 16-bit
  // WORD and is read as 99999 - 65536 = 34463, which leaves 34462 skipped.
  ASSERT_TRUE(WritePrivateProfileStringW(u"ServerInfo", u"ItemCount", u"99999", file.c_str()));
  LobbyOptions options;
  options.dataFolder = folder_.string();
  CLobby lobby(options);
  ASSERT_TRUE(lobby.Prepare());
  // The constructor fills the list and sets the status text, so the checks need no pumping.
  LobbyWindow window(lobby, options.dataFolder);
  auto* servers = window.findChild<QComboBox*>("servers");
  auto* status = window.findChild<QLabel*>("status");
  ASSERT_TRUE(servers && status);
  ASSERT_EQ(servers->count(), 1);
  EXPECT_EQ(servers->currentText(), "Road");
  EXPECT_EQ(status->text().toStdString(),
            "the server list names 34463 servers; 34462 of them are not in the file and were skipped");
}

}  // namespace
