// System-wide hot keys and the clipboard, on the X11 display named by $DISPLAY.
// Without a display every call fails (hot keys: ERROR_NO_DISPLAY; the clipboard: false).
// Any thread. A hot key's WM_HOTKEY (wParam the identifier, lParam MAKELONG(modifiers,
// virtual key)) is posted to the queue of the thread that registered it, for its window.
#pragma once

#include <string>
#include <string_view>

#include "types.h"

inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;

namespace win32 {
inline constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;  // by us, or grabbed by another program
inline constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;
inline constexpr DWORD ERROR_UNKNOWN_KEY = 1420;                // a virtual key without an X key on this display
inline constexpr DWORD ERROR_NO_DISPLAY = 1421;                 // no X display could be opened
}  // namespace win32

// True on success; otherwise false with the reason in GetLastError().
BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
BOOL UnregisterHotKey(HWND hWnd, int id);

namespace win32 {

// Takes the clipboard and serves the text to other programs as UTF-8 (and Latin-1) text,
// until another program takes it or this process ends. False without a display.
bool SetClipboardText(std::u16string_view text);

// The X key symbol of a virtual-key code, 0 for none.
unsigned long KeySymOfVirtualKey(UINT vk);

}  // namespace win32
