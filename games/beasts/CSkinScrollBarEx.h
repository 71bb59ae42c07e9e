// Skinned scroll bars on any scrolling window of the dialog layer (a list, a
// text box): its bars are drawn from one skin bitmap (16 x 16 cells: rows 0-15
// the vertical bar, 16-31 the horizontal, 32-47 the size box; cells 0-3 first
// arrow, 4-7 second arrow, 8-10 thumb body, 11-13 grip, 14 track) and follow
// the rules of CSkinScrollBarModel. The window keeps its own scroll state,
// which the bars read whenever they draw or act. Threads: the user-interface
// thread.
#pragma once

#include "CBitImage.h"
#include "CWnd.h"

// False for a window that does not scroll, one that has the bars already, or
// a null bitmap. The bars go with the window.
bool InstallSkinScrollBars(CWnd* wnd, const FrameImage* bitmap);
// Puts the window's own bars back; false when it had none of ours.
bool RemoveSkinScrollBars(CWnd* wnd);
bool HasSkinScrollBars(CWnd* wnd);

// Draws one bar from the skin (for the bars and for tests).
class CDC;
class CSkinScrollBarModel;
void PaintSkinScrollBar(CDC* dc, const FrameImage& skin, const CSkinScrollBarModel& model, int bar, int thickness,
                        int length);

// The beasts game's holder of the skin: bitmap 122 of the game.
class CSkinScrollBarEx {
 public:
  CSkinScrollBarEx();
  bool InstallSkin(CWnd* wnd) { return InstallSkinScrollBars(wnd, m_Skin.GetBitmapHandle()); }
  const CBitImage& GetSkin() const { return m_Skin; }

 private:
  CBitImage m_Skin;
};
