// The grouping page: the distribute rule and its five values.
#pragma once

#include "CDlgServerOptionItem.h"

class CDlgServerOptionItem3 : public CDlgServerOptionItem {
 public:
  CDlgServerOptionItem3();
  bool SaveInputInfo() override;
  void RectifyControl(int, int) override {}

 protected:
  BOOL OnInitDialog() override;
};
