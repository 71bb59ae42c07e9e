/*
 * Drives the dialog layer's controls through their own calls and through simulated Qt keys and
 * clicks, then compares their state with what the parent was told. Each ControlsTest case starts
 * with a newly created Host, whose OnCommand and OnNotify store incoming notifications in two
 * lists. The cases read those lists to tell user input, which is reported, from program calls,
 * which for combo, list and tab selections are not. The controls are locals of the test bodies, so
 * they are destroyed before the fixture's host.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <vector>

#include "CButton.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "CEdit.h"
#include "CIPAddressCtrl.h"
#include "CListBox.h"
#include "CProgressCtrl.h"
#include "CStatic.h"
#include "CTabCtrl.h"
#include "UiTestEnvironment.h"

namespace {

// A modeless host that records the notifications of its controls.
class Host : public CDialog {
 public:
  Host() : CDialog(DlgTemplate{u"host", 400, 300, WS_VISIBLE, {}}) {}
  std::vector<std::pair<UINT, UINT>> commands;  // id, code
  std::vector<std::pair<UINT_PTR, UINT>> notes;

 protected:
  // One parameter carries both values: the low word is the control id, the high word the code. A
  // change in edit 50 is stored as {50, 0x0300}.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.emplace_back(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)));
    return TRUE;
  }
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
    auto* head = reinterpret_cast<NMHDR*>(lParam);
    // Custom-draw requests come from painting, not from a choice, so storing them would make the
    // list depend on repaints.
    if (head->code != NM_CUSTOMDRAW) notes.emplace_back(head->idFrom, head->code);
    return TRUE;
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    // A fatal failure here keeps the test body from running on a host that was not created.
    ASSERT_TRUE(host_.Create());
  }
  Host host_;
};

TEST_F(ControlsTest, EditLimitsDigitsAndReportsChanges) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(ES_NUMBER, RECT{0, 0, 100, 22}, &host_, 50));
  edit.LimitText(3);
  // The digit filter and the limit act together: 'a' and '-' are refused, 1, 2 and 3 fill the
  // limit, and 4 and 5 no longer fit.
  QTest::keyClicks(edit.GetWidget(), QStringLiteral("1a2-345"));
  EXPECT_EQ(u"123", edit.GetWindowText());
  EXPECT_EQ(3u, edit.GetLimitText());
  EXPECT_FALSE(host_.commands.empty());
  EXPECT_EQ((std::pair<UINT, UINT>{50, EN_CHANGE}), host_.commands.back());
  edit.SetSel(0, 1);
  // The selection covers only the first digit, so 123 becomes 923 and the length stays at the
  // limit of 3.
  edit.ReplaceSel(u"9");
  EXPECT_EQ(u"923", edit.GetWindowText());
  // The program may set a longer text; typing cannot grow it, deleting can shrink it.
  edit.SetWindowText(u"12345");
  EXPECT_EQ(u"12345", edit.GetWindowText());
  // End puts the cursor behind the last digit, so the later Backspace removes the 5.
  QTest::keyClick(edit.GetWidget(), Qt::Key_End);
  QTest::keyClicks(edit.GetWidget(), QStringLiteral("6"));
  EXPECT_EQ(u"12345", edit.GetWindowText());
  QTest::keyClick(edit.GetWidget(), Qt::Key_Backspace);
  EXPECT_EQ(u"1234", edit.GetWindowText());
  edit.SetReadOnly();
  EXPECT_TRUE(edit.GetReadOnly());
  CEdit wrong;
  CStatic label;
  ASSERT_TRUE(label.Create(u"标签", SS_CENTER, RECT{0, 30, 100, 50}, &host_));
  // An edit object refuses a label's widget, and the refused attempt must leave the label's text
  // alone.
  EXPECT_FALSE(wrong.SubclassWindow(label.GetWidget()));
  EXPECT_EQ(u"标签", label.GetWindowText());
}

TEST_F(ControlsTest, CheckBoxesAndRadioButtons) {
  CButton check, first, second;
  ASSERT_TRUE(check.Create(u"允许", BS_AUTOCHECKBOX, RECT{0, 0, 100, 20}, &host_, 60));
  ASSERT_TRUE(first.Create(u"甲", BS_AUTORADIOBUTTON, RECT{0, 20, 100, 40}, &host_, 61));
  ASSERT_TRUE(second.Create(u"乙", BS_AUTORADIOBUTTON, RECT{0, 40, 100, 60}, &host_, 62));
  check.Click();
  EXPECT_EQ(BST_CHECKED, check.GetCheck());
  EXPECT_EQ(BST_CHECKED, host_.IsDlgButtonChecked(60));
  EXPECT_EQ((std::pair<UINT, UINT>{60, BN_CLICKED}), host_.commands.back());
  first.SetCheck(BST_CHECKED);
  // The click has to clear the other button of the group, even though that one was checked by the
  // program.
  second.Click();
  EXPECT_EQ(BST_UNCHECKED, first.GetCheck());
  EXPECT_EQ(BST_CHECKED, second.GetCheck());
  second.SetCheck(BST_UNCHECKED);  // a group may end with none checked
  EXPECT_EQ(BST_UNCHECKED, second.GetCheck());
  EXPECT_EQ(BST_UNCHECKED, first.GetCheck());
  // Id 61 is the first button, so a change made through the host must show in the control object.
  host_.CheckDlgButton(61, BST_CHECKED);
  EXPECT_EQ(BST_CHECKED, first.GetCheck());
}

TEST_F(ControlsTest, SortedComboKeepsItemDataWithItsStringsAndTellsOnlyUserChoices) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_SORT, RECT{0, 0, 120, 24}, &host_, 70));
  const WCHAR* names[] = {u"b", u"D", u"a", u"c"};
  // AddString returns the place sorting gave the string, so the data must be set through that
  // index, not through i.
  for (DWORD_PTR i = 0; i < 4; ++i) combo.SetItemData(combo.AddString(names[i]), 100 + i);
  ASSERT_EQ(4, combo.GetCount());
  std::vector<std::u16string> order;
  std::vector<DWORD_PTR> data;
  for (int i = 0; i < 4; ++i) {
    order.push_back(combo.GetLBText(i));
    data.push_back(combo.GetItemData(i));
  }
  // Sorting ignores case: by character code D would come first. The data follows its string: b, D,
  // a and c were given 100 to 103, which reads 102, 100, 103, 101 in sorted order.
  EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"c", u"D"}), order);
  EXPECT_EQ((std::vector<DWORD_PTR>{102, 100, 103, 101}), data);
  EXPECT_EQ(CB_ERR, combo.GetCurSel());
  EXPECT_EQ(2, combo.SetCurSel(2));
  EXPECT_EQ(u"c", combo.GetWindowText());
  // Neither adding strings nor SetCurSel may notify the host; the Down key below must, exactly
  // once.
  EXPECT_TRUE(host_.commands.empty());
  QTest::keyClick(combo.GetWidget(), Qt::Key_Down);
  EXPECT_EQ(3, combo.GetCurSel());
  ASSERT_EQ(1u, host_.commands.size());
  EXPECT_EQ((std::pair<UINT, UINT>{70, CBN_SELCHANGE}), host_.commands[0]);
  // Clearing the selection answers CB_ERR although the call did what was asked.
  EXPECT_EQ(CB_ERR, combo.SetCurSel(-1));
  EXPECT_EQ(CB_ERR, combo.GetCurSel());
  EXPECT_EQ(3, combo.FindStringExact(-1, u"d"));
  EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, u"e"));
  // The answer is the number of strings left, 4 - 1 = 3; an index out of range gives CB_ERR.
  EXPECT_EQ(3, combo.DeleteString(0));
  EXPECT_EQ(u"b", combo.GetLBText(0));
  EXPECT_EQ(CB_ERR, combo.DeleteString(9));
}

TEST_F(ControlsTest, AddressFieldHoldsEveryAddressAndKnowsWhenBlank) {
  CIPAddressCtrl address;
  ASSERT_TRUE(address.Create(0, RECT{0, 0, 160, 24}, &host_, 80));
  // Starts at 1 so that the check below proves a blank control writes 0. The return value counts
  // the filled fields.
  DWORD value = 1;
  EXPECT_EQ(0, address.GetAddress(value));
  EXPECT_EQ(0u, value);
  EXPECT_TRUE(address.IsBlank());
  address.SetAddress(0xFFFFFFFF);
  EXPECT_EQ(4, address.GetAddress(value));
  EXPECT_EQ(0xFFFFFFFFu, value);
  EXPECT_EQ(u"255.255.255.255", address.GetWindowText());
  address.SetAddress(127, 0, 0, 1);
  BYTE a, b, c, d;
  EXPECT_EQ(4, address.GetAddress(a, b, c, d));
  EXPECT_EQ(127, a);
  EXPECT_EQ(1, d);
  address.ClearAddress();
  auto* first = address.GetWidget()->findChildren<QLineEdit*>().at(0);
  QTest::keyClicks(first, QStringLiteral("256"));  // above a byte: the last digit is refused
  EXPECT_EQ(1, address.GetAddress(value));
  // 25 stays in the first field, which is the top byte of the address; the three blank fields
  // count as 0.
  EXPECT_EQ(25u << 24, value);
}

// Typed as one runs: a dot moves to the next field, three digits move on by themselves,
// a dot in a blank field is ignored.
TEST_F(ControlsTest, AddressFieldMovesOnAtDotsAndFullFields) {
  CIPAddressCtrl address;
  ASSERT_TRUE(address.Create(0, RECT{0, 0, 160, 24}, &host_, 81));
  QWidget* window = address.GetWidget()->window();
  window->show();
  window->activateWindow();
  // Without an active window there may be no focus widget to send the keys to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto type = [&](const QString& text) {
    address.ClearAddress();
    address.GetWidget()->findChildren<QLineEdit*>().at(0)->setFocus();
    // The focus widget is looked up again for each character, because the control itself moves the
    // focus between its fields.
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    DWORD value = 0;
    address.GetAddress(value);
    return value;
  };
  EXPECT_EQ(type(QStringLiteral("10.1.2.3")), MAKEIPADDRESS(10, 1, 2, 3));
  EXPECT_EQ(type(QStringLiteral("192168100254")), MAKEIPADDRESS(192, 168, 100, 254));
  EXPECT_EQ(type(QStringLiteral("192.168.1.1")), MAKEIPADDRESS(192, 168, 1, 1));  // no second move after 192
  // The first dot meets a blank field and is ignored. The dot after 7 moves on, the next one meets
  // a blank field again, and 8 lands in the second.
  EXPECT_EQ(type(QStringLiteral(".7..8")), MAKEIPADDRESS(7, 8, 0, 0));
  // The last field has no successor, so the dot after 4 moves nowhere and 5 joins it as 45.
  EXPECT_EQ(type(QStringLiteral("1.2.3.4.5")), MAKEIPADDRESS(1, 2, 3, 45));
}

TEST_F(ControlsTest, TabsTellOnlyTheUsersChoiceAndGiveTheirDisplayArea) {
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(0, RECT{0, 0, 300, 200}, &host_, 90));
  EXPECT_EQ(-1, tabs.GetCurSel());
  EXPECT_EQ(0, tabs.InsertItem(0, u"基本配置"));
  EXPECT_EQ(1, tabs.InsertItem(1, u"房间选项"));
  EXPECT_EQ(2, tabs.InsertItem(2, u"分组选项"));
  EXPECT_EQ(3, tabs.GetItemCount());
  // The first tab inserted becomes the current one without a SetCurSel.
  EXPECT_EQ(0, tabs.GetCurSel());
  // SetCurSel answers the previous selection, here 0, and sends no notification.
  EXPECT_EQ(0, tabs.SetCurSel(2));
  EXPECT_TRUE(host_.notes.empty());
  auto* bar = tabs.GetWidget()->findChild<QTabBar*>();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
  EXPECT_EQ(1, tabs.GetCurSel());
  ASSERT_EQ(1u, host_.notes.size());
  EXPECT_EQ((std::pair<UINT_PTR, UINT>{90, TCN_SELCHANGE}), host_.notes[0]);
  RECT area{0, 0, 300, 200};
  // FALSE turns the control's rectangle into the area left for a page, TRUE does the reverse; the
  // two together must give back the starting values.
  tabs.AdjustRect(FALSE, &area);
  EXPECT_GT(area.top, 10);
  EXPECT_LT(area.right, 300);
  tabs.AdjustRect(TRUE, &area);
  EXPECT_EQ(0, area.top);
  EXPECT_EQ(300, area.right);
  EXPECT_EQ(u"房间选项", tabs.GetItemText(1));
  EXPECT_TRUE(tabs.DeleteAllItems());
  EXPECT_EQ(0, tabs.GetItemCount());
}

TEST_F(ControlsTest, ListBoxAndProgress) {
  CListBox list;
  ASSERT_TRUE(list.Create(LBS_SORT, RECT{0, 0, 100, 100}, &host_, 95));
  // "b" is added at index 0 and pushed to 1 when "a" sorts before it; its data 2 must move along.
  list.SetItemData(list.AddString(u"b"), 2);
  list.SetItemData(list.AddString(u"a"), 1);
  EXPECT_EQ(u"a", list.GetText(0));
  EXPECT_EQ(DWORD_PTR(2), list.GetItemData(1));
  EXPECT_EQ(LB_ERR, list.GetCurSel());
  list.SetCurSel(1);
  EXPECT_EQ(1, list.GetCurSel());
  EXPECT_TRUE(host_.commands.empty());

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(0, RECT{0, 100, 100, 120}, &host_, 96));
  progress.SetRange32(0, 50);
  // A position beyond the range is held at its upper end, 50.
  progress.SetPos(80);
  EXPECT_EQ(50, progress.GetPos());
  progress.SetPos(0);
  progress.SetStep(20);
  progress.StepIt();
  EXPECT_EQ(20, progress.GetPos());
}

}  // namespace
