/*
 * Shows the banker applicants in a two-column list, nickname and score, inside a child dialog. The
 * list control itself is the only store: rows are found again by the nickname in column 0, and
 * scores are kept as text. Data exchange binds the control before the columns are inserted, and
 * rows are added after that. A reader fetches rows relative to the scroll position, and one user
 * message is passed on to the notify window.
 */
#include "CApplyUser.h"

#include <QString>
#include <QTreeWidget>

#include "CDataExchange.h"
#include "DialogUnits.h"
#include "UiText.h"
#include "text.h"

namespace {

DlgTemplate ApplyUserTemplate() {
  const DialogFont& f = kSongFont9;
  DlgTemplate t = DialogFrame(f, 328, 105, WS_CHILD);
  t.items = {DialogItem(f, DlgControl::ListView, IDC_APPLY_LIST, u"", 0, 0, 327, 105, LVS_REPORT | 0x6840)};
  return t;
}

std::u16string ScoreText(LONGLONG score) { return FormatString(u"%I64d", score); }

}  // namespace

// Finds the first visible row by asking which item lies at pixel (1, 1). It gives 0 when there is
// no tree, no row or no item at that point, so it is never negative.
int CMyListCtrl::GetTopIndex() const {
  auto* tree = qobject_cast<QTreeWidget*>(GetWidget());
  if (tree == nullptr || tree->topLevelItemCount() == 0) return 0;
  QModelIndex top = tree->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

CApplyUser::CApplyUser() : CDialog(ApplyUserTemplate()) {}

void CApplyUser::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_APPLY_LIST, m_AppyUser);
}

BOOL CApplyUser::OnInitDialog() {
  // The base call comes first because in MFC it runs DoDataExchange, which binds the list the
  // columns go into.
  CDialog::OnInitDialog();
  m_AppyUser.InsertColumn(0, u"申请玩家", LVCFMT_LEFT, 60);
  m_AppyUser.InsertColumn(1, u"金币", LVCFMT_LEFT, 140);
  return FALSE;
}

// Compares without regard to case and returns the first match, or -1. Names that differ only in
// case count as the same applicant.
int CApplyUser::FindApplicant(const std::u16string& nickname) const {
  QString wanted = ui::ToQString(nickname);
  for (int i = 0, n = m_AppyUser.GetItemCount(); i < n; ++i)
    if (ui::ToQString(m_AppyUser.GetItemText(i, 0)).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Appends without looking for the name. Adding one twice makes two rows, and removal or a score
// update then reaches only the first.
void CApplyUser::AddApplicant(const std::u16string& nickname, LONGLONG score) {
  int row = m_AppyUser.InsertItem(m_AppyUser.GetItemCount(), nickname.c_str());
  if (row >= 0) m_AppyUser.SetItemText(row, 1, ScoreText(score).c_str());
}

void CApplyUser::RemoveApplicant(const std::u16string& nickname) {
  int row = FindApplicant(nickname);
  if (row >= 0) m_AppyUser.DeleteItem(row);
}

void CApplyUser::UpdateApplicantScore(const std::u16string& nickname, LONGLONG score) {
  int row = FindApplicant(nickname);
  if (row >= 0) m_AppyUser.SetItemText(row, 1, ScoreText(score).c_str());
}

int CApplyUser::GetApplicantCount() const { return m_AppyUser.GetItemCount(); }

// n counts from the top visible row: with row 5 on top, n = 2 reads row 7. Both strings are
// cleared first, so an index out of range leaves them empty.
void CApplyUser::GetApplicantRow(int n, std::u16string& nickname, std::u16string& score) const {
  nickname.clear();
  score.clear();
  int top = m_AppyUser.GetTopIndex();
  if (top < 0 || n < 0 || n > 255) return;
  int row = top + n;
  if (row >= m_AppyUser.GetItemCount()) return;
  nickname = m_AppyUser.GetItemText(row, 0);
  score = m_AppyUser.GetItemText(row, 1);
}

BOOL CApplyUser::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_USER + 1) {
    // The notify window may be null. The message counts as handled with result 1 either way, and
    // the receiver's own answer is dropped.
    if (m_pNotifyWnd) m_pNotifyWnd->SendMessage(WM_USER + 1, wParam, lParam);
    *result = 1;
    return TRUE;
  }
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}

void CApplyUser::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // The list fills the whole client area; the check skips the resize while the control has no
  // window.
  if (m_AppyUser.IsWindow()) m_AppyUser.MoveWindow(0, 0, cx, cy, TRUE);
}
