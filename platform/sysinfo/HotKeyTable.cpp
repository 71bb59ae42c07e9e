/*
 * Keeps the held hot keys in a plain list and turns a pressed key into a WM_HOTKEY message for the
 * thread that registered it.
 */
#include "HotKeyTable.h"

#include "desktop.h"
#include "thread.h"

namespace win32 {

DWORD HotKeyTable::Add(const Entry& entry) {
  for (const Entry& e : m_entries)
    if ((e.window == entry.window && e.id == entry.id) || (e.modifiers == entry.modifiers && e.vk == entry.vk))
      return ERROR_HOTKEY_ALREADY_REGISTERED;
  m_entries.push_back(entry);
  return 0;
}

bool HotKeyTable::Remove(HWND window, int id, Entry* removed) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->window == window && it->id == id) {
      if (removed != nullptr) *removed = *it;
      m_entries.erase(it);
      return true;
    }
  }
  return false;
}

// The modifiers must match exactly. The pointer holds only until the next Add or Remove.
const HotKeyTable::Entry* HotKeyTable::FindKey(UINT modifiers, UINT vk) const {
  for (const Entry& e : m_entries)
    if (e.modifiers == modifiers && e.vk == vk) return &e;
  return nullptr;
}

bool HotKeyTable::Fire(UINT modifiers, UINT vk) const {
  const Entry* e = FindKey(modifiers, vk);
  if (e == nullptr) return false;
  // Holding the shared pointer keeps the queue alive during the post.
  std::shared_ptr<MessageQueue> queue = FindThreadQueue(e->thread);
  if (queue == nullptr) return false;
  MSG msg{};
  msg.hwnd = e->window;
  msg.message = WM_HOTKEY;
  msg.wParam = WPARAM(e->id);
  // Modifiers go in the low word, the key in the high word: Ctrl+Alt+K gives 0x004B0003.
  msg.lParam = LPARAM(MAKELONG(WORD(modifiers), WORD(vk)));
  queue->Post(msg);
  return true;
}

}  // namespace win32
