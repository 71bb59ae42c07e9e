/*
 * Wraps a ui::TabControlWidget and works on its tab bar, which holds the tabs and the selection,
 * so nothing is cached here. Create and SubclassWindow admit only that widget type; the other
 * methods look it up through Tabs and return a failure value or do nothing without it. Calls that
 * change the bar hold a Quiet while they do so.
 */
#include "CTabCtrl.h"

#include "UiControls.h"
#include "UiText.h"
#include "UiWidgets.h"

namespace {
ui::TabControlWidget* Tabs(const CWnd* wnd) { return dynamic_cast<ui::TabControlWidget*>(wnd->GetWidget()); }

// Keeps the program's own changes from reaching the parent.
struct Quiet {
  // The earlier value is saved and put back, so a Quiet inside another one does not end the
  // silence early.
  explicit Quiet(ui::TabControlWidget* tabs) : tabs_(tabs), before_(tabs->quiet) { tabs->quiet = true; }
  ~Quiet() { tabs_->quiet = before_; }
  ui::TabControlWidget* tabs_;
  bool before_;
};
}  // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::TabControl, u"", style, rect, parent, id));
}

BOOL CTabCtrl::SubclassWindow(QWidget* widget) {
  return dynamic_cast<ui::TabControlWidget*>(widget) ? CWnd::SubclassWindow(widget) : FALSE;
}

int CTabCtrl::InsertItem(int index, const WCHAR* text) {
  ui::TabControlWidget* tabs = Tabs(this);
  // insertTab appends for an index out of range, so one past the end still adds a tab; a negative
  // one is refused here.
  if (!tabs || index < 0) return -1;
  Quiet quiet(tabs);
  return tabs->bar->insertTab(index, ui::ToQString(text));
}

BOOL CTabCtrl::DeleteItem(int index) {
  ui::TabControlWidget* tabs = Tabs(this);
  if (!tabs || index < 0 || index >= tabs->bar->count()) return FALSE;
  Quiet quiet(tabs);
  tabs->bar->removeTab(index);
  return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
  ui::TabControlWidget* tabs = Tabs(this);
  if (!tabs) return FALSE;
  Quiet quiet(tabs);
  while (tabs->bar->count() > 0) tabs->bar->removeTab(0);
  return TRUE;
}

int CTabCtrl::GetItemCount() const { return Tabs(this) ? Tabs(this)->bar->count() : 0; }

std::u16string CTabCtrl::GetItemText(int index) const {
  ui::TabControlWidget* tabs = Tabs(this);
  return tabs ? ui::ToU16(tabs->bar->tabText(index)) : std::u16string();
}

int CTabCtrl::GetCurSel() const { return Tabs(this) ? Tabs(this)->bar->currentIndex() : -1; }

int CTabCtrl::SetCurSel(int index) {
  ui::TabControlWidget* tabs = Tabs(this);
  if (!tabs || index < 0 || index >= tabs->bar->count()) return -1;
  Quiet quiet(tabs);
  int before = tabs->bar->currentIndex();
  tabs->bar->setCurrentIndex(index);
  return before;
}

void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const {
  ui::TabControlWidget* tabs = Tabs(this);
  if (!tabs || !rect) return;
  // With a size hint 24 high, top is 26: larger FALSE turns 0,0,200,100 into 2,26,198,98, and TRUE
  // turns that back.
  int top = tabs->bar->sizeHint().height() + 2;
  if (larger)
    *rect = RECT{rect->left - 2, rect->top - top, rect->right + 2, rect->bottom + 2};
  else
    *rect = RECT{rect->left + 2, rect->top + top, rect->right - 2, rect->bottom - 2};
}
