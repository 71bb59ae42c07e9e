// A progress bar over a range. Window's thread only (see CWnd).
#pragma once

#include "CWnd.h"

class CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SubclassWindow(QWidget* widget);
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  // Clamped to the range; returns the previous position.
  int SetPos(int position);
  int GetPos() const;
  int SetStep(int step);
  // Moves on by the step (10 at first); returns the previous position.
  int StepIt();

 private:
  int step_ = 10;
};
