/*
 * Gives embedded pages their shared behaviour: late window creation, forwarding of Enter and
 * Escape, and conversion between edits and numbers. A derived page supplies the layout, the saving
 * and the window its commands go to. An empty edit and zero stand for each other in both
 * directions.
 */
#include "CDlgEmbeddedItem.h"

#include <charconv>
#include <string>

#include "CEdit.h"

bool CDlgEmbeddedItem::ShowItem(const RECT& rect, CWnd* parent) {
  if (!IsWindow()) {
    if (!Create(parent)) return false;
  }
  // Runs on each call, so a page shown again also takes on a changed area.
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOW);
  return true;
}

void CDlgEmbeddedItem::OnOK() {
  // Posted rather than sent, so this handler has returned before the owner acts, perhaps by
  // closing this page.
  if (CWnd* target = CommandTarget()) target->PostMessage(WM_COMMAND, IDOK, 0);
}

void CDlgEmbeddedItem::OnCancel() {
  if (CWnd* target = CommandTarget()) target->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void CDlgEmbeddedItem::OnSize(UINT, int cx, int cy) { RectifyControl(cx, cy); }

namespace {
// Trims spaces, then demands that the rest is one number: " -7 " gives -7, while "12a", "+5" and
// an overflowing value give 0.
template <typename T>
T Parse(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    if (c > 0x7F) return 0;
    narrow.push_back(static_cast<char>(c));
  }
  std::size_t start = narrow.find_first_not_of(' ');
  std::size_t end = narrow.find_last_not_of(' ');
  if (start == std::string::npos) return 0;
  T value = 0;
  auto [rest, error] = std::from_chars(narrow.data() + start, narrow.data() + end + 1, value);
  return error == std::errc() && rest == narrow.data() + end + 1 ? value : 0;
}
}  // namespace

LONG CDlgEmbeddedItem::ReadNumber(UINT id) const { return Parse<LONG>(GetDlgItemText(static_cast<int>(id))); }

SCORE CDlgEmbeddedItem::ReadScore(UINT id) const { return Parse<SCORE>(GetDlgItemText(static_cast<int>(id))); }

void CDlgEmbeddedItem::ShowNumber(UINT id, LONG value) {
  std::string text = value == 0 ? std::string() : std::to_string(value);
  SetDlgItemText(static_cast<int>(id), std::u16string(text.begin(), text.end()));
}

void CDlgEmbeddedItem::ShowScore(UINT id, SCORE value) {
  std::string text = value == 0 ? std::string() : std::to_string(value);
  SetDlgItemText(static_cast<int>(id), std::u16string(text.begin(), text.end()));
}

void CDlgEmbeddedItem::LimitEdit(UINT id, int count) {
  CEdit edit;
  if (CWnd* item = GetDlgItem(static_cast<int>(id)); item && edit.AttachHandle(item->GetSafeHwnd())) {
    edit.LimitText(count);
    // Lets go of the handle before the temporary wrapper ends, as the window belongs to the
    // dialog.
    edit.Detach();
  }
}
