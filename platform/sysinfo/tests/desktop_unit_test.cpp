/*
 * Covers the failures without a display, the bookkeeping of HotKeyTable on its own, and the
 * virtual-key mapping. The table test adds, fires and removes keys directly, so no real key press
 * is involved; the message comes back through the calling thread's own queue.
 */
#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "HotKeyTable.h"
#include "desktop.h"
#include "thread.h"

namespace {

TEST(DesktopWithoutDisplay, CallsFailClearly) {
  unsetenv("DISPLAY");
  SetLastError(0);
  EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL, 'K'));
  EXPECT_EQ(GetLastError(), win32::ERROR_NO_DISPLAY);
  // Nothing was registered, so the error says that rather than naming the lacking display.
  EXPECT_FALSE(UnregisterHotKey(nullptr, 1));
  EXPECT_EQ(GetLastError(), win32::ERROR_HOTKEY_NOT_REGISTERED);
  EXPECT_FALSE(win32::SetClipboardText(u"text"));
}

TEST(HotKeys, TableRefusesDoublesAndPostsToTheRegisteringThread) {
  win32::HotKeyTable table;
  HWND window = reinterpret_cast<HWND>(0x42);
  DWORD self = GetCurrentThreadId();
  win32::MessageQueue& queue = win32::CurrentThreadQueue();
  EXPECT_EQ(table.Add({window, 7, MOD_CONTROL | MOD_ALT, 'K', self}), 0u);
  EXPECT_EQ(table.Add({window, 7, MOD_SHIFT, 'J', self}), win32::ERROR_HOTKEY_ALREADY_REGISTERED);
  // Another identifier and no window, yet the same combination: the key alone is enough for a
  // refusal.
  EXPECT_EQ(table.Add({nullptr, 8, MOD_CONTROL | MOD_ALT, 'K', self}), win32::ERROR_HOTKEY_ALREADY_REGISTERED);
  EXPECT_EQ(table.Add({window, 8, MOD_CONTROL, 'K', self}), 0u);

  // Modifiers must match exactly; the two entries with 'K' need Control+Alt and Control, not Alt
  // by itself.
  EXPECT_FALSE(table.Fire(MOD_ALT, 'K'));
  ASSERT_TRUE(table.Fire(MOD_CONTROL | MOD_ALT, 'K'));
  MSG msg{};
  ASSERT_TRUE(queue.Get(msg, 10000));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.message, WM_HOTKEY);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, LPARAM(MAKELONG(MOD_CONTROL | MOD_ALT, 'K')));

  EXPECT_TRUE(table.Remove(window, 7, nullptr));
  EXPECT_FALSE(table.Remove(window, 7, nullptr));
  EXPECT_FALSE(table.Fire(MOD_CONTROL | MOD_ALT, 'K'));
}

TEST(HotKeys, VirtualKeysMapToKeySymbols) {
  // Letters map to the lower-case symbol.
  EXPECT_EQ(win32::KeySymOfVirtualKey('A'), unsigned(XK_a));
  EXPECT_EQ(win32::KeySymOfVirtualKey('7'), unsigned(XK_7));
  EXPECT_EQ(win32::KeySymOfVirtualKey(0x70), unsigned(XK_F1));
  EXPECT_EQ(win32::KeySymOfVirtualKey(0x7B), unsigned(XK_F12));
  EXPECT_EQ(win32::KeySymOfVirtualKey(0x1B), unsigned(XK_Escape));
  EXPECT_EQ(win32::KeySymOfVirtualKey(0xFF), 0u);
}

}  // namespace
