/*
 * Puts Qt buttons and group boxes behind the CWnd button interface. Create makes the child widget
 * and hands it to SubclassWindow, which admits just these two widget kinds; the other methods act
 * on the attached widget.
 */
#include "CButton.h"

#include <QAbstractButton>
#include <QGroupBox>

#include "UiControls.h"

BOOL CButton::Create(const WCHAR* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::Button, text ? text : u"", style, rect, parent, id));
}

BOOL CButton::SubclassWindow(QWidget* widget) {
  return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QGroupBox*>(widget) ? CWnd::SubclassWindow(widget)
                                                                                     : FALSE;
}

int CButton::GetCheck() const {
  // A group box is no QAbstractButton, so it reads as unchecked, as does a missing widget.
  auto* button = qobject_cast<QAbstractButton*>(GetWidget());
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) { ui::SetButtonChecked(GetWidget(), check == BST_CHECKED); }

void CButton::Click() {
  if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) button->click();
}
