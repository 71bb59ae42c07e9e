// The skinned scroll bars' rules, apart from any window: the parts of a bar,
// where the thumb lies, what a point hits, and the mouse interaction (hover,
// press, auto-repeat, thumb drag) that ends in the same scroll codes standard
// bars send. A host gives the scroll state, runs the two timers and receives
// the codes. Threads: the host's (the user-interface thread).
#pragma once

#include "types.h"
#include "window.h"

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_ENDSCROLL = 8;

// Part codes; 0x10 is added for the vertical bar.
inline constexpr int SBP_NONE = 0;
inline constexpr int SBP_ARROW1 = 1;
inline constexpr int SBP_ARROW2 = 2;
inline constexpr int SBP_THUMB = 3;
inline constexpr int SBP_TRACK1 = 4;
inline constexpr int SBP_TRACK2 = 5;

// Part states.
inline constexpr int SBS_NORMAL = 0;
inline constexpr int SBS_HOT = 1;
inline constexpr int SBS_PRESSED = 2;
inline constexpr int SBS_DISABLED = 3;

inline constexpr UINT_PTR kSkinDelayTimer = 60000;   // 400 ms before repeating
inline constexpr UINT_PTR kSkinRepeatTimer = 60001;  // then every 50 ms
inline constexpr UINT kSkinDelay = 400;
inline constexpr UINT kSkinRepeat = 50;
inline constexpr int kSkinBarSize = 16;

// a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

struct tagScrollState {
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// Where the parts of one bar lie along it (screen coordinates of its axis).
struct tagScrollMetrics {
  int barStart, barEnd;
  int trackStart, trackEnd;
  int thumbStart, thumbEnd;  // both 0 without a thumb
  int arrow2Start;
  bool HasThumb() const { return thumbEnd > thumbStart; }
  int TrackLength() const { return trackEnd - trackStart; }
  int ThumbLength() const { return thumbEnd - thumbStart; }
};

tagScrollMetrics ScrollMetrics(int barStart, int barEnd, const tagScrollState& state);
// Part code (without the vertical 0x10) of a point on the bar's axis; 0 off the bar.
int ScrollHitTest(const tagScrollMetrics& metrics, int p, bool arrowsDisabled);
// A thumb can be shown and dragged.
bool CanScroll(const tagScrollState& state);

class ISkinScrollHost {
 public:
  // The live scroll state of a bar.
  virtual tagScrollState GetScrollState(int bar) = 0;
  // WM_HSCROLL or WM_VSCROLL with the code and (for thumb codes) the position.
  virtual void SendScroll(int bar, WORD code, int position) = 0;
  virtual void SetTimer(UINT_PTR id, UINT milliseconds) = 0;
  virtual void KillTimer(UINT_PTR id) = 0;
  virtual void Redraw(int bar) = 0;

 protected:
  ~ISkinScrollHost() = default;
};

class CSkinScrollBarModel {
 public:
  explicit CSkinScrollBarModel(ISkinScrollHost* host) : m_pHost(host) {}

  // Where a bar lies on its axis (screen coordinates).
  void SetBarRange(int bar, int start, int end);
  void SetArrowsDisabled(int bar, bool disabled);
  tagScrollMetrics Metrics(int bar) const;
  // The state a part is drawn in now.
  int PartState(int bar, int part) const;

  // Pointer over a bar (p on its axis) while no button is held.
  void MouseHover(int bar, int p);
  void MouseLeave();
  // Left button down on a bar: true when it took the press.
  bool ButtonDown(int bar, int p);
  // Pointer move while the button is held (p on the pressed bar's axis).
  void MouseMove(int p);
  void ButtonUp(int p);
  void OnTimer(UINT_PTR id);

  bool IsPressing() const { return m_bPressing; }
  int GetPressedPart() const { return m_nPressedPart; }
  int GetHotPart() const { return m_nHotPart; }
  int GetDragTrackPos() const { return m_nDragTrackPos; }

 private:
  int PartAt(int bar, int p) const;
  static int BarOf(int part) { return (part & 0x10) ? SB_VERT : SB_HORZ; }
  static int Code(int bar, int part) { return part + (bar == SB_VERT ? 0x10 : 0); }

  ISkinScrollHost* m_pHost;
  int m_nBarStart[2] = {0, 0};
  int m_nBarEnd[2] = {0, 0};
  bool m_bArrowsDisabled[2] = {false, false};
  bool m_bPressing = false;
  int m_nPressedPart = SBP_NONE;  // with the vertical 0x10
  int m_nHotPart = SBP_NONE;
  int m_nDragTrackPos = 0;
  int m_nDragOffset = 0;
  WORD m_wRepeatCode = 0;
  int m_nPointer = 0;  // last pointer on the pressed bar's axis
};
