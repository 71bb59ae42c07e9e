// The match log's window: a rich-edit control of the dialog layer that shows the log's
// lines in their colours, keeps at most 32768 characters (dropping at least 16384 at a
// time) and scrolls to the newest line. The log's worker hands text over from its thread;
// the control is touched on its own thread only.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CRichEditCtrl.h"
#include "CTrace78.h"

class CMatchLogView : public CRichEditCtrl, public IMatchLogWindow {
 public:
  // Message the view posts to itself when text is waiting.
  static constexpr UINT WM_MATCH_LOG = 0x8000 + 78;

  CMatchLogView();
  ~CMatchLogView() override;

  // Any thread.
  void AppendLog(COLORREF crColor, std::u16string_view text) override;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowPending();

  std::mutex m_Lock;  // guards m_Pending and m_bPosted
  std::vector<std::pair<COLORREF, std::u16string>> m_Pending;
  bool m_bPosted = false;
};
