// The basic page: name, type, database, port, tables, players, scores, revenue or
// service fee, and where the room hangs in the list.
#pragma once

#include "CComboBox.h"
#include "CDlgServerOptionItem.h"
#include "CIPAddressCtrl.h"

class CDlgServerOptionItem1 : public CDlgServerOptionItem {
 public:
  CDlgServerOptionItem1();
  bool SaveInputInfo() override;
  void RectifyControl(int, int) override {}

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void InitCtrlWindow();
  void UpdateDataBaseName();

 private:
  void SetRevenueMode(bool revenue);
  int FindServerType(WORD type) const;
  CComboBox m_ServerType;
  CIPAddressCtrl m_DataBaseAddr;
};
