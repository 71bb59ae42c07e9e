// The configuration wizard against the test database, driven offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "CDlgServerItem.h"
#include "CWinApp.h"
#include "CDlgServerWizard.h"
#include "ModuleHelpers.h"
#include "RoomDatabase.h"
#include "UiTestEnvironment.h"

namespace {

using roomtest::Messages;

// Shared setup and helpers for the wizard tests. Each test registers a callback with OnNextModal
// and then calls CreateGameServer; the callback drives the dialog while that call is still
// running, and the checks after it look at the result and the database.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application comes first because Qt widgets cannot exist without it. Clearing the
    // messages makes Texts().back() speak of this test and not of an earlier one.
    uitest::App();
    roomtest::PrepareDatabase();
    Messages::Install();
    Messages::Clear();
  }
  // click() runs the handler before it returns, so a check can follow directly. On a disabled
  // button it does nothing.
  static void Click(CDialog& dialog, int id) { qobject_cast<QPushButton*>(dialog.GetDlgItem(id)->GetWidget())->click(); }
  static bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
  // Rows are found by the text in column 0, so the tests do not depend on the order of the list. A
  // name that is not there leaves the selection as it was.
  static void SelectModule(CDlgServerWizard& wizard, const std::u16string& name) {
    CModuleListControl& list = wizard.WizardItem1().ModuleList();
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 0) == name) list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
  }
  static CDlgServerOptionItem* Page(CDlgServerWizard& wizard, WORD index) {
    return wizard.WizardItem2().GetOptionItem(index);
  }
};

