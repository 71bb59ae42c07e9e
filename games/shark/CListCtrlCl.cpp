/*
 * Stores a table of cell texts and paints it under its header. Column widths live here while
 * titles and alignment codes live in the header; InsertColumn extends both, so a column index is
 * valid in either. Painting runs from the background through the header to the rows, and DrawItem
 * reads its cells through GetItemText, which gives an empty text for a missing cell.
 */
#include "CListCtrlCl.h"

#include <algorithm>

#include "DrawCanvas.h"
#include "uitypes.h"

namespace {

constexpr std::size_t kMaxCellText = 511;

}  // namespace

int CListCtrlCl::InsertColumn(int, const WCHAR* heading, int format, int width) {
  m_Header.AddColumn(heading ? heading : u"", format);
  m_Widths.push_back(std::max(0, width));
  // Existing rows gain an empty cell for the new column; a row added before the first column
  // already has one cell, which becomes column 0.
  for (auto& row : m_Rows) row.resize(m_Widths.size());
  return GetColumnCount() - 1;
}

int CListCtrlCl::InsertItem(int index, const std::u16string& text) {
  const int at = std::clamp(index, 0, GetItemCount());
  // At least one cell even without columns, because row[0] is written here and FindItem reads it
  // unchecked.
  std::vector<std::u16string> row(std::max<std::size_t>(m_Widths.size(), 1));
  row[0] = text;
  m_Rows.insert(m_Rows.begin() + at, std::move(row));
  return at;
}

bool CListCtrlCl::SetItemText(int item, int subItem, const std::u16string& text) {
  // Cell 0 can be set before any column exists, matching the one cell InsertItem makes.
  if (item < 0 || item >= GetItemCount() || subItem < 0 || subItem >= std::max(GetColumnCount(), 1)) return false;
  auto& row = m_Rows[static_cast<std::size_t>(item)];
  if (row.size() <= static_cast<std::size_t>(subItem)) row.resize(static_cast<std::size_t>(subItem) + 1);
  row[static_cast<std::size_t>(subItem)] = text;
  return true;
}

std::u16string CListCtrlCl::GetItemText(int item, int subItem) const {
  if (item < 0 || item >= GetItemCount() || subItem < 0) return {};
  const auto& row = m_Rows[static_cast<std::size_t>(item)];
  return static_cast<std::size_t>(subItem) < row.size() ? row[static_cast<std::size_t>(subItem)] : std::u16string();
}

bool CListCtrlCl::DeleteItem(int item) {
  if (item < 0 || item >= GetItemCount()) return false;
  m_Rows.erase(m_Rows.begin() + item);
  return true;
}

int CListCtrlCl::FindItem(const std::u16string& text, int start) const {
  // The search begins after start, so passing the last hit finds the next one; anything below -1
  // also begins at row 0.
  for (int i = std::max(start + 1, 0); i < GetItemCount(); ++i)
    if (m_Rows[static_cast<std::size_t>(i)][0] == text) return i;
  return -1;
}

void CListCtrlCl::SetFontSize(int height, int width) {
  m_nFontHeight = height;
  m_nFontWidth = width;
}

void CListCtrlCl::DrawItem(CDC* dc, int item, const RECT& rect) const {
  if (dc == nullptr || item < 0 || item >= GetItemCount()) return;
  FrameFont font;
  font.face = u"宋体";
  font.height = m_nFontHeight;
  const FrameFont oldFont = dc->SelectFont(font);
  const COLORREF oldColour = dc->SetTextColor(m_crText);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  int x = rect.left;
  for (int column = 0; column < GetColumnCount(); ++column) {
    const int width = m_Widths[static_cast<std::size_t>(column)];
    const std::u16string text = GetItemText(item, column).substr(0, kMaxCellText);
    RECT cell{x, rect.top, x + width, rect.bottom};
    // An empty cell is measured as a space, so a height is still found.
    const int textHeight = dc->GetTextExtent(text.empty() ? u" " : text).cy;
    // Centres the text by moving the whole cell: a 16-pixel row with 12-pixel text shifts by 2.
    // Text taller than the row gives a negative shift, upwards.
    const int down = (cell.bottom - cell.top - textHeight) / 2;
    cell.top += down;
    cell.bottom += down;
    UINT format = DT_SINGLELINE;
    switch (m_Header.GetAlignCodes()[static_cast<std::size_t>(column)]) {
      case '1': format |= DT_CENTER; break;
      case '2': format |= DT_RIGHT; break;
      default: format |= DT_LEFT; break;
    }
    if (column == 0) format |= DT_END_ELLIPSIS;
    dc->DrawText(text, &cell, format);
    x += width;
  }
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  dc->SelectFont(oldFont);
}

void CListCtrlCl::Paint(CDC* dc, const RECT& client) const {
  if (dc == nullptr) return;
  if (!m_Background.IsNull()) m_Background.BitBlt(dc, client.left, client.top);
  const int headerHeight = m_Header.Layout(kDefaultHeaderHeight);
  if (headerHeight > 0) m_Header.Paint(dc, RECT{client.left, client.top, client.right, client.top + headerHeight}, m_Widths);
  int y = client.top + headerHeight;
  // Stops at the first row that would start at or below the client's bottom; a row only partly
  // inside is still drawn. GetRowHeight is above 0, so y advances each time.
  for (int i = 0; i < GetItemCount() && y < client.bottom; ++i, y += GetRowHeight())
    DrawItem(dc, i, RECT{client.left, y, client.right, y + GetRowHeight()});
}
