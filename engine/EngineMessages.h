// Window messages and their fixed values, as the engine's window procedure reads them.
#pragma once

#include "types.h"

namespace hgemsg {
// These equal the Win32 WM_ numbers, so they must not be renumbered.
inline constexpr UINT Create = 0x0001;
inline constexpr UINT Destroy = 0x0002;
inline constexpr UINT Size = 0x0005;
inline constexpr UINT Activate = 0x0006;
inline constexpr UINT Paint = 0x000F;
inline constexpr UINT Close = 0x0010;
inline constexpr UINT Quit = 0x0012;
inline constexpr UINT SetCursor = 0x0020;
inline constexpr UINT KeyDown = 0x0100;
inline constexpr UINT KeyUp = 0x0101;
inline constexpr UINT SysKeyDown = 0x0104;
inline constexpr UINT SysKeyUp = 0x0105;
inline constexpr UINT SysCommand = 0x0112;
inline constexpr UINT MouseMove = 0x0200;
inline constexpr UINT LButtonDown = 0x0201;
inline constexpr UINT LButtonUp = 0x0202;
inline constexpr UINT LButtonDblClk = 0x0203;
inline constexpr UINT RButtonDown = 0x0204;
inline constexpr UINT RButtonUp = 0x0205;
inline constexpr UINT RButtonDblClk = 0x0206;
inline constexpr UINT MButtonDown = 0x0207;
inline constexpr UINT MButtonUp = 0x0208;
inline constexpr UINT MButtonDblClk = 0x0209;
inline constexpr UINT MouseWheel = 0x020A;

// Arrive as the wParam of SysCommand, not as messages of their own.
inline constexpr WPARAM ScClose = 0xF060;
inline constexpr WPARAM ScMinimize = 0xF020;
inline constexpr WPARAM ScRestore = 0xF120;
// The key of a key-down that an input method handled.
inline constexpr int VkProcessKey = 0xE5;
inline constexpr WPARAM SizeRestored = 0;
inline constexpr WPARAM WaInactive = 0;
inline constexpr LPARAM HtClient = 1;
// One notch of the wheel; the sign gives the direction.
inline constexpr int WheelDelta = 120;

// The low part is masked so that a negative x cannot spill into the high half: MakeLParam(-5, 7)
// gives 0x0007FFFB. Each part keeps 16 bits, so values outside -32768 to 32767 wrap.
inline LPARAM MakeLParam(int low, int high) {
  return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(high) << 16) | (static_cast<DWORD>(low) & 0xFFFF)));
}
// The cast through short restores the sign: 0xFFFB reads as -5 again. Without it, positions left
// of or above the client area would turn into large positive numbers.
inline int LowWordSigned(LPARAM value) { return static_cast<short>(static_cast<WORD>(value & 0xFFFF)); }
inline int HighWordSigned(LPARAM value) { return static_cast<short>(static_cast<WORD>((value >> 16) & 0xFFFF)); }
}  // namespace hgemsg
