/*
 * Runs a report list on a ListViewWidget, a tree widget whose top-level items are the rows. Item
 * data lives in column 0 under Qt::UserRole, apart from the cell texts, so column changes and
 * sorting can move texts or rows without losing it. Row() is the common range check for the item
 * methods, and List() finds the widget on each call. Inserting or deleting a column rewrites
 * headers and cells one by one, while sorting takes the rows out, orders them and puts them back.
 */
#include "CListCtrl.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <vector>

#include "UiControls.h"
#include "UiText.h"
#include "UiWidgets.h"

namespace {
ui::ListViewWidget* List(const CWnd* wnd) { return dynamic_cast<ui::ListViewWidget*>(wnd->GetWidget()); }

// Gives null both without a list and for an index out of range. A row that is not null therefore
// proves that List() works too, and callers use List(this) after it without another check.
QTreeWidgetItem* Row(const CWnd* wnd, int item) {
  ui::ListViewWidget* list = List(wnd);
  return list && item >= 0 && item < list->topLevelItemCount() ? list->topLevelItem(item) : nullptr;
}

Qt::Alignment Alignment(int format) {
  // Only the low two bits hold the alignment; other format bits are masked off, and whatever is
  // neither right nor centre becomes left.
  switch (format & 0x3) {
    case LVCFMT_RIGHT: return Qt::AlignRight;
    case LVCFMT_CENTER: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}
}  // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::ListView, u"", style, rect, parent, id));
}

// The type is checked before attaching, so a null or another kind of widget is refused and the
// object stays as it was.
BOOL CListCtrl::SubclassWindow(QWidget* widget) {
  return dynamic_cast<ui::ListViewWidget*>(widget) ? CWnd::SubclassWindow(widget) : FALSE;
}

int CListCtrl::InsertColumn(int column, const WCHAR* heading, int format, int width) {
  ui::ListViewWidget* list = List(this);
  if (!list || column < 0) return -1;
  int count = list->columnCount();
  // A position past the end is clamped and appends; a negative one was refused above.
  if (column > count) column = count;
  QTreeWidgetItem* head = list->headerItem();
  // Columns move right from the insertion point: header texts and every cell.
  std::vector<QString> titles;
  // Alignments and widths are copied first, because the header is rewritten from these lists once
  // the new column is in its place.
  std::vector<int> alignments, widths;
  for (int c = 0; c < count; ++c) {
    titles.push_back(head->text(c));
    alignments.push_back(head->textAlignment(c));
    widths.push_back(list->header()->sectionSize(c));
  }
  QString title = ui::ToQString(heading);
  titles.insert(titles.begin() + column, title);
  alignments.insert(alignments.begin() + column, int(Alignment(format) | Qt::AlignVCenter));
  // Room for the title in the list's font plus 16 pixels. It is used for a negative width only, so
  // a width of 0 is kept as 0.
  int fit = list->fontMetrics().horizontalAdvance(title) + 16;
  widths.insert(widths.begin() + column, width >= 0 ? width : fit);
  // The column must exist before the loop below, or the last section could not be resized.
  list->setColumnCount(count + 1);
  for (int c = 0; c <= count; ++c) {
    head->setText(c, titles[c]);
    head->setTextAlignment(c, Qt::Alignment(alignments[c]));
    list->header()->resizeSection(c, widths[c]);
  }
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = list->topLevelItem(r);
    // Runs from right to left so that each text is read before it is overwritten. With three
    // columns and an insertion at 1, cell 3 takes the text of 2, cell 2 that of 1, and cell 1 is
    // then blanked. Only texts move; the item data stays in column 0.
    for (int c = count; c > column; --c) row->setText(c, row->text(c - 1));
    row->setText(column, QString());
  }
  return column;
}

BOOL CListCtrl::DeleteColumn(int column) {
  ui::ListViewWidget* list = List(this);
  if (!list || column < 0 || column >= list->columnCount()) return FALSE;
  int count = list->columnCount();
  QTreeWidgetItem* head = list->headerItem();
  // Widths are saved before the column count shrinks, since the sections are resized only
  // afterwards.
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) widths.push_back(list->header()->sectionSize(c));
  // Here the shift runs from left to right, each column taking over its right neighbour. The last
  // column is left as a duplicate, which the smaller column count then drops.
  for (int c = column; c + 1 < count; ++c) {
    head->setText(c, head->text(c + 1));
    head->setTextAlignment(c, Qt::Alignment(head->textAlignment(c + 1)));
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      list->topLevelItem(r)->setText(c, list->topLevelItem(r)->text(c + 1));
  }
  list->setColumnCount(count - 1);
  // With widths 50, 60 and 70, deleting column 1 gives section 1 the saved width 70.
  for (int c = column; c + 1 < count; ++c) list->header()->resizeSection(c, widths[c + 1]);
  return TRUE;
}

