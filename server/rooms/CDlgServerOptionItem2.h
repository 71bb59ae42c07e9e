// The room page: entry limits and the server rule check boxes.
#pragma once

#include "CDlgServerOptionItem.h"

class CDlgServerOptionItem2 : public CDlgServerOptionItem {
 public:
  CDlgServerOptionItem2();
  bool SaveInputInfo() override;
  void RectifyControl(int, int) override {}

 protected:
  BOOL OnInitDialog() override;
  void InitCtrlWindow();
};