// Walks through each refusal of step 1, then step 2 with one missing field, and finally stores the
// room. The order matters: every refusal must leave the same dialog open for the next attempt.
TEST_F(WizardTest, NewRoomPicksAModuleThenStoresItsOptions) {
  CDlgServerWizard wizard;
  // The callback has to be registered before CreateGameServer, because that call does not return
  // until the dialog closes.
  uitest::OnNextModal([&](QWidget* shown) {
    EXPECT_EQ(QStringLiteral("房间配置向导 --- [ 步骤 1 ]"), shown->windowTitle());
    EXPECT_EQ(0, wizard.GetActiveIndex());
    // At step 1 just 1067, which moves on, is enabled; 1076, which stores, and 1065, which goes
    // back, become available at step 2.
    EXPECT_TRUE(Enabled(wizard, 1067));
    EXPECT_FALSE(Enabled(wizard, 1076));
    EXPECT_FALSE(Enabled(wizard, 1065));
    EXPECT_EQ(4, wizard.WizardItem1().ModuleList().GetItemCount());
    // Nothing is selected yet, so this click must bring the request to choose a module.
    Click(wizard, 1067);
    EXPECT_EQ(u"请您先从游戏列表中选择游戏组件", Messages::Texts().back());
    SelectModule(wizard, u"未装游戏");
    Click(wizard, 1067);
    EXPECT_EQ(u"[ 未装游戏 ] 服务组件还没有安装，请先安装服务组件", Messages::Texts().back());
    SelectModule(wizard, u"旧版游戏");
    // The answer is set before the click because the question is asked and answered inside it.
    // With IDNO the wizard must stay at step 1.
    Messages::Answer(IDNO);
    Click(wizard, 1067);
    EXPECT_EQ(u"[ 旧版游戏 ] 服务组件更新了，是否还继续创建房间吗？", Messages::Texts().back());
    // MB_DEFBUTTON2 makes "No" the default, so a careless Enter does not go on with an outdated
    // module.
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, Messages::Types().back());
    EXPECT_EQ(0, wizard.GetActiveIndex());
    // The answer is put back to IDOK so that the refusal met later in this test is not answered
    // with IDNO.
    Messages::Answer(IDOK);
    SelectModule(wizard, u"测试游戏");
    // Enter at step 1 moves on.
    QTest::keyClick(wizard.WizardItem1().ModuleList().GetWidget(), Qt::Key_Return);
    // The key does not have to take effect at once, so messages are pumped until the step changes;
    // without success the rest of the callback is skipped.
    ASSERT_TRUE(uitest::PumpUntil([&] { return wizard.GetActiveIndex() == 1; }));
    EXPECT_EQ(QStringLiteral("房间配置向导 --- [ 步骤 2 ]"), shown->windowTitle());
    EXPECT_FALSE(Enabled(wizard, 1067));
    EXPECT_TRUE(Enabled(wizard, 1076));
    EXPECT_TRUE(Enabled(wizard, 1065));
    // Three option pages plus the module's own rule page, which therefore sits at index 3.
    EXPECT_EQ(4, wizard.WizardItem2().TabCtrl().GetItemCount());
    EXPECT_EQ(u"服务定制", wizard.WizardItem2().TabCtrl().GetItemText(3));
    // The game id 101 shown here is stored as game_id below; the chair count and library name next
    // to it are the module's attributes.
    EXPECT_EQ(u"101", wizard.GetDlgItemText(9021));
    EXPECT_EQ(u"4", wizard.GetDlgItemText(1016));
    EXPECT_EQ(u"RoomTestGame.dll", wizard.GetDlgItemText(1021));
    CDlgServerOptionItem* basic = Page(wizard, 0);
    EXPECT_EQ(u"TestGameDB", basic->GetDlgItemText(1018));
    EXPECT_EQ(u"10.0.0.1", basic->GetDlgItem(1017)->GetWindowText());
    basic->SetDlgItemText(1001, u"新房间");
    basic->SetDlgItemText(1012, u"6200");
    // The kind left empty: refused, the wizard stays, nothing is stored.
    Click(wizard, 1076);
    EXPECT_EQ(u"挂接类型不能为空，请输入挂接类型", Messages::Texts().back());
    EXPECT_TRUE(shown->isVisible());
    // The count is read from the database itself, so it proves that the refused click wrote
    // nothing.
    EXPECT_EQ("0", roomtest::AdminValue("SELECT count(*) FROM game_rooms"));
    // This was the one missing field, so the second click on 1076 stores the room and ends the
    // dialog.
    basic->SetDlgItemText(1022, u"301");
    Click(wizard, 1076);
  });
  ASSERT_TRUE(wizard.CreateGameServer());
  const tagOstrelOption& option = wizard.m_ModuleInitParameter.OstrelOption;
  // A new room starts with id 0; a different value shows that storing gave it one.
  EXPECT_NE(0, option.wServerID);
  EXPECT_EQ(u"新房间", std::u16string(option.szServerName));
  EXPECT_EQ(6200, option.wServerPort);
  EXPECT_NE(0u, option.dwServerRule & SR_ALLOW_ANDROID_ATTEND);  // the module's adjustment
  // The 7 has made the full round: DefaultCustomRule wrote it, the page showed it as text and
  // SaveCustomRule parsed it back into the block.
  EXPECT_EQ(7, option.cbCustomRule[0]);
  EXPECT_EQ(301, option.wKindID);
  // The row is read back as one joined string, so a single comparison covers the typed name, port
  // and kind as well as the proposed game id, address and database.
  EXPECT_EQ("新房间|6200|101|301|10.0.0.1|TestGameDB",
            roomtest::AdminValue("SELECT server_name || '|' || server_port || '|' || game_id || '|' || kind_id || '|' || "
                                 "database_addr || '|' || database_name FROM game_rooms WHERE server_id = " +
                                 std::to_string(option.wServerID)));
}

// Checks that a double click obeys the same rule as the button: a module that is not installed
// keeps step 1, an installed one moves on.
TEST_F(WizardTest, DoubleClickOnAnInstalledModuleMovesOnAndEscapeCancels) {
  CDlgServerWizard wizard;
  uitest::OnNextModal([&](QWidget* shown) {
    auto* tree = static_cast<QTreeWidget*>(wizard.WizardItem1().ModuleList().GetWidget());
    // Gives the middle of the named row in viewport coordinates, which is what the mouse events
    // below expect. A missing name gives the point (0, 0).
    auto rowOf = [&](const std::u16string& name) {
      CModuleListControl& list = wizard.WizardItem1().ModuleList();
      for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == name) return tree->visualItemRect(tree->topLevelItem(i)).center();
      return QPoint();
    };
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowOf(u"未装游戏"));
    // Pending messages are handled before the check; otherwise a step change still waiting in the
    // queue would go unnoticed.
    uitest::App().PumpWaitingMessages();
    EXPECT_EQ(0, wizard.GetActiveIndex());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowOf(u"测试游戏"));
    EXPECT_TRUE(uitest::PumpUntil([&] { return wizard.GetActiveIndex() == 1; }));
    // Escape at step 2 must count as a cancel: CreateGameServer answers false and the table stays
    // empty.
    QTest::keyClick(shown, Qt::Key_Escape);
  });
  EXPECT_FALSE(wizard.CreateGameServer());
  EXPECT_EQ("0", roomtest::AdminValue("SELECT count(*) FROM game_rooms"));
}

