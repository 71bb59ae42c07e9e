// The room list dialog against the test database, driven offscreen.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "CDlgServerItem.h"
#include "CDlgServerMatch.h"
#include "CServerInfoManager.h"
#include "RoomDatabase.h"
#include "UiTestEnvironment.h"

namespace {

using roomtest::Messages;

// Inserts the row directly and returns the identifier the database gave it; without a machine the
// room belongs to this one. A given machine must have 32 characters, and the name must contain no
// single quote, as it goes into the SQL text as it is. Port 0 lets several rooms share a machine.
WORD AddRoom(WORD game, const std::string& name, const char16_t* machine = nullptr) {
  std::string m = machine ? std::string(machine, machine + 32) : std::string();
  if (!machine) {
    std::u16string own = roomtest::Machine();
    m.assign(own.begin(), own.end());
  }
  return static_cast<WORD>(std::stoi(roomtest::AdminValue(
      "INSERT INTO game_rooms (game_id, server_name, table_count, server_port, service_machine, database_addr) "
      "VALUES (" + std::to_string(game) + ", '" + name + "', 10, 0, '" + m + "', '127.0.0.1') RETURNING server_id")));
}

// PrepareDatabase empties the room table before each test, so row numbers and counts depend on the
// rooms the test itself adds.
class RoomListDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    roomtest::PrepareDatabase();
    Messages::Install();
    Messages::Clear();
  }
  static CListCtrl* List(CDialog& dialog) { return dynamic_cast<CListCtrl*>(dialog.GetDlgItem(1012)); }
  static void Select(CDialog& dialog, int row) { List(dialog)->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }
  // Finds a row by the text of its first column, for tests that should not rely on the sort order.
  // Returns -1 when there is no such row.
  static int RowOf(CDialog& dialog, const std::u16string& name) {
    for (int i = 0; i < List(dialog)->GetItemCount(); ++i)
      if (List(dialog)->GetItemText(i, 0) == name) return i;
    return -1;
  }
  static bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
  // Qt ignores click() on a disabled button, so a click here has an effect only where a user's
  // click would.
  static void Click(CDialog& dialog, int id) { qobject_cast<QPushButton*>(dialog.GetDlgItem(id)->GetWidget())->click(); }
};

