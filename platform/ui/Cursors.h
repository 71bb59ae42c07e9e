// Mouse cursors and window icons: the system's arrow and hand, or made from a
// picture (0xAARRGGBB pixels, row after row) with the cursor's hot spot. A
// window shows its cursor while the mouse is over it; the program's icon is
// every top-level window's unless a window has its own. Handles from the
// Create calls are the caller's (Destroy); system cursors are shared.
// User-interface thread, once the application object exists.
#pragma once

#include "types.h"

class CWnd;

using HCURSOR = void*;
using HICON = void*;

inline constexpr UINT IDC_ARROW = 32512;
inline constexpr UINT IDC_HAND = 32649;

// IDC_ARROW or IDC_HAND; null for another id.
HCURSOR LoadSystemCursor(UINT id);
// Null for an empty picture; the hot spot is kept inside it.
HCURSOR CreateCursorFromPixels(const DWORD* argb, int width, int height, int hotX, int hotY);
// Windows still showing the cursor go back to the arrow. System cursors stay.
BOOL DestroyCursor(HCURSOR cursor);
HICON CreateIconFromPixels(const DWORD* argb, int width, int height);
// Windows and the program still showing the icon lose it.
BOOL DestroyIcon(HICON icon);

// The cursor over the window (its input area); null shows the arrow. Returns
// the one before.
HCURSOR SetWindowCursor(CWnd* wnd, HCURSOR cursor);
HCURSOR GetWindowCursor(const CWnd* wnd);
// WM_SETICON: big and small are one icon here, that of the window's top level.
HICON SetWindowIcon(CWnd* wnd, HICON icon);
HICON GetWindowIcon(const CWnd* wnd);
HICON SetProgramIcon(HICON icon);
HICON GetProgramIcon();
