// Window messages, menu and box flags and the character-format record of the
// dialog layer. No Qt here: kernel code includes this.
#pragma once

#include "thread.h"
#include "types.h"

inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_CLEAR = 0x0303;

inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM SB_BOTTOM = 7;
inline constexpr WPARAM SB_TOP = 6;

inline constexpr LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high))));
}
inline constexpr int GET_X_LPARAM(LPARAM p) { return static_cast<SHORT>(LOWORD(static_cast<DWORD>(p))); }
inline constexpr int GET_Y_LPARAM(LPARAM p) { return static_cast<SHORT>(HIWORD(static_cast<DWORD>(p))); }

// Menu item flags.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// Message box styles and answers.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr INT IDOK = 1;
inline constexpr INT IDCANCEL = 2;
inline constexpr INT IDYES = 6;
inline constexpr INT IDNO = 7;

// File dialog options.
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x0004;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// Character format of a run of rich text: which fields count (mask), the effects
// switched on, and the colours (0x00BBGGRR).
inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_BACKCOLOR = 0x04000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFE_BOLD = 0x00000001;
inline constexpr DWORD CFE_UNDERLINE = 0x00000004;
inline constexpr DWORD CFE_LINK = 0x00000020;

struct CHARFORMAT2 {
  UINT cbSize = sizeof(CHARFORMAT2);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  COLORREF crTextColor = 0;
  COLORREF crBackColor = 0;
};

inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
