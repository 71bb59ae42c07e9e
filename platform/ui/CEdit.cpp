/*
 * Gives QLineEdit and QPlainTextEdit one edit-control interface. SubclassWindow admits just these
 * two, and the methods test which one is attached and use its own calls. Positions count UTF-16
 * units from 0. The length limit lives in the validator of the one-line edit, so it has no effect
 * on a multi-line one.
 */
#include "CEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "UiControls.h"
#include "UiText.h"
#include "UiWidgets.h"

namespace {
// Null for a multi-line edit or a line edit without this validator. The const_cast is needed
// because QLineEdit hands its validator out as const, while LimitText must change it.
ui::EditValidator* Limits(const CWnd* wnd) {
  auto* edit = qobject_cast<QLineEdit*>(wnd->GetWidget());
  return edit ? dynamic_cast<ui::EditValidator*>(const_cast<QValidator*>(edit->validator())) : nullptr;
}
}  // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::Edit, u"", style, rect, parent, id));
}

BOOL CEdit::SubclassWindow(QWidget* widget) {
  return qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ? CWnd::SubclassWindow(widget)
                                                                                    : FALSE;
}

void CEdit::LimitText(int count) {
  // A negative count becomes 0, which means no limit. Text already in the edit is not shortened
  // here.
  if (ui::EditValidator* limits = Limits(this)) limits->limit = count > 0 ? count : 0;
}

UINT CEdit::GetLimitText() const {
  ui::EditValidator* limits = Limits(this);
  return limits ? static_cast<UINT>(limits->limit) : 0;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget())) {
    edit->setReadOnly(readOnly != FALSE);
    return TRUE;
  }
  if (auto* edit = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    edit->setReadOnly(readOnly != FALSE);
    return TRUE;
  }
  return FALSE;
}

BOOL CEdit::GetReadOnly() const {
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget())) return edit->isReadOnly();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(GetWidget())) return edit->isReadOnly();
  return FALSE;
}

void CEdit::SetSel(int start, int end) {
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget())) {
    int length = static_cast<int>(edit->text().size());
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, length);
    // Qt wants a start and a length: SetSel(2, -1) on five characters gives end 5 and selects 3
    // characters from position 2.
    edit->setSelection(start, end - start);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    QTextCursor cursor = text->textCursor();
    int length = static_cast<int>(text->toPlainText().size());
    if (end < 0 || end > length) end = length;
    cursor.setPosition(std::clamp(start, 0, length));
    // The first setPosition drops the anchor at start and this one stretches the selection to end.
    // The cursor is a copy, so it takes effect only through setTextCursor.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
  }
}

void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget())) {
    // Without a selection selectionStart returns -1, so the caret position is reported as both
    // ends instead.
    if (edit->hasSelectedText()) {
      start = edit->selectionStart();
      end = start + static_cast<int>(edit->selectedText().size());
    } else {
      start = end = edit->cursorPosition();
    }
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(GetWidget())) {
    start = text->textCursor().selectionStart();
    end = text->textCursor().selectionEnd();
  }
}

void CEdit::ReplaceSel(std::u16string_view text) {
  // Both calls replace the selected text, or insert at the caret when there is none.
  // QLineEdit::insert also puts the result through the validator; insertPlainText has no such
  // check.
  if (auto* edit = qobject_cast<QLineEdit*>(GetWidget())) edit->insert(ui::ToQString(text));
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(GetWidget())) plain->insertPlainText(ui::ToQString(text));
}
