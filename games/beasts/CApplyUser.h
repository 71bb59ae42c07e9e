// The queue of players who applied to be banker: a hidden child dialog whose
// list is the queue (rows in the order added; nickname and score). The engine
// adds, removes and updates rows by nickname, ignoring letter case; the view
// reads the visible rows to draw the queue itself. Threads: the
// user-interface thread.
#pragma once

#include <string>

#include "CDialog.h"
#include "CListCtrl.h"

inline constexpr UINT IDD_APPLY_USER = 104;
inline constexpr UINT IDC_APPLY_LIST = 129;

class CMyListCtrl : public CListCtrl {
 public:
  // The first row in view (0 for an empty list).
  int GetTopIndex() const;
};

class CApplyUser : public CDialog {
 public:
  CApplyUser();

  void AddApplicant(const std::u16string& nickname, LONGLONG score);
  void RemoveApplicant(const std::u16string& nickname);
  void UpdateApplicantScore(const std::u16string& nickname, LONGLONG score);
  int GetApplicantCount() const;
  // Row n (0 to 255) counted from the first visible row; empty texts past the end.
  void GetApplicantRow(int n, std::u16string& nickname, std::u16string& score) const;
  void SetNotifyWnd(CWnd* wnd) { m_pNotifyWnd = wnd; }

  CMyListCtrl m_AppyUser;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  int FindApplicant(const std::u16string& nickname) const;
  CWnd* m_pNotifyWnd = nullptr;
};
