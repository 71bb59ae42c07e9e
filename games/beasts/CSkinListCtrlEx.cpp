/*
 * Keeps a list of users with an icon, nickname, score and level in columns 0 to 3, and sorts it
 * when a column title is clicked. Create makes the base list first and then hangs the skinned
 * bars, the header and an icon-painting event filter on its widget. The nickname in column 1 is
 * the key by which rows are found, updated and removed. A sort copies the column's texts
 * beforehand and compares those copies, because the rows themselves move while sorting.
 */
#include "CSkinListCtrlEx.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QString>
#include <QTreeWidget>

#include "CPainterCanvas.h"
#include "FrameImageImpl.h"

#include <cwctype>

#include "UiText.h"
#include "text.h"

namespace {

// The icon index is kept in the tree item itself, on column 0, so it moves with its row in a sort
// and goes when the row is deleted.
inline constexpr int kIconRole = Qt::UserRole + 1;
inline constexpr COLORREF kRowBack = RGB(227, 241, 238);
inline constexpr COLORREF kRowText = RGB(128, 15, 12);

// Null when the window has no tree widget or the index is outside the rows, so callers test the
// result instead of the range.
QTreeWidgetItem* RowItem(const CWnd* wnd, int item) {
  auto* tree = qobject_cast<QTreeWidget*>(wnd->GetWidget());
  return tree && item >= 0 && item < tree->topLevelItemCount() ? tree->topLevelItem(item) : nullptr;
}

// What a 128-character buffer keeps of a text.
std::u16string Cell(const WCHAR* format, ...) {
  WCHAR buffer[128];
  va_list args;
  va_start(args, format);
  FormatTextV(buffer, 128, format, args);
  va_end(args);
  return buffer;
}

// The leading decimal integer of a text, as the C library reads it.
long long LeadingInteger(const std::u16string& text) {
  // Skips blanks, takes one optional sign and stops at the first character that is not a digit: "
  // -12abc" gives -12, and a text without leading digits gives 0.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

}  // namespace

// Draws each row's icon (a 20-pixel cell of the icon strip, magenta left out)
// in column 0 over what the list painted.
class CSkinListCtrlEx::IconPainter : public QObject {
 public:
  IconPainter(CSkinListCtrlEx* list, QTreeWidget* tree) : QObject(tree), list_(list), tree_(tree) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event sent again below passes through this filter a second time; painting_ makes that
    // pass return false so that the tree really paints. Without the flag the filter would call
    // itself endlessly.
    if (event->type() != QEvent::Paint || watched != tree_->viewport() || painting_) return false;
    painting_ = true;
    QCoreApplication::sendEvent(tree_->viewport(), event);  // the list's own painting first
    painting_ = false;
    const FrameImage& icons = list_->m_Icons.GetImage();
    // The list has already painted, so every exit from here on returns true; false would paint it
    // a second time over the icons.
    if (icons.IsNull()) return true;
    int left = tree_->header()->sectionViewportPosition(0);
    int cellWidth = 20, height = icons.GetHeight();
    FrameImage row;
    if (!row.Create(cellWidth, height, RGB(0, 0, 0), "icon")) return true;
    QPainter painter(tree_->viewport());
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
      QRect rect = tree_->visualItemRect(tree_->topLevelItem(i));
      // Rows scrolled out of view or without a valid rectangle are skipped before any drawing is
      // done for them.
      if (!rect.isValid() || !rect.intersects(tree_->viewport()->rect())) continue;
      int icon = list_->GetItemIcon(i);
      // The whole cell must lie inside the strip: with a width of 100, icon 4 ends at 100 and is
      // drawn, while icon 5 would need 120 and is skipped.
      if (icon < 0 || (icon + 1) * cellWidth > icons.GetWidth()) continue;
      QImage* target = MutableQImageOf(row);
      // One image serves all rows, so it is cleared each time; otherwise the previous icon would
      // show through where this one has magenta.
      target->fill(Qt::transparent);
      {
        CPainterCanvas canvas(row);
        CDC dc(&canvas);
        dc.DrawImage(icons, 0, 0, cellWidth, height, icon * cellWidth, 0, BlendMode::ColourKey, RGB(255, 0, 255));
      }
      // The icon is centred in the row's height: a 20-pixel icon in a 24-pixel row starts 2 pixels
      // down. The left edge follows column 0 when the list is scrolled sideways.
      painter.drawImage(left + 1, rect.top() + (rect.height() - height) / 2, *target);
    }
    return true;
  }

 private:
  CSkinListCtrlEx* list_;
  QTreeWidget* tree_;
  bool painting_ = false;
};

// What one sort needs, handed to the static callback through its LPARAM. It is a local of
// SortByColumn, so the pointer is good only during that call.
struct CSkinListCtrlEx::SortData {
  const CSkinListCtrlEx* list;
  int column;
  int ascending;
  std::vector<std::u16string> texts;  // by the position each row had when the sort began
};

BOOL CSkinListCtrlEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CListCtrl::Create(style, rect, parent, id)) return FALSE;
  // Kept because OnChildNotify later checks it for LVS_OWNERDRAWFIXED.
  m_dwStyle = style;
  m_SkinScrollBar.InstallSkin(this);
  InitSkin();
  return TRUE;
}

// A repeated call adds nothing: the header refuses a second filter, the icons load only while
// null, and the icon painter is made once.
void CSkinListCtrlEx::InitSkin() {
  m_SkinHeader.SubclassHeader(this);
  if (m_Icons.IsNull()) m_Icons.LoadFromResource(nullptr, 123);
  auto* tree = qobject_cast<QTreeWidget*>(GetWidget());
  if (tree && !m_pIconPainter) {
    m_pIconPainter = new IconPainter(this, tree);
    tree->viewport()->installEventFilter(m_pIconPainter);
  }
}