// Opens a stored room for editing, provokes a refusal from a page that is not in front, then
// corrects the value and saves with Enter.
TEST_F(WizardTest, ExistingRoomOpensAtTheOptionsAndARefusingPageComesToTheFront) {
  std::u16string machine = roomtest::Machine();
  // The row is inserted directly and its new id comes back through RETURNING. The machine name is
  // narrowed character by character, which suits plain ASCII names.
  std::string id = roomtest::AdminValue(
      "INSERT INTO game_rooms (game_id, kind_id, server_name, table_count, server_port, service_machine, "
      "database_addr, database_name, revenue_ratio, server_type) VALUES (102, 7, '百人房', 1, 0, '" +
      std::string(machine.begin(), machine.end()) + "', '10.1.1.1', 'BigGameDB', 5, 2) RETURNING server_id");
  // The list item supplies the stored option and the helper the module's interface. Both are
  // declared before the wizard, so they are destroyed after it.
  CDlgServerItem list;
  ASSERT_TRUE(list.OpenGameServer(static_cast<WORD>(std::stoi(id))));
  COstrelManagerHelper helper(u"RoomTestBigGame.dll");
  ASSERT_TRUE(helper.LoadComponent());
  CDlgServerWizard wizard;
  wizard.SetWizardParameter(helper.GetInterface(), &list.m_ModuleInitParameter.OstrelOption);
  uitest::OnNextModal([&](QWidget* shown) {
    // With a module and an option already given there is nothing to choose, so the wizard opens at
    // step 2 and the way back is disabled.
    EXPECT_EQ(QStringLiteral("房间配置向导 --- [ 步骤 2 ]"), shown->windowTitle());
    EXPECT_FALSE(Enabled(wizard, 1065));
    // This module offers no rule page, hence three tabs and not four.
    EXPECT_EQ(3, wizard.WizardItem2().TabCtrl().GetItemCount());
    CDlgServerOptionItem* basic = Page(wizard, 0);
    EXPECT_EQ(u"百人房", basic->GetDlgItemText(1001));
    EXPECT_EQ(u"5", basic->GetDlgItemText(1028));
    // 0 lies outside the range of 1 to 512 tables. Page 1 is then brought to the front so that the
    // refusing page 0 is hidden when 1076 is clicked.
    basic->SetDlgItemText(1010, u"0");
    wizard.WizardItem2().ActiveOptionItem(1);
    EXPECT_EQ(1, wizard.WizardItem2().GetActiveItem());
    Click(wizard, 1076);
    EXPECT_EQ(u"游戏桌子数目无效，请重新输入游戏桌子数目，有效数值范围为 1 - 512", Messages::Texts().back());
    // The page shown and the tab marked are separate states, so both are checked after the jump to
    // the refusing page.
    EXPECT_EQ(0, wizard.WizardItem2().GetActiveItem());
    EXPECT_EQ(0, wizard.WizardItem2().TabCtrl().GetCurSel());
    EXPECT_TRUE(shown->isVisible());
    basic->SetDlgItemText(1010, u"2");
    // Enter inside a page acts on the wizard: at step 2, "完 成".
    QTest::keyClick(basic->GetDlgItem(1001)->GetWidget(), Qt::Key_Return);
  });
  ASSERT_TRUE(wizard.CreateGameServer());
  const tagOstrelOption& option = wizard.m_ModuleInitParameter.OstrelOption;
  // The same id as before shows that the room was updated and not added a second time.
  EXPECT_EQ(std::stoi(id), option.wServerID);
  EXPECT_EQ(2, option.wTableCount);
  EXPECT_EQ(5, option.wRevenueRatio);
  EXPECT_EQ("2|5|BigGameDB", roomtest::AdminValue("SELECT table_count || '|' || revenue_ratio || '|' || database_name "
                                                  "FROM game_rooms WHERE server_id = " + id));
}

