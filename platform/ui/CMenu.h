// A popup menu: items with command numbers, separators, enabled and greyed
// states, tracked at a screen point. The chosen command goes to the owner
// window as WM_COMMAND. User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "uitypes.h"

class CWnd;

class CMenu {
 public:
  CMenu();
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  // MF_STRING with a command and a text ("&" marks the key, "\t" starts the
  // shortcut column), MF_SEPARATOR; MF_GRAYED or MF_DISABLED switch it off.
  BOOL AppendMenu(UINT flags, UINT command = 0, const WCHAR* text = nullptr);
  // Returns the item's previous state (MF_ENABLED or MF_GRAYED), or -1 without such item.
  UINT EnableMenuItem(UINT command, UINT enable);

  UINT GetMenuItemCount() const;
  // Command of the item at the position; 0 for a separator, -1 past the end.
  UINT GetMenuItemID(int position) const;
  std::u16string GetMenuString(int position) const;
  // MF_GRAYED when the command's item is off, MF_SEPARATOR for a separator, -1 without such item.
  UINT GetMenuState(UINT command) const;

  // Shows the menu at the screen point until an item is chosen or it is
  // dismissed. With TPM_RETURNCMD the chosen command is returned (0 for none);
  // otherwise it is sent to the owner as WM_COMMAND and the result is TRUE.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
