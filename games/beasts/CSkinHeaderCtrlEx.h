// The painted header of the beasts game's user list: bitmap 114 stretched
// behind everything and behind each column, a dark 3-D frame per column and
// the titles in a 13-pixel Song face, golden, centred, cut with an ellipsis.
// Threads: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "CBitImage.h"
#include "CDC.h"

class CListCtrl;

struct tagHeaderItem {
  RECT rect;
  std::u16string text;
  int format;  // LVCFMT_
};

class CSkinHeaderCtrlEx {
 public:
  CSkinHeaderCtrlEx();
  // Takes over the list's header.
  bool SubclassHeader(CListCtrl* list);
  bool IsSubclassed() const { return m_bSubclassed; }
  // What a paint draws, into any device context.
  void Paint(CDC* dc, int cx, int cy, const std::vector<tagHeaderItem>& items) const;

 private:
  CBitImage m_Background;  // bitmap 114, 53 x 19
  FrameFont m_Font;
  bool m_bSubclassed = false;
};
