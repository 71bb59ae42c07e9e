// Making the controls of a dialog template and carrying their notifications:
// to the control's own object first, then to its parent window. Layer's own
// sources only (Qt inside). User-interface thread only.
#pragma once

#include <QWidget>

#include "CWnd.h"
#include "DialogTemplate.h"

struct CWndAccess {
  static BOOL ChildNotify(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return wnd->OnChildNotify(message, wParam, lParam, result);
  }
};

namespace ui {

// The control of the item, a child of the parent, placed, enabled and shown
// as its style says, its notifications wired.
QWidget* CreateControl(const DlgItem& item, QWidget* parent);
// Create of the control classes: the control as a child of the parent's
// widget (or alone without a parent), shown unless WS_HIDDEN.
QWidget* CreateChild(DlgControl kind, std::u16string_view text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
// The object that took the widget over, or null.
CWnd* AttachedWnd(const QWidget* widget);
void SetAttachedWnd(QWidget* widget, CWnd* wnd);
int ControlId(const QWidget* widget);
// A notification of the control: reflected to its object, else sent to the
// nearest enclosing window that has an object.
LRESULT Notify(QWidget* control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NotifyCommand(QWidget* control, UINT code);
LRESULT NotifyRecord(QWidget* control, NMHDR& head, UINT code);
// Checks or unchecks a button, radio buttons of an exclusive group included.
void SetButtonChecked(QWidget* button, bool checked);

}  // namespace ui
