/*
 * Runs dialogs built from an in-memory template and follows values from members to controls and
 * back, and keys and clicks to the commands and results they cause. FormDialog is the common
 * subject, and the classes derived from it change how Enter and Escape are answered. A modal test
 * hands uitest::OnNextModal a callback before it calls DoModal, because DoModal returns only once
 * the dialog has ended; the callback plays the user. The tests of modeless and child dialogs call
 * Create and work on the object directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "CButton.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CEdit.h"
#include "UiTestEnvironment.h"

namespace {

// Item and GetDlgItem find controls by these ids and the recorded commands are compared with them,
// so they must differ from each other and from IDOK and IDCANCEL.
constexpr UINT kName = 1001, kCount = 1002, kUse = 1000, kOther = 1003, kCheck = 1004;

// The styles matter to the tests: ES_NUMBER makes the count field refuse letters, WS_DISABLED
// starts the kUse button greyed, and BS_DEFPUSHBUTTON makes IDOK the answer to Enter in an edit.
DlgTemplate Form(DWORD style = 0) {
  return DlgTemplate{u"表单",
                     300,
                     160,
                     style,
                     {{DlgControl::Static, 0, u"名字：", 10, 10, 60, 20},
                      {DlgControl::Edit, kName, u"", 80, 10, 200, 22},
                      {DlgControl::Edit, kCount, u"", 80, 40, 200, 22, ES_NUMBER},
                      {DlgControl::Button, kCheck, u"允许", 10, 70, 100, 20, BS_AUTOCHECKBOX},
                      {DlgControl::Button, kUse, u"使用", 10, 120, 80, 26, WS_DISABLED},
                      {DlgControl::Button, kOther, u"其他", 100, 120, 80, 26},
                      {DlgControl::Button, IDOK, u"确定", 190, 120, 50, 26, BS_DEFPUSHBUTTON},
                      {DlgControl::Button, IDCANCEL, u"取消", 245, 120, 50, 26}}};
}

// Exchanges two members and records the commands it sees.
class FormDialog : public CDialog {
 public:
  explicit FormDialog(DWORD style = 0, CWnd* parent = nullptr) : CDialog(Form(style), parent) {}
  std::u16string name = u"初始";
  int count = 7;
  int checked = BST_CHECKED;
  int inits = 0;
  std::vector<UINT> commands;
  // Makes OnInitDialog end the dialog before it is shown.
  bool endInInit = false;
  CEdit nameEdit;

 protected:
  // 77 is neither IDOK nor IDCANCEL, so a test that gets it back knows that the result came from
  // this EndDialog call.
  BOOL OnInitDialog() override {
    ++inits;
    CDialog::OnInitDialog();
    if (endInInit) EndDialog(77);
    return TRUE;
  }
  // One routine serves both directions, and dx tells which. On loading, count 7 becomes the text
  // "7"; on saving, the text "42" becomes count 42.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kName, nameEdit);
    DDX_Text(dx, kName, name);
    DDX_Text(dx, kCount, count);
    DDX_Check(dx, kCheck, checked);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // BN_CLICKED is 0, so a WM_COMMAND posted with a bare id, such as the IDOK a Page sends to its
    // host, is recorded like a button click.
    if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) commands.push_back(LOWORD(static_cast<DWORD>(wParam)));
    if (LOWORD(static_cast<DWORD>(wParam)) == kUse) {
      EndDialog(kUse);
      return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
  }
};

// Enter does nothing and Escape never arrives: only a button ends it.
class ButtonsOnlyDialog : public FormDialog {
 public:
  // Returning TRUE marks the key as consumed, so Escape produces no IDCANCEL command. The cancel
  // button is not affected and still ends the dialog.
  BOOL PreTranslateMessage(MSG* msg) override { return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE; }

 protected:
  // OnCommand has recorded IDOK by the time this runs, so Enter shows up in commands although the
  // dialog stays open.
  void OnOK() override {}
};

// Looks at direct children only and returns null when none has the id. A widget without the
// property reads as 0, so ask for nonzero ids.
QWidget* Item(QWidget* dialog, UINT id) {
  for (QObject* child : dialog->children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->property("halvikId").toUInt() == id) return widget;
  return nullptr;
}

TEST(CDialogTest, LoadsMembersIntoControlsAndEnterSavesThemAndEndsWithOk) {
  uitest::App();
  FormDialog dialog;
  QString seenName, seenCount;
  bool seenChecked = false;
  // The callback runs inside DoModal below, so the locals it captures by reference are still
  // alive. What it reads before editing is checked after the dialog has ended.
  uitest::OnNextModal([&](QWidget* shown) {
    EXPECT_EQ(QStringLiteral("表单"), shown->windowTitle());
    auto* name = qobject_cast<QLineEdit*>(Item(shown, kName));
    ASSERT_NE(nullptr, name);
    seenName = name->text();
    seenCount = qobject_cast<QLineEdit*>(Item(shown, kCount))->text();
    seenChecked = dialog.IsDlgButtonChecked(kCheck) == BST_CHECKED;
    EXPECT_FALSE(dialog.GetDlgItem(kUse)->IsWindowEnabled());
    EXPECT_EQ(&dialog.nameEdit, dialog.GetDlgItem(kName));  // taken over by the member
    name->setText(QStringLiteral("新名字"));
    auto* count = qobject_cast<QLineEdit*>(Item(shown, kCount));
    count->clear();
    // The keys go in one at a time and the x is refused, which leaves "42" to be saved as the
    // number 42.
    QTest::keyClicks(count, QStringLiteral("4x2"));  // digits only
    dialog.CheckDlgButton(kCheck, BST_UNCHECKED);
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(QStringLiteral("初始"), seenName);
  EXPECT_EQ(QStringLiteral("7"), seenCount);
  EXPECT_TRUE(seenChecked);
  EXPECT_EQ(u"新名字", dialog.name);
  EXPECT_EQ(42, dialog.count);
  EXPECT_EQ(BST_UNCHECKED, dialog.checked);
  EXPECT_EQ(std::vector<UINT>{IDOK}, dialog.commands);
  // The window is gone after DoModal while the object and its exchanged members live on, which is
  // why the values above can still be read.
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_FALSE(dialog.nameEdit.IsWindow());

  // A second run builds the window again.
  uitest::OnNextModal([](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(2, dialog.inits);
}

// Each case acts on a dialog of its own and states both the result of DoModal and the exact
// sequence of commands.
TEST(CDialogTest, EscapeClosingAndFocusedButtonsRouteAsCommands) {
  uitest::App();
  struct Case {
    const char* what;
    std::function<void(QWidget*)> act;
    INT_PTR result;
    std::vector<UINT> commands;
  };
  std::vector<Case> cases = {
      {"escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, IDCANCEL, {IDCANCEL}},
      {"window closed", [](QWidget* d) { d->close(); }, IDCANCEL, {IDCANCEL}},
      {"enter on a focused button clicks it",
       [](QWidget* d) {
         auto* other = qobject_cast<QPushButton*>(Item(d, kOther));
         other->setFocus();
         // The focused button takes Enter in place of the default button, so kOther is recorded
         // and not IDOK. That command does not end the dialog, hence the Escape that follows.
         QTest::keyClick(other, Qt::Key_Return);
         QTest::keyClick(d, Qt::Key_Escape);
       },
       IDCANCEL,
       {kOther, IDCANCEL}},
      {"a button ends it with its own result",
       [](QWidget* d) {
         // The template disables this button, and click() does nothing on a disabled one.
         Item(d, kUse)->setEnabled(true);
         qobject_cast<QPushButton*>(Item(d, kUse))->click();
       },
       INT_PTR(kUse),
       {kUse}},
  };
  for (const Case& c : cases) {
    // A fresh object for each case keeps the commands of one case out of the next.
    FormDialog dialog;
    uitest::OnNextModal(c.act);
    EXPECT_EQ(c.result, dialog.DoModal()) << c.what;
    EXPECT_EQ(c.commands, dialog.commands) << c.what;
  }
}

TEST(CDialogTest, SwallowedEscapeAndEmptyOkLeaveItOpenUntilAButtonEndsIt) {
  uitest::App();
  ButtonsOnlyDialog dialog;
  bool stillOpen = false;
  uitest::OnNextModal([&](QWidget* shown) {
    QTest::keyClick(Item(shown, kName), Qt::Key_Escape);
    QTest::keyClick(Item(shown, kName), Qt::Key_Return);
    // Read after both keys and before the click that ends the dialog, since later the window is no
    // longer there to ask.
    stillOpen = shown->isVisible();
    qobject_cast<QPushButton*>(Item(shown, IDCANCEL))->click();
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ((std::vector<UINT>{IDOK, IDCANCEL}), dialog.commands);
}

// No callback is registered here: DoModal has to return by itself, as nobody would close a dialog
// that did appear.
TEST(CDialogTest, EndedWhileInitialisingReturnsWithoutShowing) {
  uitest::App();
  FormDialog dialog;
  dialog.endInInit = true;
  EXPECT_EQ(77, dialog.DoModal());
}

// A page inside a host: its Enter and Escape reach its own handlers, which
// hand them on to the host window.
class Page : public FormDialog {
 public:
  explicit Page(CWnd* host) : FormDialog(WS_CHILD, host) {}

 protected:
  // Posting lets the page's own handler finish before the host acts on the command, which may hide
  // or end the window the page lives in.
  void OnOK() override { GetParent()->PostMessage(WM_COMMAND, IDOK, 0); }
  void OnCancel() override { GetParent()->PostMessage(WM_COMMAND, IDCANCEL, 0); }
};

TEST(CDialogTest, ChildDialogLivesInItsParentAndHandsKeysOn) {
  uitest::App();
  FormDialog host(WS_VISIBLE);
  ASSERT_TRUE(host.Create());
  EXPECT_TRUE(host.IsWindowVisible());
  Page page(&host);
  ASSERT_TRUE(page.Create());
  // In Qt isWindow() is true for top-level widgets only, so this shows that the page is embedded
  // in the host.
  EXPECT_FALSE(page.GetWidget()->isWindow());
  EXPECT_EQ(host.GetWidget(), page.GetWidget()->parentWidget());
  EXPECT_EQ(&host, page.GetParent());
  page.ShowWindow(SW_SHOW);
  page.GetDlgItem(kName)->SetFocus();
  QTest::keyClick(page.GetDlgItem(kName)->GetWidget(), Qt::Key_Return);
  QTest::keyClick(page.GetDlgItem(kName)->GetWidget(), Qt::Key_Escape);
  // The page posted its commands, so they reach the host only when messages are pumped.
  EXPECT_TRUE(uitest::PumpUntil([&] { return host.commands.size() == 2; }));
  EXPECT_EQ((std::vector<UINT>{IDOK, IDCANCEL}), host.commands);
  EXPECT_TRUE(page.commands == (std::vector<UINT>{IDOK, IDCANCEL}));
  // The host's modeless OnCancel hid it; its page goes with its window.
  EXPECT_FALSE(host.IsWindowVisible());
  host.DestroyWindow();
  EXPECT_FALSE(page.IsWindow());
}

TEST(CDialogTest, DlgItemTextsAndNumbers) {
  uitest::App();
  FormDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(nullptr, dialog.GetDlgItem(4242));
  // The value travels as unsigned, but the field shows "-15" because numbers count as signed by
  // default. Read back with FALSE for signed, the minus sign makes the conversion fail.
  dialog.SetDlgItemInt(kName, static_cast<UINT>(-15));
  BOOL ok = FALSE;
  EXPECT_EQ(-15, static_cast<INT>(dialog.GetDlgItemInt(kName, &ok)));
  EXPECT_TRUE(ok);
  dialog.GetDlgItemInt(kName, &ok, FALSE);
  EXPECT_FALSE(ok);
  dialog.SetDlgItemText(kName, u"12a");
  // A failed conversion gives 0, so ok is what tells "12a" apart from a field that holds 0.
  EXPECT_EQ(0u, dialog.GetDlgItemInt(kName, &ok));
  EXPECT_FALSE(ok);
  // Eleven digits do not fit: the largest 32-bit unsigned value is 4294967295.
  dialog.SetDlgItemText(kName, u"99999999999");
  dialog.GetDlgItemInt(kName, &ok);
  EXPECT_FALSE(ok);
  dialog.SetDlgItemText(kName, u"长名字");
  // Room for two characters and the terminator, so the three-character name is cut to two. The
  // returned count leaves the terminator out.
  WCHAR buffer[3];
  EXPECT_EQ(2, dialog.GetDlgItemText(kName, buffer, 3));
  EXPECT_EQ(std::u16string(u"长名"), std::u16string(buffer));
  dialog.SetWindowText(u"新标题");
  EXPECT_EQ(u"新标题", dialog.GetWindowText());
  EXPECT_EQ(int(kName), dialog.GetDlgItem(kName)->GetDlgCtrlID());
  // A control taken by one object cannot be taken by another.
  CEdit other;
  // Create has already attached nameEdit to this control, so the second claim must fail and leave
  // the new object without a window.
  CDataExchange dx(&dialog, FALSE);
  DDX_Control(&dx, kName, other);
  EXPECT_TRUE(dx.Failed());
  EXPECT_FALSE(other.IsWindow());
}

}  // namespace
