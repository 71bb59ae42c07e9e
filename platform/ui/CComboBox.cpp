/*
 * Wraps a QComboBox so that its items, selection and item numbers are handled by index, with
 * CB_ERR for failures. Each call looks the widget up again through Box, which gives null when no
 * combo box is attached. Calls that change the items or the selection block the box's signals
 * meanwhile, so the program's own changes are not announced as a choice of the user.
 */
#include "CComboBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "UiControls.h"
#include "UiText.h"

namespace {
QComboBox* Box(const CWnd* wnd) { return qobject_cast<QComboBox*>(wnd->GetWidget()); }

// Searches circularly, beginning after start and testing start itself last: with 3 items and start
// 1 the order is 2, 0, 1. A negative start gives 0, 1, 2. An empty box never enters the loop, so
// the modulo cannot divide by zero.
int Find(QComboBox* box, int start, const WCHAR* text, bool exact) {
  if (!box || !text) return CB_ERR;
  QString wanted = ui::ToQString(text);
  int count = box->count();
  for (int step = 1; step <= count; ++step) {
    int i = (start + step) % count;
    if (start < 0) i = step - 1;
    QString item = box->itemText(i);
    bool hit = exact ? item.compare(wanted, Qt::CaseInsensitive) == 0 : item.startsWith(wanted, Qt::CaseInsensitive);
    if (hit) return i;
  }
  return CB_ERR;
}
}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::ComboBox, u"", style, rect, parent, id));
}

BOOL CComboBox::SubclassWindow(QWidget* widget) { return qobject_cast<QComboBox*>(widget) ? CWnd::SubclassWindow(widget) : FALSE; }

int CComboBox::AddString(const WCHAR* text) {
  QComboBox* box = Box(this);
  if (!box) return CB_ERR;
  QString item = ui::ToQString(text);
  int index = box->count();
  // A sorted box is scanned for the first item greater than the new one, ignoring case, so equal
  // strings stay in the order they were added. Adding "banana" to "Apple", "Pear" gives index 1.
  if (box->property("halvikSorted").toBool()) {
    index = 0;
    while (index < box->count() && box->itemText(index).compare(item, Qt::CaseInsensitive) <= 0) ++index;
  }
  return InsertString(index, text);
}

int CComboBox::InsertString(int index, const WCHAR* text) {
  QComboBox* box = Box(this);
  if (!box || index > box->count()) return CB_ERR;
  if (index < 0) index = box->count();
  QSignalBlocker quiet(box);
  // Qt may select an item by itself when the first one is inserted. Setting the index again keeps
  // the old choice: with item 2 selected, an insertion at 1 moves it to 3, and no selection (-1)
  // stays none.
  int selected = box->currentIndex();
  box->insertItem(index, ui::ToQString(text), QVariant::fromValue<qulonglong>(0));
  box->setCurrentIndex(selected >= index ? selected + 1 : selected);
  return index;
}

int CComboBox::DeleteString(UINT index) {
  QComboBox* box = Box(this);
  if (!box || index >= static_cast<UINT>(box->count())) return CB_ERR;
  QSignalBlocker quiet(box);
  int selected = box->currentIndex();
  box->removeItem(static_cast<int>(index));
  // Qt would move the selection to a neighbour of the removed item; here deleting the selected
  // item leaves nothing selected.
  if (selected == static_cast<int>(index)) box->setCurrentIndex(-1);
  return box->count();
}

void CComboBox::ResetContent() {
  if (QComboBox* box = Box(this)) {
    QSignalBlocker quiet(box);
    box->clear();
  }
}

int CComboBox::GetCount() const { return Box(this) ? Box(this)->count() : 0; }

int CComboBox::GetCurSel() const {
  QComboBox* box = Box(this);
  return box && box->currentIndex() >= 0 ? box->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  QComboBox* box = Box(this);
  if (!box) return CB_ERR;
  QSignalBlocker quiet(box);
  // An index of -1 clears the selection too, and also answers CB_ERR.
  if (index < 0 || index >= box->count()) {
    box->setCurrentIndex(-1);
    return CB_ERR;
  }
  box->setCurrentIndex(index);
  return index;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  QComboBox* box = Box(this);
  if (!box || index < 0 || index >= box->count()) return static_cast<DWORD_PTR>(CB_ERR);
  return static_cast<DWORD_PTR>(box->itemData(index).toULongLong());
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  QComboBox* box = Box(this);
  if (!box || index < 0 || index >= box->count()) return CB_ERR;
  box->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return 0;
}

std::u16string CComboBox::GetLBText(int index) const {
  QComboBox* box = Box(this);
  return box && index >= 0 && index < box->count() ? ui::ToU16(box->itemText(index)) : std::u16string();
}

int CComboBox::FindString(int start, const WCHAR* text) const { return Find(Box(this), start, text, false); }

int CComboBox::FindStringExact(int start, const WCHAR* text) const { return Find(Box(this), start, text, true); }

int CComboBox::SelectString(int start, const WCHAR* text) {
  int index = FindString(start, text);
  if (index != CB_ERR) SetCurSel(index);
  return index;
}
