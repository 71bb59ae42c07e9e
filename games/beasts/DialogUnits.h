// Dialog templates laid out in dialog units, turned into the pixels of the
// dialog layer by the template font's average character size.
#pragma once

#include "DialogTemplate.h"

struct DialogFont {
  int charWidth;   // pixels per 4 horizontal units
  int charHeight;  // pixels per 8 vertical units
};
inline constexpr DialogFont kSongFont9{6, 12};  // 9-point "宋体"
inline constexpr DialogFont kShellFont8{6, 13};  // 8-point "MS Shell Dlg"

inline DlgItem DialogItem(const DialogFont& font, DlgControl kind, UINT id, const char16_t* text, int x, int y, int cx,
                          int cy, DWORD style = 0) {
  return DlgItem{kind, id, text, x * font.charWidth / 4, y * font.charHeight / 8, cx * font.charWidth / 4,
                 cy * font.charHeight / 8, style};
}

inline DlgTemplate DialogFrame(const DialogFont& font, int cx, int cy, DWORD style = 0) {
  DlgTemplate t;
  t.cx = cx * font.charWidth / 4;
  t.cy = cy * font.charHeight / 8;
  t.style = style;
  return t;
}
