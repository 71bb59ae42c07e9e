/*
 * Wraps a zero-sized Qt widget as a child window; a second Create fails.
 */
#include "CDrovenControl.h"

#include <QWidget>

BOOL CDrovenControl::Create(UINT controlID, CWnd* parent) {
  if (IsWindow()) return FALSE;
  auto* widget = new QWidget(parent ? parent->GetWidget() : nullptr);
  widget->resize(0, 0);
  m_uControlID = controlID;
  return SubclassWindow(widget);
}
