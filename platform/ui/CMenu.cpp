/*
 * Builds and tracks a popup menu on a QMenu, with the command number stored in each action's data.
 * CreatePopupMenu has to come first; until then, and after DestroyMenu, the other calls fail or
 * report nothing. Items are found by command through Find or by position through At, and
 * separators take up positions too.
 */
#include "CMenu.h"

#include <QAction>
#include <QMenu>

#include "CWnd.h"
#include "UiText.h"

struct CMenu::Impl {
  std::unique_ptr<QMenu> menu;

  QAction* Find(UINT command) const {
    if (!menu) return nullptr;
    // Separators are skipped because they carry no data and would read as command 0. If two items
    // share a command, the first one is found.
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->data().toUInt() == command) return action;
    return nullptr;
  }
  QAction* At(int position) const {
    if (!menu || position < 0 || position >= menu->actions().size()) return nullptr;
    return menu->actions().at(position);
  }
};

CMenu::CMenu() : impl_(std::make_unique<Impl>()) {}
CMenu::~CMenu() = default;

BOOL CMenu::CreatePopupMenu() {
  // An existing menu is never replaced silently; it has to be destroyed first.
  if (impl_->menu) return FALSE;
  impl_->menu = std::make_unique<QMenu>();
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (!impl_->menu) return FALSE;
  impl_->menu.reset();
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT command, const WCHAR* text) {
  if (!impl_->menu) return FALSE;
  if (flags & MF_SEPARATOR) {
    impl_->menu->addSeparator();
    return TRUE;
  }
  QAction* action = impl_->menu->addAction(ui::ToQString(text));
  action->setData(command);
  // Either flag disables the item, so GetMenuState later reports MF_GRAYED for both.
  action->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
  return TRUE;
}

UINT CMenu::EnableMenuItem(UINT command, UINT enable) {
  QAction* action = impl_->Find(command);
  if (!action) return static_cast<UINT>(-1);
  UINT before = action->isEnabled() ? MF_ENABLED : MF_GRAYED;
  action->setEnabled((enable & (MF_GRAYED | MF_DISABLED)) == 0);
  return before;
}

UINT CMenu::GetMenuItemCount() const {
  return impl_->menu ? static_cast<UINT>(impl_->menu->actions().size()) : 0;
}

UINT CMenu::GetMenuItemID(int position) const {
  QAction* action = impl_->At(position);
  if (!action) return static_cast<UINT>(-1);
  return action->isSeparator() ? 0 : action->data().toUInt();
}

std::u16string CMenu::GetMenuString(int position) const {
  QAction* action = impl_->At(position);
  return action ? ui::ToU16(action->text()) : std::u16string();
}

UINT CMenu::GetMenuState(UINT command) const {
  QAction* action = impl_->Find(command);
  if (!action) return static_cast<UINT>(-1);
  return action->isEnabled() ? MF_ENABLED : MF_GRAYED;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) {
  if (!impl_->menu) return FALSE;
  QAction* chosen = impl_->menu->exec(QPoint(x, y));
  // exec waits until the menu closes and gives null when it was dismissed, which becomes command
  // 0.
  UINT command = (chosen && !chosen->isSeparator()) ? chosen->data().toUInt() : 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  // The owner is checked only now, since other events run while the menu is open and its window
  // may have gone. Command 0 is not sent.
  if (command != 0 && owner && owner->IsWindow()) owner->SendMessage(WM_COMMAND, command, 0);
  return TRUE;
}
