/*
 * Maps progress calls onto a QProgressBar, which holds range and position, while the step is kept
 * in this object and can be set before a widget is attached. StepIt builds on GetPos and the step.
 */
#include "CProgressCtrl.h"

#include <QProgressBar>

#include <algorithm>

#include "UiControls.h"

namespace {
QProgressBar* Bar(const CWnd* wnd) { return qobject_cast<QProgressBar*>(wnd->GetWidget()); }
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsWindow()) return FALSE;
  return SubclassWindow(ui::CreateChild(DlgControl::Progress, u"", style, rect, parent, id));
}

BOOL CProgressCtrl::SubclassWindow(QWidget* widget) { return qobject_cast<QProgressBar*>(widget) ? CWnd::SubclassWindow(widget) : FALSE; }

void CProgressCtrl::SetRange32(int lower, int upper) {
  if (QProgressBar* bar = Bar(this)) bar->setRange(lower, upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  QProgressBar* bar = Bar(this);
  lower = bar ? bar->minimum() : 0;
  upper = bar ? bar->maximum() : 0;
}

int CProgressCtrl::SetPos(int position) {
  QProgressBar* bar = Bar(this);
  if (!bar) return 0;
  // A bar that has not been set yet holds a value one below its minimum; it is reported as the
  // minimum.
  int before = bar->value() < bar->minimum() ? bar->minimum() : bar->value();
  // QProgressBar ignores values outside its range, so 150 on a 0 to 100 bar is clamped to 100
  // instead of being lost.
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  return before;
}

int CProgressCtrl::GetPos() const {
  QProgressBar* bar = Bar(this);
  return bar ? std::max(bar->value(), bar->minimum()) : 0;
}

int CProgressCtrl::SetStep(int step) {
  int before = step_;
  step_ = step;
  return before;
}

int CProgressCtrl::StepIt() {
  QProgressBar* bar = Bar(this);
  if (!bar) return 0;
  int before = GetPos();
  int next = before + step_;
  // On a 0 to 100 bar, 95 plus 10 gives 105 and wraps to 5; exactly 100 does not wrap.
  if (next > bar->maximum()) next = bar->minimum() + (next - bar->maximum());  // wraps as the platform's does
  bar->setValue(std::clamp(next, bar->minimum(), bar->maximum()));
  return before;
}