// The missing library's room is inserted first yet listed second, which shows the sorting, and the
// room of the other machine is not listed at all. Then the buttons are checked for no selection
// and for each of the two rows.
TEST_F(RoomListDialogTest, OnlyCloseEndsItAndAMissingLibraryCanBeDeletedButNotLoaded) {
  AddRoom(104, "未装房间");
  AddRoom(101, "好房间");
  AddRoom(101, "别家房间", roomtest::kOtherMachine);
  CDlgServerItem dialog;
  // An ASSERT inside the callback leaves just the callback. This flag shows afterwards that it
  // ran, and ran to its end.
  bool checked = false;
  // Must be registered before OpenGameServer, which does not return until the dialog has been
  // closed; the callback is what closes it.
  uitest::OnNextModal([&](QWidget* shown) {
    EXPECT_EQ(QStringLiteral("房间列表"), shown->windowTitle());
    CListCtrl* list = List(dialog);
    ASSERT_EQ(2, list->GetItemCount());
    EXPECT_EQ(u"好房间", list->GetItemText(0, 0));  // installed modules first
    EXPECT_FALSE(Enabled(dialog, 1000));
    EXPECT_FALSE(Enabled(dialog, 1018));
    // Escape and Return would normally end a dialog. Here both must leave it open, so a stray key
    // does not close the list.
    QTest::keyClick(list->GetWidget(), Qt::Key_Escape);
    QTest::keyClick(list->GetWidget(), Qt::Key_Return);
    EXPECT_TRUE(shown->isVisible());
    // Row 1 is the room with the missing library: 1018, which deletes, is enabled, while 1000,
    // which loads, stays disabled.
    Select(dialog, 1);
    EXPECT_TRUE(Enabled(dialog, 1018));
    EXPECT_FALSE(Enabled(dialog, 1000));
    EXPECT_FALSE(Enabled(dialog, 3));
    Select(dialog, 0);
    EXPECT_TRUE(Enabled(dialog, 1000));
    EXPECT_TRUE(Enabled(dialog, 3));
    Click(dialog, 3);  // does nothing
    checked = true;
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(dialog.OpenGameServer());
  EXPECT_TRUE(checked);
  EXPECT_TRUE(Messages::Texts().empty());
}

// Deletes three rooms through the dialog. A refused question must leave the list alone, and after
// a deletion the selection moves on, so that the next click works without another selection.
TEST_F(RoomListDialogTest, DeletingAsksAndSelectsTheRowThatTakesItsPlace) {
  AddRoom(101, "甲");
  AddRoom(101, "乙");
  AddRoom(101, "丙");
  CDlgServerItem dialog;
  uitest::OnNextModal([&](QWidget*) {
    CListCtrl* list = List(dialog);
    ASSERT_EQ(3, list->GetItemCount());
    std::u16string last = list->GetItemText(2, 0);
    Select(dialog, 2);
    // The hook answers while the click is still running, so the answer has to be set first. IDYES
    // below then stays in force for the later deletions too.
    Messages::Answer(IDNO);
    Click(dialog, 1018);
    EXPECT_EQ(3, list->GetItemCount());
    ASSERT_EQ(1u, Messages::Texts().size());
    EXPECT_EQ(u"确实要删除 [ " + last + u" ] 游戏房间吗？", Messages::Texts()[0]);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, Messages::Types()[0]);
    Messages::Answer(IDYES);
    Click(dialog, 1018);
    ASSERT_EQ(2, list->GetItemCount());
    EXPECT_EQ(1, list->GetNextItem(-1, LVNI_SELECTED));  // the new last row
    // The first click removes row 0 of two and the remaining room takes its place as the selected
    // row; the second click deletes that one. With nothing left to select, both buttons go off.
    Select(dialog, 0);
    Click(dialog, 1018);
    Click(dialog, 1018);
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_FALSE(Enabled(dialog, 1018));
    EXPECT_FALSE(Enabled(dialog, 1000));
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(dialog.OpenGameServer());
  // Counts in the table itself, since the list alone could be empty while the rows are still
  // stored.
  EXPECT_EQ("0", roomtest::AdminValue("SELECT count(*) FROM game_rooms"));
}

// A room whose library has the wrong version is refused and the dialog stays open. A second try
// with a good room ends it and leaves the start parameters in the dialog object.
TEST_F(RoomListDialogTest, LoadingChecksTheModuleAndFillsTheStartParameters) {
  WORD old = AddRoom(103, "旧房间");
  WORD good = AddRoom(101, "好房间");
  // The rule column holds hexadecimal text, so 'AB' becomes the single byte 0xAB. The score lies
  // outside the 32-bit range, to catch a narrowing on the way.
  roomtest::Admin("UPDATE game_rooms SET min_enter_score = -7000000000, custom_rule = 'AB' WHERE server_id = " +
                  std::to_string(good));
  CDlgServerItem dialog;
  uitest::OnNextModal([&](QWidget*) {
    CListCtrl* list = List(dialog);
    ASSERT_EQ(2, list->GetItemCount());
    // The game list says 0x06010100 for this game, while its library reports 0x06010009.
    Select(dialog, RowOf(dialog, u"旧房间"));  // its library is not the version the list expects
    Click(dialog, 1000);
    ASSERT_EQ(1u, Messages::Texts().size());
    EXPECT_EQ(u"[ 旧版游戏 ] 游戏服务器组件已经更新了，不能继续用于启动房间", Messages::Texts()[0]);
    Select(dialog, RowOf(dialog, u"好房间"));
    Click(dialog, 1000);
  });
  ASSERT_TRUE(dialog.OpenGameServer());
  // Two sources meet here: the attributes come from the loaded module, the option from the room's
  // row.
  const tagModuleInitParameter& p = dialog.m_ModuleInitParameter;
  EXPECT_EQ(101, p.OstrelAttrib.wKindID);
  EXPECT_EQ(good, p.OstrelOption.wServerID);
  EXPECT_EQ(-7000000000LL, p.OstrelOption.lMinEnterScore);
  EXPECT_EQ(0xAB, p.OstrelOption.cbCustomRule[0]);
  EXPECT_EQ(u"127.0.0.1", std::u16string(p.OstrelOption.szDataBaseAddr));
  (void)old;
}

// Opening by identifier shows no dialog, so no modal callback is registered. A room of another
// machine and a room without its library both give false with no message box.
TEST_F(RoomListDialogTest, OpeningByIdentifierNeedsARoomOfThisMachine) {
  WORD mine = AddRoom(101, "本机");
  WORD other = AddRoom(101, "别处", roomtest::kOtherMachine);
  WORD missing = AddRoom(104, "未装");
  CDlgServerItem byId;
  EXPECT_TRUE(byId.OpenGameServer(mine));
  EXPECT_EQ(mine, byId.m_ModuleInitParameter.OstrelOption.wServerID);
  CDlgServerItem elsewhere;
  EXPECT_FALSE(elsewhere.OpenGameServer(other));
  EXPECT_FALSE(elsewhere.OpenGameServer(missing));  // traced, not shown
  EXPECT_TRUE(Messages::Texts().empty());
}

// Each button gets a fresh dialog, so the answer of the first run can't carry over into the
// second.
TEST_F(RoomListDialogTest, MatchDialogAnswersTrueOnlyForItsOkButton) {
  for (int button : {IDOK, IDCANCEL}) {
    CDlgServerMatch match;
    uitest::OnNextModal([&](QWidget*) { Click(match, button); });
    EXPECT_EQ(button == IDOK, match.OpenGameMatch());
  }
}

// Reads the row colours from a picture of the dialog. The picture and the rectangles are taken
// inside the callback, while the dialog is open, and checked after it has closed.
TEST_F(RoomListDialogTest, ScreenshotShowsTheRowsInTheirColours) {
  AddRoom(101, "好房间");
  AddRoom(104, "未装房间");
  CDlgServerItem dialog;
  QImage shot;
  QRect first, second;
  uitest::OnNextModal([&](QWidget* shown) {
    Select(dialog, 0);
    auto* tree = static_cast<QTreeWidget*>(List(dialog)->GetWidget());
    shown->grab();  // lay out and paint once
    // visualItemRect counts from the list's viewport, but the picture covers the whole dialog, so
    // the rectangles are moved by the viewport's position in it. Rectangle and picture coordinates
    // agree at a device pixel ratio of 1.
    first = tree->visualItemRect(tree->topLevelItem(0)).translated(tree->viewport()->mapTo(shown, QPoint(0, 0)));
    second = tree->visualItemRect(tree->topLevelItem(1)).translated(tree->viewport()->mapTo(shown, QPoint(0, 0)));
    shot = shown->grab().toImage();
    Click(dialog, IDCANCEL);
  });
  dialog.OpenGameServer();
  ASSERT_FALSE(shot.isNull());
  // A selected installed row is drawn on 0x800000 (dark blue), a missing one on white
  // with grey text somewhere in it.
  EXPECT_EQ(QColor(0, 0, 128), shot.pixelColor(first.left() + 3, first.center().y()));
  // A COLORREF keeps blue in its high byte, so the 0x800000 of the selected row is QColor(0, 0,
  // 128) in Qt's order of red, green, blue.
  EXPECT_EQ(QColor(255, 255, 255), shot.pixelColor(second.left() + 3, second.center().y()));
  // Grey means three equal channels between 101 and 199, which leaves out the white background and
  // pure black. The search covers the first 90 pixels of the row and stops at the first hit.
  bool grey = false;
  for (int x = second.left(); x < second.left() + 90 && !grey; ++x)
    for (int y = second.top(); y <= second.bottom() && !grey; ++y) {
      QColor c = shot.pixelColor(x, y);
      grey = c.red() == c.green() && c.green() == c.blue() && c.red() > 100 && c.red() < 200;
    }
  EXPECT_TRUE(grey);
}

}  // namespace
