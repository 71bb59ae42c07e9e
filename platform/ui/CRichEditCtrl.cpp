/*
 * Lets callers write, format and query coloured text and links in a QTextEdit by character
 * position. A format set without a selection waits in insertFormat_ until ReplaceSel inserts at
 * the caret, and SetSel and SetWindowText discard it. Coloured text is therefore appended by
 * calling SetSel, then SetSelectionCharFormat, then ReplaceSel. Window messages end up in the same
 * operations through DefWindowProc.
 */
#include "CRichEditCtrl.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

#include "UiText.h"

// Wraps the record so that the class can hold it by pointer; a null pointer means that no format
// is waiting.
struct CRichEditCtrl::Format {
  CHARFORMAT2 record;
};

namespace {
QTextEdit* Edit(const CWnd* wnd) { return qobject_cast<QTextEdit*>(wnd->GetWidget()); }

// Applies the fields the record's mask selects; a link takes its own text as target.
void Apply(QTextCharFormat& out, const CHARFORMAT2& in, const QString& text) {
  // Fields outside the mask are not set in the output at all, which lets a merge leave those
  // properties of the text alone.
  if (in.dwMask & CFM_COLOR) out.setForeground(ui::ToQColor(in.crTextColor));
  if (in.dwMask & CFM_BACKCOLOR) out.setBackground(ui::ToQColor(in.crBackColor));
  // The mask decides whether a property is touched and the effects decide its value: CFM_BOLD
  // without CFE_BOLD sets normal weight.
  if (in.dwMask & CFM_BOLD) out.setFontWeight((in.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  bool underline = (in.dwMask & CFM_UNDERLINE) && (in.dwEffects & CFE_UNDERLINE);
  if (in.dwMask & CFM_LINK) {
    bool link = (in.dwEffects & CFE_LINK) != 0;
    out.setAnchor(link);
    out.setAnchorHref(link ? text : QString());
    underline = underline || link;
  }
  // Underline depends on both masks, so it is written once at the end. A link is underlined even
  // if only CFM_LINK is given, and removing a link with CFM_LINK alone removes the underline too.
  if (in.dwMask & (CFM_UNDERLINE | CFM_LINK)) out.setFontUnderline(underline);
}
}  // namespace

CRichEditCtrl::CRichEditCtrl() = default;
CRichEditCtrl::~CRichEditCtrl() = default;

BOOL CRichEditCtrl::Create(QWidget* parent) {
  if (IsWindow()) return FALSE;
  auto* edit = new QTextEdit(parent);
  if (!SubclassWindow(edit)) {
    // The edit is not attached to this object when SubclassWindow fails, so it is deleted here.
    delete edit;
    return FALSE;
  }
  return TRUE;
}

BOOL CRichEditCtrl::SubclassWindow(QWidget* widget) {
  auto* edit = qobject_cast<QTextEdit*>(widget);
  if (!edit) return FALSE;
  // Like the platform's control: no menu of its own, plain-text paste.
  edit->setContextMenuPolicy(Qt::PreventContextMenu);
  edit->setAcceptRichText(false);
  edit->setUndoRedoEnabled(true);
  return CWnd::SubclassWindow(edit);
}

LONG CRichEditCtrl::GetTextLength() const {
  QTextEdit* edit = Edit(this);
  if (!edit) return 0;
  // Qt counts a closing paragraph mark even in an empty document, hence the minus one: "ab", a
  // line feed and "c" give 5 - 1 = 4.
  return static_cast<LONG>(edit->document()->characterCount() - 1);
}

void CRichEditCtrl::SetSel(LONG start, LONG end) {
  QTextEdit* edit = Edit(this);
  if (!edit) return;
  // Any call drops the waiting format, so the format has to be set after the selection.
  insertFormat_.reset();
  LONG length = GetTextLength();
  // With length 10, (-1, -1) becomes 10, 10 and (2, -1) becomes 2, 10. The limits matter because a
  // Qt cursor refuses positions outside the document.
  if (start < 0) start = end = length;
  if (end < 0 || end > length) end = length;
  start = std::min(start, length);
  QTextCursor cursor = edit->textCursor();
  // The first call moves anchor and caret together; the second moves only the caret, which spans
  // the selection.
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

void CRichEditCtrl::GetSel(LONG& start, LONG& end) const {
  start = end = 0;
  QTextEdit* edit = Edit(this);
  if (!edit) return;
  QTextCursor cursor = edit->textCursor();
  start = static_cast<LONG>(cursor.selectionStart());
  end = static_cast<LONG>(cursor.selectionEnd());
}

std::u16string CRichEditCtrl::GetSelText() const {
  QTextEdit* edit = Edit(this);
  if (!edit) return {};
  QString text = edit->textCursor().selectedText();
  // Qt separates paragraphs in selected text with its own character; callers expect a line feed,
  // which also counts one.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return ui::ToU16(text);
}

void CRichEditCtrl::ReplaceSel(std::u16string_view text, BOOL canUndo) {
  QTextEdit* edit = Edit(this);
  if (!edit) return;
  QTextDocument* document = edit->document();
  bool undo = document->isUndoRedoEnabled();
  // Turning undo off empties the document's undo history as well, so a call with canUndo FALSE
  // also ends the undoing of earlier edits. The former setting is restored at the end.
  if (!canUndo) document->setUndoRedoEnabled(false);
  QTextCursor cursor = edit->textCursor();
  QString insert = ui::ToQString(text);
  // The waiting format is for insertion at the caret only. It starts from an empty format, so
  // fields outside its mask get defaults, and it stays in place for further insertions.
  if (insertFormat_ && !cursor.hasSelection()) {
    QTextCharFormat format;
    Apply(format, insertFormat_->record, insert);
    cursor.insertText(insert, format);
  } else {
    cursor.insertText(insert);
  }
  // textCursor returned a copy; putting it back moves the caret behind the new text, so repeated
  // calls append in order.
  edit->setTextCursor(cursor);
  if (!canUndo) document->setUndoRedoEnabled(undo);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(const CHARFORMAT2& format) {
  QTextEdit* edit = Edit(this);
  if (!edit) return FALSE;
  QTextCursor cursor = edit->textCursor();
  if (cursor.hasSelection()) {
    QTextCharFormat change;
    // If the record makes a link, the selected text becomes its target.
    Apply(change, format, cursor.selectedText());
    cursor.mergeCharFormat(change);
    return TRUE;
  }
  // Replaces an earlier waiting format completely; the two are not merged.
  insertFormat_ = std::make_unique<Format>(Format{format});
  return TRUE;
}

CHARFORMAT2 CRichEditCtrl::GetCharFormatAt(LONG position) const {
  CHARFORMAT2 out;
  QTextEdit* edit = Edit(this);
  if (!edit || position < 0 || position >= GetTextLength()) return out;
  // A cursor of its own reads the document without disturbing the user's selection.
  QTextCursor cursor(edit->document());
  // A cursor reports the format of the character before it, so character 0 is read from cursor
  // position 1.
  cursor.setPosition(position + 1);
  QTextCharFormat format = cursor.charFormat();
  out.dwMask = CFM_COLOR | CFM_BACKCOLOR | CFM_LINK;
  out.crTextColor = ui::ToColorRef(format.foreground().color());
  // An unset brush would give black, so text without a background is reported as white.
  out.crBackColor = format.background().style() == Qt::NoBrush ? RGB(255, 255, 255)
                                                               : ui::ToColorRef(format.background().color());
  if (format.isAnchor()) out.dwEffects |= CFE_LINK;
  return out;
}

std::u16string CRichEditCtrl::GetLinkAt(LONG position) const {
  QTextEdit* edit = Edit(this);
  if (!edit || position < 0 || position >= GetTextLength()) return {};
  QTextCursor cursor(edit->document());
  cursor.setPosition(position + 1);
  QTextCharFormat format = cursor.charFormat();
  return format.isAnchor() ? ui::ToU16(format.anchorHref()) : std::u16string();
}

void CRichEditCtrl::SetWindowText(std::u16string_view text) {
  QTextEdit* edit = Edit(this);
  if (!edit) return;
  insertFormat_.reset();
  if (text.empty())
    edit->clear();
  else
    edit->setPlainText(ui::ToQString(text));
}

std::u16string CRichEditCtrl::GetWindowText() const {
  QTextEdit* edit = Edit(this);
  return edit ? ui::ToU16(edit->toPlainText()) : std::u16string();
}

void CRichEditCtrl::SetReadOnly(BOOL readOnly) {
  if (QTextEdit* edit = Edit(this)) edit->setReadOnly(readOnly != FALSE);
}

void CRichEditCtrl::SetBackgroundColor(COLORREF colour) {
  QTextEdit* edit = Edit(this);
  if (!edit) return;
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, ui::ToQColor(colour));
  edit->setPalette(palette);
}

void CRichEditCtrl::Copy() {
  if (QTextEdit* edit = Edit(this)) edit->copy();
}

bool CRichEditCtrl::IsScrolledToBottom() const {
  QTextEdit* edit = Edit(this);
  if (!edit) return false;
  QScrollBar* bar = edit->verticalScrollBar();
  // When the whole text fits, value and maximum are equal and this is true as well.
  return bar->value() == bar->maximum();
}

LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  QTextEdit* edit = Edit(this);
  if (!edit) return 0;
  switch (message) {
    case WM_COPY:
      edit->copy();
      return 0;
    case WM_CLEAR:
      // Empty text replaces the selection, and TRUE keeps the deletion undoable.
      ReplaceSel(u"", TRUE);
      return 0;
    case WM_VSCROLL: {
      QScrollBar* bar = edit->verticalScrollBar();
      // Other scroll codes change nothing and are still answered with 0.
      if (LOWORD(static_cast<DWORD>(wParam)) == SB_BOTTOM) bar->setValue(bar->maximum());
      if (LOWORD(static_cast<DWORD>(wParam)) == SB_TOP) bar->setValue(bar->minimum());
      return 0;
    }
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
