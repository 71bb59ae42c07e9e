/*
 * Serves list-box calls from a QListWidget, which holds the rows and keeps item data under each
 * row's Qt::UserRole. The widget is looked up again on each call, and without one the answer is
 * LB_ERR, 0 or empty text. AddString only picks a position and leaves the insertion to
 * InsertString. Changes to rows and selection run under a QSignalBlocker, so the list's signals
 * are left to what the user does.
 */
#include "CListBox.h"

#include <QListWidget>
#include <QSignalBlocker>

#include "UiControls.h"
#include "UiText.h"

namespace {
QListWidget* List(const CWnd* wnd) { return qobject_cast<QListWidget*>(wnd->GetWidget()); }
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::ListBox, u"", style, rect, parent, id));
}

BOOL CListBox::SubclassWindow(QWidget* widget) { return qobject_cast<QListWidget*>(widget) ? CWnd::SubclassWindow(widget) : FALSE; }

int CListBox::AddString(const WCHAR* text) {
  QListWidget* list = List(this);
  if (!list) return LB_ERR;
  QString item = ui::ToQString(text);
  int index = list->count();
  // New text goes after entries that compare equal, ignoring case: "b" added to A, B, C passes A
  // and B, stops at C and gets index 2.
  if (list->property("halvikSorted").toBool()) {
    index = 0;
    while (index < list->count() && list->item(index)->text().compare(item, Qt::CaseInsensitive) <= 0) ++index;
  }
  return InsertString(index, text);
}

int CListBox::InsertString(int index, const WCHAR* text) {
  QListWidget* list = List(this);
  // An index equal to the count appends, as a negative one does; only a larger one is refused.
  if (!list || index > list->count()) return LB_ERR;
  if (index < 0) index = list->count();
  QSignalBlocker quiet(list);
  list->insertItem(index, ui::ToQString(text));
  return index;
}

int CListBox::DeleteString(UINT index) {
  QListWidget* list = List(this);
  // The index is unsigned, so a -1 from the caller becomes a huge number and fails here.
  if (!list || index >= static_cast<UINT>(list->count())) return LB_ERR;
  QSignalBlocker quiet(list);
  // takeItem hands the row over to the caller, so it must be deleted here.
  delete list->takeItem(static_cast<int>(index));
  return list->count();
}

void CListBox::ResetContent() {
  if (QListWidget* list = List(this)) {
    QSignalBlocker quiet(list);
    list->clear();
  }
}

int CListBox::GetCount() const { return List(this) ? List(this)->count() : 0; }

int CListBox::GetCurSel() const {
  QListWidget* list = List(this);
  // A row can be current without being selected, so both are checked.
  return list && list->currentRow() >= 0 && list->currentItem()->isSelected() ? list->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  QListWidget* list = List(this);
  if (!list) return LB_ERR;
  QSignalBlocker quiet(list);
  if (index < 0 || index >= list->count()) {
    list->setCurrentRow(-1);
    list->clearSelection();
    // A negative index is a valid request to select nothing; one past the end also clears the
    // selection but reports LB_ERR.
    return index < 0 ? 0 : LB_ERR;
  }
  list->setCurrentRow(index);
  return index;
}

DWORD_PTR CListBox::GetItemData(int index) const {
  QListWidget* list = List(this);
  if (!list || index < 0 || index >= list->count()) return static_cast<DWORD_PTR>(LB_ERR);
  return static_cast<DWORD_PTR>(list->item(index)->data(Qt::UserRole).toULongLong());
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
  QListWidget* list = List(this);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return 0;
}

std::u16string CListBox::GetText(int index) const {
  QListWidget* list = List(this);
  return list && index >= 0 && index < list->count() ? ui::ToU16(list->item(index)->text()) : std::u16string();
}
