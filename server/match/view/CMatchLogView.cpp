/*
 * Queues coloured text under a lock and posts one message for the batch; its handler takes the
 * whole queue and writes it into the control outside the lock.
 */
#include "CMatchLogView.h"

CMatchLogView::CMatchLogView() = default;
CMatchLogView::~CMatchLogView() = default;

void CMatchLogView::AppendLog(COLORREF crColor, std::u16string_view text) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Pending.emplace_back(crColor, std::u16string(text));
  // One message covers all text queued before it is handled. If posting fails the flag stays
  // false, so the next call tries again.
  if (!m_bPosted) m_bPosted = PostMessage(WM_MATCH_LOG) != FALSE;
}

LRESULT CMatchLogView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_MATCH_LOG) return CRichEditCtrl::DefWindowProc(message, wParam, lParam);
  ShowPending();
  return 0;
}

void CMatchLogView::ShowPending() {
  std::vector<std::pair<COLORREF, std::u16string>> pending;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    pending.swap(m_Pending);
    // Reset under the same lock as the swap, so text arriving later posts a new message.
    m_bPosted = false;
  }
  for (const auto& [colour, text] : pending) {
    std::size_t drop = CTrace78::TrimCount(static_cast<std::size_t>(GetTextLength()), text.size());
    if (drop > 0) {
      SetSel(0, static_cast<LONG>(drop));
      ReplaceSel(u"");
    }
    SetSel(-1, -1);
    CHARFORMAT2 format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = colour;
    SetSelectionCharFormat(format);
    ReplaceSel(text);
  }
  if (!pending.empty()) SendMessage(WM_VSCROLL, SB_BOTTOM);
}
