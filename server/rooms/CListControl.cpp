/*
 * Lets derived lists supply row colours and comparisons, and feeds them from the control's own
 * notifications. A header click runs SortByColumn, which packs list, column and direction into a
 * SortRequest; SortFunction unpacks it for each pair of rows and asks the derived list.
 */
#include "CListControl.h"

#include <string>

namespace {
struct SortRequest {
  class CListControl* list;
  WORD column;
  bool ascending;
};
}  // namespace

CListControl::CListControl() = default;

void CListControl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  SetBkColor(RGB(255, 255, 255));
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FLATSB | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  // InitListControl is pure virtual, so it can run here, once the derived object exists, but not
  // from the constructor.
  InitListControl();
}

BOOL CListControl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return FALSE;
  auto* head = reinterpret_cast<NMHDR*>(lParam);
  if (head->code == NM_CUSTOMDRAW) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    tagListItemColor colour = GetListItemColor(draw->nmcd.lItemlParam, draw->nmcd.uItemState);
    draw->clrText = colour.rcTextColor;
    draw->clrTextBk = colour.rcBackColor;
    *result = CDRF_NEWFONT;
    return TRUE;
  }
  if (head->code == LVN_COLUMNCLICK) {
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
    return TRUE;
  }
  return FALSE;
}

void CListControl::SortByColumn(int column) {
  // The request lives on this stack frame, which suffices because SortItems finishes before it
  // returns.
  SortRequest request{this, static_cast<WORD>(column), ascending_};
  SortItems(&SortFunction, reinterpret_cast<DWORD_PTR>(&request));
  ascending_ = !ascending_;
}

int CListControl::SortFunction(LPARAM first, LPARAM second, LPARAM sortData) {
  auto* request = reinterpret_cast<SortRequest*>(sortData);
  int order = request->list->SortListItemData(first, second, request->column);
  // Descending only flips the sign: -1 becomes 1, and equal rows stay at 0.
  return request->ascending ? order : -order;
}

int CListControl::CompareText(const WCHAR* a, const WCHAR* b) {
  return Compare(std::u16string_view(a), std::u16string_view(b));
}
