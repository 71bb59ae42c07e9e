// The module manager's report lists: rows coloured by the state of their game module and
// sorted by a click on a column header (one ascending flag for all columns, flipped at
// every click). Rows point at records the owning dialog keeps; the list owns none.
// User-interface thread only.
#pragma once

#include "CListCtrl.h"

struct tagListItemColor {
  COLORREF rcTextColor;
  COLORREF rcBackColor;
};

class CListControl : public CListCtrl {
 public:
  CListControl();
  bool IsAscending() const { return ascending_; }
  // Sorts by the column with the current flag, then flips the flag.
  void SortByColumn(int column);

 protected:
  virtual void InitListControl() = 0;
  // Negative, 0 (equal, or an unknown column) or positive.
  virtual int SortListItemData(LPARAM first, LPARAM second, WORD column) = 0;
  virtual tagListItemColor GetListItemColor(LPARAM itemData, UINT itemState) = 0;

  // White background, full-row selection, then the columns.
  void PreSubclassWindow() override;
  // Row colours (custom draw) and header clicks.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Three-way comparisons for the derived lists.
  template <typename T>
  static int Compare(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
  }
  static int CompareText(const WCHAR* a, const WCHAR* b);

 private:
  static int SortFunction(LPARAM first, LPARAM second, LPARAM sortData);
  bool ascending_ = true;
};