// Changes the module after step 2 was already built, then runs into a port that is taken and
// cancels. Along the way it takes a picture of step 1 to check how the selected row is drawn.
TEST_F(WizardTest, GoingBackToAnotherModuleRebuildsTheTabsAndRefusalsKeepItOpen) {
  // This room occupies port 6300 on the same machine and causes the clash further down.
  roomtest::Admin("INSERT INTO game_rooms (game_id, server_name, server_port, service_machine) VALUES (101, 'x', 6300, '" +
                  [] { std::u16string m = roomtest::Machine(); return std::string(m.begin(), m.end()); }() + "')");
  CDlgServerWizard wizard;
  // Picture and rectangle live outside the callback because they are examined after the dialog has
  // closed.
  QImage shot;
  QRect row;
  uitest::OnNextModal([&](QWidget* shown) {
    SelectModule(wizard, u"测试游戏");
    Click(wizard, 1067);
    ASSERT_EQ(4, wizard.WizardItem2().TabCtrl().GetItemCount());
    Click(wizard, 1065);
    EXPECT_EQ(0, wizard.GetActiveIndex());
    EXPECT_EQ(QStringLiteral("房间配置向导 --- [ 步骤 1 ]"), shown->windowTitle());
    SelectModule(wizard, u"百人游戏");
    auto* tree = static_cast<QTreeWidget*>(wizard.WizardItem1().ModuleList().GetWidget());
    QTreeWidgetItem* selected = tree->selectedItems().value(0);
    // The first grab makes Qt finish pending layout, so the rectangle measured next fits the
    // picture taken by the second one.
    shown->grab();
    // The row is measured in the tree's viewport but the picture covers the whole dialog, so the
    // rectangle is moved into dialog coordinates.
    row = tree->visualItemRect(selected).translated(tree->viewport()->mapTo(shown, QPoint(0, 0)));
    shot = shown->grab().toImage();
    Click(wizard, 1067);
    // Three tabs, not seven: the pages of the first module were removed before those of the second
    // were added.
    ASSERT_EQ(3, wizard.WizardItem2().TabCtrl().GetItemCount());
    CDlgServerOptionItem* basic = Page(wizard, 0);
    EXPECT_EQ(u"1", basic->GetDlgItemText(1010));
    EXPECT_EQ(u"BigGameDB", basic->GetDlgItemText(1018));
    EXPECT_EQ(u"", basic->GetDlgItemText(1008));  // nothing to propose from "BigGameDB"
    // The empty choice and the kind are filled in here so that the port is the one thing left to
    // refuse.
    qobject_cast<QComboBox*>(basic->GetDlgItem(1008)->GetWidget())->setCurrentIndex(0);
    basic->SetDlgItemText(1012, u"6300");  // taken on this machine
    basic->SetDlgItemText(1022, u"102");
    Click(wizard, 1076);
    EXPECT_EQ(u"此服务器上已有游戏房间使用这个监听端口，请更换端口！", Messages::Texts().back());
    EXPECT_TRUE(shown->isVisible());
    Click(wizard, IDCANCEL);
  });
  EXPECT_FALSE(wizard.CreateGameServer());
  // The one row is the room inserted at the start; neither the refused attempt nor the cancel
  // added another.
  EXPECT_EQ("1", roomtest::AdminValue("SELECT count(*) FROM game_rooms"));
  ASSERT_FALSE(shot.isNull());
  // The sample lies three pixels inside the row's left edge at half its height and must show the
  // dark blue of a selected row.
  EXPECT_EQ(QColor(0, 0, 128), shot.pixelColor(row.left() + 3, row.center().y()));
  // The wizard's frame: the attribute group above the step, the buttons below.
  EXPECT_GT(shot.height(), 600);
}

}  // namespace