int CListCtrl::GetColumnCount() const { return List(this) ? List(this)->columnCount() : 0; }

int CListCtrl::GetColumnFormat(int column) const {
  ui::ListViewWidget* list = List(this);
  if (!list || column < 0 || column >= list->columnCount()) return -1;
  // The stored value also carries the vertical flag that InsertColumn adds, so single bits are
  // tested instead of comparing the whole value.
  int align = list->headerItem()->textAlignment(column);
  if (align & Qt::AlignRight) return LVCFMT_RIGHT;
  if (align & Qt::AlignHCenter) return LVCFMT_CENTER;
  return LVCFMT_LEFT;
}

int CListCtrl::GetColumnWidth(int column) const {
  ui::ListViewWidget* list = List(this);
  return list && column >= 0 && column < list->columnCount() ? list->header()->sectionSize(column) : 0;
}

std::u16string CListCtrl::GetColumnText(int column) const {
  ui::ListViewWidget* list = List(this);
  return list && column >= 0 && column < list->columnCount() ? ui::ToU16(list->headerItem()->text(column))
                                                              : std::u16string();
}

int CListCtrl::InsertItem(int index, const WCHAR* text) {
  ui::ListViewWidget* list = List(this);
  if (!list || index < 0) return -1;
  // Clamped to the end, so a caller can append with any large index; the return value tells where
  // the row really went.
  index = std::min(index, list->topLevelItemCount());
  auto* row = new QTreeWidgetItem;
  row->setText(0, ui::ToQString(text));
  row->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(0));
  // Cells carry their own alignment in Qt, so each new row copies it from the header.
  for (int c = 0; c < list->columnCount(); ++c) row->setTextAlignment(c, Qt::Alignment(list->headerItem()->textAlignment(c)));
  // The list owns the row from here on.
  list->insertTopLevelItem(index, row);
  return index;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const WCHAR* text) {
  QTreeWidgetItem* row = Row(this, item);
  if (!row || subItem < 0 || subItem >= List(this)->columnCount()) return FALSE;
  row->setText(subItem, ui::ToQString(text));
  return TRUE;
}

std::u16string CListCtrl::GetItemText(int item, int subItem) const {
  QTreeWidgetItem* row = Row(this, item);
  return row ? ui::ToU16(row->text(subItem)) : std::u16string();
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  QTreeWidgetItem* row = Row(this, item);
  if (!row) return FALSE;
  row->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  QTreeWidgetItem* row = Row(this, item);
  // A result of 0 can mean a missing row as well as data that is 0, the value InsertItem starts
  // with.
  return row ? static_cast<DWORD_PTR>(row->data(0, Qt::UserRole).toULongLong()) : 0;
}

int CListCtrl::GetItemCount() const { return List(this) ? List(this)->topLevelItemCount() : 0; }

BOOL CListCtrl::DeleteItem(int item) {
  QTreeWidgetItem* row = Row(this, item);
  if (!row) return FALSE;
  // Deleting a tree item also takes it out of its widget, so no separate removal is needed; later
  // rows move up by one index.
  delete row;
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  ui::ListViewWidget* list = List(this);
  if (!list) return FALSE;
  list->clear();
  return TRUE;
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
  ui::ListViewWidget* list = List(this);
  if (!list) return -1;
  // The search starts after the given row: start 2 looks at row 3 first, and -1 or less starts at
  // row 0.
  for (int r = std::max(start + 1, 0); r < list->topLevelItemCount(); ++r) {
    UINT state = GetItemState(r, LVIS_SELECTED | LVIS_FOCUSED);
    // Each requested flag must hold, so both together ask for a row that is selected and focused.
    // With neither flag the first row reached is returned.
    if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
    return r;
  }
  return -1;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  QTreeWidgetItem* row = Row(this, item);
  if (!row) return 0;
  UINT state = 0;
  if (row->isSelected()) state |= LVIS_SELECTED;
  // Focus is Qt's current item, which is kept separately from the selection.
  if (List(this)->currentItem() == row) state |= LVIS_FOCUSED;
  return state & mask;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  QTreeWidgetItem* row = Row(this, item);
  if (!row) return FALSE;
  ui::ListViewWidget* list = List(this);
  // NoUpdate moves the focus without touching the selection. Focus is taken away only if this row
  // has it, so clearing the state of one row cannot drop the focus of another.
  if (mask & LVIS_FOCUSED) {
    if (state & LVIS_FOCUSED)
      list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    else if (list->currentItem() == row)
      list->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
  }
  if (mask & LVIS_SELECTED) {
    // In a single-selection list the new row must replace the old one, which ClearAndSelect does;
    // this also makes it the current row, even when the mask asks for the selection alone.
    // Otherwise only this row's own selection changes and the others stay.
    if ((state & LVIS_SELECTED) && list->selectionMode() == QAbstractItemView::SingleSelection) {
      list->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
      row->setSelected((state & LVIS_SELECTED) != 0);
    }
  }
  return TRUE;
}

