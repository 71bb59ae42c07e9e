/*
 * Covers popup menus and the message box. Build makes a menu of two commands, a separator and a
 * third command; Choose arranges the user's answer and must be called before TrackPopupMenu, which
 * waits for it. CommandSink stands in as the owner and records the commands the menu sends.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "CMenu.h"
#include "CRichEditCtrl.h"
#include "UiTestEnvironment.h"

namespace {

class CommandSink : public CRichEditCtrl {
 public:
  std::vector<WPARAM> commands;

 protected:
  // Commands stop here and are recorded; everything else goes to the edit control's own handling.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_COMMAND) {
      commands.push_back(wParam);
      return TRUE;
    }
    return CRichEditCtrl::OnWndMsg(message, wParam, lParam, result);
  }
};

void Build(CMenu& menu) {
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 100, u"复制(&C)\tCtrl+C");
  menu.AppendMenu(MF_STRING | MF_GRAYED, 120, u"删除(&D)");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 140, u"保存");
}

// Chooses the item with the command (0: dismisses the menu).
void Choose(UINT command) {
  uitest::OnNextModal([command](QWidget* shown) {
    auto* menu = qobject_cast<QMenu*>(shown);
    ASSERT_NE(nullptr, menu);
    for (QAction* action : menu->actions())
      if (command != 0 && action->data().toUInt() == command) menu->setActiveAction(action);
    // Return triggers the action made active above, and Escape closes the menu without a choice.
    QTest::keyClick(menu, command != 0 ? Qt::Key_Return : Qt::Key_Escape);
  });
}

TEST(CMenuTest, ItemsStatesAndTexts) {
  uitest::App();
  CMenu menu;
  Build(menu);
  EXPECT_EQ(4u, menu.GetMenuItemCount());
  EXPECT_EQ(100u, menu.GetMenuItemID(0));
  // A separator has the id 0, while a position past the end gives -1.
  EXPECT_EQ(0u, menu.GetMenuItemID(2));
  EXPECT_EQ(UINT(-1), menu.GetMenuItemID(9));
  EXPECT_EQ(u"复制(&C)\tCtrl+C", menu.GetMenuString(0));
  EXPECT_EQ(MF_GRAYED, menu.GetMenuState(120));
  // The return value is the state before the change, hence enabled here and greyed on the next
  // query.
  EXPECT_EQ(MF_ENABLED, menu.EnableMenuItem(140, MF_BYCOMMAND | MF_GRAYED));
  EXPECT_EQ(MF_GRAYED, menu.GetMenuState(140));
  EXPECT_EQ(UINT(-1), menu.GetMenuState(555));
}

TEST(CMenuTest, TrackedChoiceGoesToTheOwnerAsCommand) {
  uitest::App();
  QWidget dialog;
  CommandSink owner;
  ASSERT_TRUE(owner.Create(&dialog));
  dialog.show();
  CMenu menu;
  Build(menu);
  Choose(140);
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
  Choose(0);
  // Dismissing the menu still returns TRUE but sends no command, so the list below holds just the
  // 140.
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
  ASSERT_EQ(1u, owner.commands.size());
  EXPECT_EQ(140u, owner.commands[0]);
  Choose(100);
  // With TPM_RETURNCMD the choice comes back as the result and the owner is not told.
  EXPECT_EQ(100, menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner));
  EXPECT_EQ(1u, owner.commands.size());
}

TEST(MessageBoxTest, ShowsTheTextAndReturnsTheAnswer) {
  uitest::App();
  QString seen;
  uitest::OnNextModal([&seen](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    ASSERT_NE(nullptr, box);
    seen = box->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(IDNO, AfxMessageBox(u"保存失败", MB_YESNO | MB_ICONERROR));
  EXPECT_EQ(QStringLiteral("保存失败"), seen);
}

}  // namespace
