// Text in a named face and size, written in one call (the face names of the
// Windows games map to the machine's CJK fonts).
#pragma once

#include <string>

#include "CDC.h"

class CWnd;

class CDFontEx {
 public:
  CDFontEx() = default;
  CDFontEx(int size, int weight, const std::u16string& face = u"宋体");
  void CreateFont(int size, int weight, const std::u16string& face = u"宋体");

  // At a point, whole (an end ellipsis has nothing to cut at): format DT_LEFT,
  // DT_CENTER or DT_RIGHT places the text right of, centred on or left of x;
  // DT_VCENTER centres it on y, else its top is at y.
  static bool DrawTextW(CWnd* wnd, CDC* dc, int size, int weight, const std::u16string& text, int x, int y,
                        COLORREF colour, UINT format);
  static bool DrawTextW(CWnd* wnd, CDC* dc, int size, int weight, const std::u16string& text, RECT* rect,
                        COLORREF colour, UINT format);
  bool DrawText(CDC* dc, const std::u16string& text, RECT* rect, COLORREF colour, UINT format) const;

 private:
  FrameFont m_Font;
};
