/*
 * Checks the room list and the module list as real widgets: cell texts, the row at which a record
 * is inserted, sorting by header clicks and row colours. The fixture creates both lists in one
 * host dialog, and the tests read the order back through the records behind the rows. Records are
 * passed by address and live in the test body for as long as it looks at the rows.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "CDialog.h"
#include "CModuleListControl.h"
#include "CServerListControl.h"
#include "UiTestEnvironment.h"

namespace {

// The table count follows from the identifier: 10, 20, 0, 10, 20, 0 for rooms 1 to 6, which gives
// the sort test its equal pairs. A native version of 0 stands for a room without an installed
// library.
tagGameServerInfo Room(WORD id, const char16_t* game, const char16_t* name, DWORD native, WORD port = 0, WORD kind = 0) {
  tagGameServerInfo room{};
  room.wServerID = id;
  room.wGameID = 200 + id;
  room.wKindID = kind;
  room.wServerPort = port;
  room.wTableCount = static_cast<WORD>(10 * (id % 3));
  room.dwServerVersion = 0x06010100;
  room.dwNativeVersion = native;
  room.wServerType = 3;
  CopyText(room.szGameName, game);
  CopyText(room.szServerName, name);
  return room;
}

class ListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget, and the lists need the host as
    // their parent.
    uitest::App();
    ASSERT_TRUE(host_.Create());
    ASSERT_TRUE(rooms_.Create(LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, RECT{0, 0, 900, 400}, &host_, 1012));
    ASSERT_TRUE(modules_.Create(LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, RECT{0, 0, 900, 400}, &host_, 1002));
  }
  std::vector<WORD> Order() const {
    std::vector<WORD> ids;
    for (int i = 0; i < rooms_.GetItemCount(); ++i) ids.push_back(rooms_.GetServerInfo(i)->wServerID);
    return ids;
  }
  void ClickHeader(int column) {
    QHeaderView* header = static_cast<QTreeWidget*>(rooms_.GetWidget())->header();
    // The section position is in viewport coordinates, so the click goes to the viewport; 5 pixels
    // further right lands inside the column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  // Declared before the lists, so it is destroyed after them.
  CDialog host_{DlgTemplate{u"host", 900, 400, WS_VISIBLE, {}}};
  CServerListControl rooms_;
  CModuleListControl modules_;
};

TEST_F(ListsTest, RoomRowsTheirCellsAndWhereTheyAreInserted) {
  EXPECT_EQ(13, rooms_.GetColumnCount());
  EXPECT_EQ(u"数据库地址", rooms_.GetColumnText(10));
  EXPECT_EQ(LVCFMT_CENTER, rooms_.GetColumnFormat(4));
  tagGameServerInfo a = Room(1, u"B", u"m", 0x06010100, 0, 0);
  tagGameServerInfo b = Room(2, u"C", u"a", 0x06010100, 7000, 9);
  tagGameServerInfo missing = Room(3, u"A", u"z", 0);
  rooms_.InsertServerInfo(&a);
  rooms_.InsertServerInfo(&a);  // the same record again: one row
  rooms_.InsertServerInfo(&missing);
  rooms_.InsertServerInfo(&b);  // game "C" sorts after "B", but its name "a" before "m": before that row
  // Room 3 stays last although its game "A" sorts first, because it has no native version.
  EXPECT_EQ((std::vector<WORD>{2, 1, 3}), Order());
  // Port 0 is shown as a dash.
  EXPECT_EQ(u"-", rooms_.GetItemText(1, 4));
  EXPECT_EQ(u"7000", rooms_.GetItemText(0, 4));
  EXPECT_EQ(u"201", rooms_.GetItemText(1, 6));  // kind 0 shows the game
  EXPECT_EQ(u"9", rooms_.GetItemText(0, 6));
  EXPECT_EQ(u"财富类型", rooms_.GetItemText(0, 2));
}

TEST_F(ListsTest, HeaderClicksAlternateTheOrderAndEqualRowsStayInPlace) {
  std::vector<tagGameServerInfo> rooms = {Room(1, u"G", u"e", 1), Room(2, u"G", u"d", 1), Room(3, u"G", u"c", 1),
                                          Room(4, u"G", u"b", 1), Room(5, u"G", u"a", 1), Room(6, u"G", u"f", 0)};
  // Taken by reference, so each insert gets the address of a different vector element that
  // outlives the checks.
  for (auto& room : rooms) rooms_.InsertServerInfo(&room);
  // Names "a" to "e" belong to rooms 5 down to 1; room 6 has no native version and goes to the
  // end.
  EXPECT_EQ((std::vector<WORD>{5, 4, 3, 2, 1, 6}), Order());
  ClickHeader(3);  // tables 10, 20, 0, 10, 20 by id: equal counts keep their order
  // The counts read 0, 0, 10, 10, 20, 20. Rooms 4 and 1, and 5 and 2, stand as they did before the
  // click, while room 6 moves ahead of room 3.
  EXPECT_EQ((std::vector<WORD>{6, 3, 4, 1, 5, 2}), Order());
  // The flag already reads false after this ascending sort, and the next click on the same column
  // sorts downwards.
  EXPECT_FALSE(rooms_.IsAscending());
  ClickHeader(3);
  EXPECT_EQ((std::vector<WORD>{5, 2, 4, 1, 3, 6}), Order());
  ClickHeader(0);  // another column: ascending again
  // Room 6 leads both ascending sorts and ends the descending one, here in spite of its name "f".
  EXPECT_EQ((std::vector<WORD>{6, 5, 4, 3, 2, 1}), Order());
}

TEST_F(ListsTest, RowsAreColouredByTheirModulesState) {
  // The native version of missing stays 0 from the initialisation. The game names are chosen so
  // that "0" would sort first by name alone, yet its row is expected last.
  tagGameModuleInfo installed{}, pending{}, missing{};
  for (auto* m : {&installed, &pending, &missing}) m->dwServerVersion = 0x06010100;
  installed.dwNativeVersion = 0x06010100;
  pending.dwNativeVersion = 0x06010200;
  CopyText(installed.szGameName, u"b");
  CopyText(pending.szGameName, u"a");
  CopyText(missing.szGameName, u"0");
  modules_.InsertModuleInfo(&installed);
  modules_.InsertModuleInfo(&missing);
  modules_.InsertModuleInfo(&pending);
  EXPECT_EQ(&pending, modules_.GetModuleInfo(0));
  EXPECT_EQ(&missing, modules_.GetModuleInfo(2));  // without a library: after every installed one
  EXPECT_EQ(u"存在更新", modules_.GetItemText(0, 1));
  // A COLORREF holds blue, green and red from the high byte down, so 0x000080 is dark red and
  // 0x800000 dark blue. Selecting a row changes the text colour only for the installed module; the
  // other two keep theirs and change the background.
  struct Case {
    int row;
    bool selected;
    COLORREF text, back;
  } cases[] = {{0, true, 0x000080, 0x00E6E6}, {0, false, 0x000080, 0xFFFFFF}, {1, true, 0xFFFFFF, 0x800000},
               {1, false, 0x000000, 0xFFFFFF}, {2, true, 0x7D7D7D, 0x323232}, {2, false, 0x7D7D7D, 0xFFFFFF}};
  for (const Case& c : cases) {
    modules_.SetItemState(c.row, c.selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    COLORREF text = 0, back = 0;
    modules_.GetItemDrawColors(c.row, &text, &back);
    EXPECT_EQ(c.text, text) << c.row << c.selected;
    EXPECT_EQ(c.back, back) << c.row << c.selected;
  }
}

}  // namespace
