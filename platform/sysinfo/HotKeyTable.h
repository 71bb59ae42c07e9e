// The hot keys this process holds: who registered them and where their message goes.
// Not locked: its owner (the desktop connection) serialises the calls.
#pragma once

#include <vector>

#include "types.h"

namespace win32 {

class HotKeyTable {
 public:
  struct Entry {
    HWND window;
    int id;
    UINT modifiers;  // MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN
    UINT vk;
    DWORD thread;    // the registering thread, whose queue receives WM_HOTKEY
  };

  // 0, or the error: the same window and identifier, or the same key, is held already.
  DWORD Add(const Entry& entry);
  // False when the window holds no hot key of that identifier; otherwise removes it into *removed.
  bool Remove(HWND window, int id, Entry* removed);
  const Entry* FindKey(UINT modifiers, UINT vk) const;
  // Posts WM_HOTKEY for a pressed key; false when no hot key of ours is that key.
  bool Fire(UINT modifiers, UINT vk) const;

 private:
  std::vector<Entry> m_entries;
};

}  // namespace win32
