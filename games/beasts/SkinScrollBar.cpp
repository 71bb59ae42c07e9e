/*
 * Lays out skinned scroll bars along one axis and turns pointer and timer events into scroll
 * requests to a host. ScrollMetrics converts range, page and position to pixels, ScrollHitTest
 * finds the part under a point, and the model keeps the hot and pressed parts between events. A
 * press begins in ButtonDown, goes on through MouseMove or OnTimer, and ends in ButtonUp, which
 * clears the shared state. The host owns the scroll position: the model sends codes and reads the
 * state again.
 */
#include "SkinScrollBar.h"

#include <algorithm>
#include <cstdlib>

// Multiplies in 64 bits and rounds halves away from zero: 7 * 3 / 2 gives 11 and -7 * 3 / 2 gives
// -11. A zero divisor gives -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long product = static_cast<long long>(a) * b;
  bool negative = (product < 0) != (c < 0);
  long long magnitude = (std::llabs(product) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

bool CanScroll(const tagScrollState& state) { return state.nPage != 0 && state.nMin < state.nMax; }

tagScrollMetrics ScrollMetrics(int barStart, int barEnd, const tagScrollState& state) {
  tagScrollMetrics m{};
  m.barStart = barStart;
  m.barEnd = barEnd;
  m.trackStart = barStart + kSkinBarSize;
  m.trackEnd = barEnd - kSkinBarSize;
  m.arrow2Start = barEnd - kSkinBarSize;
  m.thumbStart = m.thumbEnd = 0;
  if (!CanScroll(state)) return m;
  int track = m.TrackLength();
  int range = state.nMax - state.nMin;
  // With range 0 to 99, page 20 and a track of 200, the thumb is 40 long and 160 pixels stay free.
  // Position 40 of at most 80 then gives an offset of 80. The minimum of 10 keeps the thumb large
  // enough to grab.
  int length = std::max(MulDiv(static_cast<int>(state.nPage), track, range + 1), 10);
  int free = track - length;
  int offset = MulDiv(state.nPos - state.nMin, free, range - static_cast<int>(state.nPage) + 1);
  // A page covering the whole range makes the divisor 0 and the offset -1, which becomes 0 here.
  // The inner max keeps the bounds in order when the track is shorter than the thumb.
  offset = std::clamp(offset, 0, std::max(free, 0));
  m.thumbStart = m.trackStart + offset;
  m.thumbEnd = m.thumbStart + length;
  return m;
}

// The order of tests decides shared pixels: the thumb includes its end pixel and wins over what
// follows. It also returns early, so it can still be hit while the arrows are disabled.
int ScrollHitTest(const tagScrollMetrics& m, int p, bool arrowsDisabled) {
  if (p < m.barStart || p >= m.barEnd) return SBP_NONE;
  int part;
  if (p < m.trackStart)
    part = SBP_ARROW1;
  else if (p == m.trackStart && p < m.thumbStart)
    part = SBP_NONE;
  else if (p > m.trackStart && p < m.thumbStart)
    part = SBP_TRACK1;
  else if (m.HasThumb() && p >= m.thumbStart && p <= m.thumbEnd)
    return SBP_THUMB;
  else if (p >= m.arrow2Start)
    part = SBP_ARROW2;
  else
    part = SBP_TRACK2;
  return arrowsDisabled ? SBP_NONE : part;
}

void CSkinScrollBarModel::SetBarRange(int bar, int start, int end) {
  m_nBarStart[bar] = start;
  m_nBarEnd[bar] = end;
}

void CSkinScrollBarModel::SetArrowsDisabled(int bar, bool disabled) { m_bArrowsDisabled[bar] = disabled; }

tagScrollMetrics CSkinScrollBarModel::Metrics(int bar) const {
  tagScrollState state = m_pHost->GetScrollState(bar);
  // While the thumb is dragged its own position replaces the host's, so it follows the pointer
  // even if the host has not moved yet.
  if (m_bPressing && m_nPressedPart == Code(bar, SBP_THUMB)) state.nPos = m_nDragTrackPos;
  return ScrollMetrics(m_nBarStart[bar], m_nBarEnd[bar], state);
}

int CSkinScrollBarModel::PartAt(int bar, int p) const {
  int part = ScrollHitTest(Metrics(bar), p, m_bArrowsDisabled[bar]);
  return part == SBP_NONE ? SBP_NONE : Code(bar, part);
}

int CSkinScrollBarModel::PartState(int bar, int part) const {
  if (m_bArrowsDisabled[bar]) return SBS_DISABLED;
  if (m_nHotPart == Code(bar, part)) return m_bPressing ? SBS_PRESSED : SBS_HOT;
  return SBS_NORMAL;
}

void CSkinScrollBarModel::MouseHover(int bar, int p) {
  if (m_bPressing || !CanScroll(m_pHost->GetScrollState(bar))) return;
  int part = PartAt(bar, p);
  if (part == SBP_NONE || part == m_nHotPart) return;
  int old = m_nHotPart;
  m_nHotPart = part;
  // The old hot part may belong to the other bar, so its bar is redrawn as well.
  if (old != SBP_NONE) m_pHost->Redraw(BarOf(old));
  m_pHost->Redraw(bar);
}

void CSkinScrollBarModel::MouseLeave() {
  if (m_bPressing || m_nHotPart == SBP_NONE) return;
  int old = m_nHotPart;
  m_nHotPart = SBP_NONE;
  m_pHost->Redraw(BarOf(old));
}

bool CSkinScrollBarModel::ButtonDown(int bar, int p) {
  tagScrollState state = m_pHost->GetScrollState(bar);
  if (!CanScroll(state)) return false;
  int part = PartAt(bar, p);
  if (part == SBP_NONE) return false;
  m_nHotPart = m_nPressedPart = part;
  m_bPressing = true;
  m_nPointer = p;
  int own = part & 0x0F;
  if (own == SBP_THUMB) {
    // Must be set before Metrics is called: the press is already on, so Metrics places the thumb
    // by this value. The offset then keeps the grabbed point under the pointer.
    m_nDragTrackPos = state.nPos;
    m_nDragOffset = p - Metrics(bar).thumbStart;
  } else {
    // One step is sent at once; the delay timer then holds back the repeats.
    m_wRepeatCode = own == SBP_ARROW1 ? SB_LINEUP : own == SBP_ARROW2 ? SB_LINEDOWN : own == SBP_TRACK1 ? SB_PAGEUP : SB_PAGEDOWN;
    m_pHost->SendScroll(bar, m_wRepeatCode, 0);
    m_pHost->SetTimer(kSkinDelayTimer, kSkinDelay);
  }
  m_pHost->Redraw(bar);
  return true;
}

void CSkinScrollBarModel::MouseMove(int p) {
  if (!m_bPressing) return;
  int bar = BarOf(m_nPressedPart);
  m_nPointer = p;
  if ((m_nPressedPart & 0x0F) == SBP_THUMB) {
    tagScrollState state = m_pHost->GetScrollState(bar);
    tagScrollMetrics m = ScrollMetrics(m_nBarStart[bar], m_nBarEnd[bar], state);
    int free = m.TrackLength() - m.ThumbLength();
    int along = std::max(p - m_nDragOffset - m.trackStart, 0);
    int range = state.nMax - state.nMin;
    // A thumb as long as the track has nowhere to go.
    int position = range >= 0 && free > 0 ? MulDiv(std::min(free, along), range - static_cast<int>(state.nPage) + 1, free) : 0;
    if (position != m_nDragTrackPos) {
      m_nDragTrackPos = position;
      m_pHost->SendScroll(bar, SB_THUMBTRACK, position);
      m_pHost->Redraw(bar);
    }
    return;
  }
  int part = PartAt(bar, p);
  // Leaving the pressed part clears only the hot part, which pauses repeats in OnTimer; coming
  // back resumes them.
  int hot = part == m_nPressedPart ? m_nPressedPart : SBP_NONE;
  if (hot != m_nHotPart) {
    m_nHotPart = hot;
    m_pHost->Redraw(bar);
  }
}

void CSkinScrollBarModel::ButtonUp(int p) {
  if (!m_bPressing || m_nPressedPart == SBP_NONE) return;
  int bar = BarOf(m_nPressedPart);
  if ((m_nPressedPart & 0x0F) == SBP_THUMB) {
    m_pHost->SendScroll(bar, SB_THUMBPOSITION, m_nDragTrackPos);
    m_pHost->SendScroll(bar, SB_ENDSCROLL, 0);
    // Cleared before PartAt, so the hit test uses the host's final position and not the dragged
    // one.
    m_bPressing = false;
    m_nHotPart = PartAt(bar, p);
  } else {
    // Either timer may be running, depending on how long the button was held.
    m_pHost->KillTimer(kSkinDelayTimer);
    m_pHost->KillTimer(kSkinRepeatTimer);
    m_pHost->SendScroll(bar, SB_ENDSCROLL, 0);
    m_nHotPart = SBP_NONE;
  }
  m_nDragOffset = 0;
  m_wRepeatCode = 0;
  m_nPressedPart = SBP_NONE;
  m_bPressing = false;
  m_nDragTrackPos = 0;
  m_pHost->Redraw(bar);
}

void CSkinScrollBarModel::OnTimer(UINT_PTR id) {
  if (id == kSkinDelayTimer) {
    m_pHost->KillTimer(kSkinDelayTimer);
    m_pHost->SetTimer(kSkinRepeatTimer, kSkinRepeat);
    return;
  }
  if (id != kSkinRepeatTimer) return;
  if (m_nPressedPart == SBP_NONE) {
    m_pHost->KillTimer(kSkinRepeatTimer);
    return;
  }
  if (m_nHotPart != m_nPressedPart) return;  // off the part: paused
  int bar = BarOf(m_nPressedPart);
  if (m_wRepeatCode == SB_LINEUP || m_wRepeatCode == SB_LINEDOWN) {
    m_pHost->SendScroll(bar, m_wRepeatCode, 0);
    return;
  }
  tagScrollMetrics m = Metrics(bar);
  // Paging goes on only until the thumb reaches the pointer, and then the timer is stopped for
  // good.
  bool beyond = m_wRepeatCode == SB_PAGEUP ? m_nPointer < m.thumbStart : m_nPointer > m.thumbEnd;
  if (beyond)
    m_pHost->SendScroll(bar, m_wRepeatCode, 0);
  else
    m_pHost->KillTimer(kSkinRepeatTimer);
}