int CSkinListCtrlEx::FindRow(const std::u16string& nickname) const {
  // A linear search by exact, case-sensitive match; with duplicates the first row wins, and -1
  // means none.
  for (int i = 0, n = GetItemCount(); i < n; ++i)
    if (GetItemText(i, 1) == nickname) return i;
  return -1;
}

bool CSkinListCtrlEx::FindUserByName(const std::u16string& nickname) const { return FindRow(nickname) >= 0; }

void CSkinListCtrlEx::AddOrUpdateUser(const tagUserRowInfo& user) {
  // A known nickname keeps its row and its icon; just the score and level are rewritten.
  if (FindUserByName(user.nickname)) {
    UpdateUserRow(user);
    return;
  }
  // Column 0 gets an empty text because only the icon is shown there. The cells below use the
  // index InsertItem returned, and a negative one ends the call.
  int row = InsertItem(GetItemCount(), u"");
  if (row < 0) return;
  if (QTreeWidgetItem* item = RowItem(this, row)) item->setData(0, kIconRole, user.icon);
  SetItemText(row, 1, Cell(u"%s", user.nickname.c_str()).c_str());
  SetItemText(row, 2, Cell(u"%I64d", user.score).c_str());
  SetItemText(row, 3, Cell(u"%s", user.level.c_str()).c_str());
}

void CSkinListCtrlEx::UpdateUserRow(const tagUserRowInfo& user) {
  int row = FindRow(user.nickname);
  if (row < 0) return;
  SetItemText(row, 2, Cell(u"%I64d", user.score).c_str());
  SetItemText(row, 3, Cell(u"%s", user.level.c_str()).c_str());
  Invalidate(FALSE);
}

void CSkinListCtrlEx::RemoveUserByName(const std::u16string& nickname) {
  int row = FindRow(nickname);
  if (row >= 0) DeleteItem(row);
}

int CSkinListCtrlEx::GetItemIcon(int item) const {
  QTreeWidgetItem* row = RowItem(this, item);
  return row ? row->data(0, kIconRole).toInt() : -1;
}

void CSkinListCtrlEx::PlaceList(int, int) {}

void CSkinListCtrlEx::SortByColumn(int column) {
  // The direction is taken before the flag flips, so afterwards the flag describes the next sort:
  // from 0 this one runs descending and leaves 1, the next runs ascending and leaves 0.
  int ascending = m_bAscendSort == 1 ? 1 : 0;
  m_bAscendSort = m_bAscendSort ? 0 : 1;
  SortData data{this, column, ascending, {}};
  for (int i = 0, n = GetItemCount(); i < n; ++i) {
    // The compare callback receives item data, so each row is given its starting position as an
    // index into data.texts. This overwrites whatever item data the row had.
    SetItemData(i, static_cast<DWORD_PTR>(i));
    data.texts.push_back(GetItemText(i, column).substr(0, 255));
  }
  SortItems(&CSkinListCtrlEx::CALLBACK_Compare, reinterpret_cast<DWORD_PTR>(&data));
}

// Turns two starting positions back into the copied texts and asks SortCompare, which is virtual,
// so a derived list can order rows its own way. A position outside the copies counts as an empty
// text; that text is static because the lambda returns a reference.
int CSkinListCtrlEx::CALLBACK_Compare(LPARAM a, LPARAM b, LPARAM pData) {
  const auto* data = reinterpret_cast<const SortData*>(pData);
  auto text = [&](LPARAM at) -> const std::u16string& {
    static const std::u16string none;
    return at >= 0 && static_cast<std::size_t>(at) < data->texts.size() ? data->texts[static_cast<std::size_t>(at)] : none;
  };
  return data->list->SortCompare(text(a), text(b), data->column, data->ascending);
}

int CSkinListCtrlEx::SortCompare(const std::u16string& a, const std::u16string& b, int column, int ascending) const {
  int result;
  // As numbers 9 comes before 10, where a text comparison would put "10" first. The other columns
  // follow the locale's order.
  if (column == 2 || column == 3) {
    long long x = LeadingInteger(a), y = LeadingInteger(b);
    result = x < y ? -1 : x > y ? 1 : 0;
  } else {
    result = QString::localeAwareCompare(ui::ToQString(a), ui::ToQString(b));
    result = result < 0 ? -1 : result > 0 ? 1 : 0;
  }
  // Negating reverses the order and leaves equal rows at 0.
  return ascending == 1 ? result : -result;
}

BOOL CSkinListCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    const auto* head = reinterpret_cast<const NMHDR*>(lParam);
    if (head && head->code == LVN_COLUMNCLICK) {
      SortByColumn(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
      *result = 0;
      return TRUE;
    }
    if (head && head->code == NM_CUSTOMDRAW && (m_dwStyle & LVS_OWNERDRAWFIXED)) {
      // The colours are written into the notification's own structure, and CDRF_NEWFONT tells the
      // control to use them for this row.
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      bool selected = (draw->nmcd.uItemState & CDIS_SELECTED) != 0;
      OwnerDrawColours(selected, &draw->clrText, &draw->clrTextBk);
      *result = CDRF_NEWFONT;
      return TRUE;
    }
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CSkinListCtrlEx::OwnerDrawColours(bool selectedAndShown, COLORREF* text, COLORREF* back) {
  if (selectedAndShown) {
    *text = RGB(255, 255, 255);  // the system's highlight text on its highlight
    *back = RGB(48, 140, 198);
  } else {
    *text = kRowText;
    *back = kRowBack;
  }
}
