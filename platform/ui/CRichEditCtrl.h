// Rich text control: coloured runs, links, selection, scrolling and length,
// over a Qt text edit. Positions and lengths count UTF-16 characters; a line
// feed counts one. Window's thread only (see CWnd).
#pragma once

#include <string>
#include <string_view>

#include "CWnd.h"

class CRichEditCtrl : public CWnd {
 public:
  CRichEditCtrl();
  ~CRichEditCtrl() override;

  // Makes a new control as a child of the host's widget and attaches to it.
  BOOL Create(QWidget* parent);
  // Attaches to a text edit (QTextEdit) the host placed in its dialog.
  BOOL SubclassWindow(QWidget* widget);

  LONG GetTextLength() const;
  // start -1 puts the caret at the end with nothing selected; end -1 means
  // the end of the text. Positions are clamped to the text.
  void SetSel(LONG start, LONG end);
  void GetSel(LONG& start, LONG& end) const;
  std::u16string GetSelText() const;
  // Replaces the selection (or inserts at the caret) with the text, in the
  // format last set for the insertion point. Not undoable when canUndo is FALSE.
  void ReplaceSel(std::u16string_view text, BOOL canUndo = FALSE);
  // With a selection: changes its format. Without: sets the format of the
  // next insertion at the caret.
  BOOL SetSelectionCharFormat(const CHARFORMAT2& format);
  // The format of the character at the position (colours, link).
  CHARFORMAT2 GetCharFormatAt(LONG position) const;
  // Link target of the character at the position; empty when it is no link.
  std::u16string GetLinkAt(LONG position) const;

  void SetWindowText(std::u16string_view text);
  std::u16string GetWindowText() const;
  void SetReadOnly(BOOL readOnly = TRUE);
  void SetBackgroundColor(COLORREF colour);
  // Copies the selection to the clipboard.
  void Copy();
  // Whether the last line is in view.
  bool IsScrolledToBottom() const;

 protected:
  // WM_COPY, WM_CLEAR (deletes the selection) and WM_VSCROLL (SB_TOP, SB_BOTTOM).
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Format;
  std::unique_ptr<Format> insertFormat_;
};
