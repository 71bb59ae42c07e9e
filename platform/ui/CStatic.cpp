/*
 * Makes or takes over a label; Create passes its new child to SubclassWindow, which refuses any
 * widget but a QLabel.
 */
#include "CStatic.h"

#include <QLabel>

#include "UiControls.h"

BOOL CStatic::Create(const WCHAR* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::Static, text ? text : u"", style, rect, parent, id));
}

BOOL CStatic::SubclassWindow(QWidget* widget) {
  return qobject_cast<QLabel*>(widget) ? CWnd::SubclassWindow(widget) : FALSE;
}