int CListCtrl::FindItem(const LVFINDINFO* find, int start) const {
  ui::ListViewWidget* list = List(this);
  if (!list || !find) return -1;
  for (int r = std::max(start + 1, 0); r < list->topLevelItemCount(); ++r) {
    // Either criterion is enough when both flags are set, and item data is tried first on each
    // row.
    if ((find->flags & LVFI_PARAM) && GetItemData(r) == static_cast<DWORD_PTR>(find->lParam)) return r;
    // The whole text of column 0 must match, but case does not count: "error" finds "Error" and
    // not "Errors".
    if ((find->flags & LVFI_STRING) && find->psz &&
        list->topLevelItem(r)->text(0).compare(ui::ToQString(find->psz), Qt::CaseInsensitive) == 0)
      return r;
  }
  return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR sortData) {
  ui::ListViewWidget* list = List(this);
  if (!list || !compare) return FALSE;
  // Taking rows out of the widget loses focus and selection, so both are noted first. The pointers
  // stay good because the rows are moved, not deleted.
  QTreeWidgetItem* current = list->currentItem();
  std::vector<QTreeWidgetItem*> selected;
  for (QTreeWidgetItem* row : list->selectedItems()) selected.push_back(row);
  std::vector<QTreeWidgetItem*> rows;
  while (list->topLevelItemCount() > 0) rows.push_back(list->takeTopLevelItem(0));
  // The compare function gets item data, not row indexes, and it runs while the list is empty, so
  // it must not look rows up in this control.
  auto data = [](QTreeWidgetItem* row) { return static_cast<LPARAM>(row->data(0, Qt::UserRole).toULongLong()); };
  // Insertion sort: a row moves up only past rows that must follow it, so it
  // stays well defined even when the function is not a consistent order.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    QTreeWidgetItem* row = rows[i];
    std::size_t j = i;
    // Both call orders must agree before a row moves. A function that answers 1 both ways for
    // equal rows fails the second test, so they keep their order. Data 3, 1, 2 becomes 1, 3, 2 and
    // then 1, 2, 3.
    while (j > 0 && compare(data(rows[j - 1]), data(row), static_cast<LPARAM>(sortData)) > 0 &&
           compare(data(row), data(rows[j - 1]), static_cast<LPARAM>(sortData)) < 0) {
      rows[j] = rows[j - 1];
      --j;
    }
    rows[j] = row;
  }
  for (QTreeWidgetItem* row : rows) list->addTopLevelItem(row);
  // Focus goes back first and without selecting, then each row that was selected is selected
  // again.
  if (current) list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* row : selected) row->setSelected(true);
  return TRUE;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) {
  QTreeWidgetItem* row = Row(this, item);
  if (!row) return FALSE;
  List(this)->scrollToItem(row);
  return TRUE;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  ui::ListViewWidget* list = List(this);
  if (!list) return 0;
  DWORD before = list->extendedStyle;
  list->extendedStyle = style;
  // Of the style bits only the header dragging one is acted on here; the value as a whole is
  // stored in the widget for others to read.
  list->header()->setSectionsMovable((style & LVS_EX_HEADERDRAGDROP) != 0);
  return before;
}

DWORD CListCtrl::GetExtendedStyle() const { return List(this) ? List(this)->extendedStyle : 0; }

BOOL CListCtrl::SetBkColor(COLORREF colour) {
  ui::ListViewWidget* list = List(this);
  if (!list) return FALSE;
  // The colour is kept as given, for GetBkColor, besides being set in the palette that paints the
  // empty area.
  list->background = colour;
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, ui::ToQColor(colour));
  list->setPalette(palette);
  list->viewport()->update();
  return TRUE;
}

COLORREF CListCtrl::GetBkColor() const { return List(this) ? List(this)->background : RGB(255, 255, 255); }

void CListCtrl::GetItemDrawColors(int item, COLORREF* text, COLORREF* back) const {
  // Without a list both colours come back as 0, which is black. Either pointer may be null if the
  // caller wants one colour only.
  COLORREF t = 0, b = 0;
  if (ui::ListViewWidget* list = List(this)) list->RowColors(item, &t, &b);
  if (text) *text = t;
  if (back) *back = b;
}
