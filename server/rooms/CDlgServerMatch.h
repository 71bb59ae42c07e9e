// The match room's dialog. "确定" ends it with 1000 (OpenGameMatch answers true), "取消"
// and Escape without. User-interface thread only.
#pragma once

#include "CDialog.h"
#include "ModuleRecords.h"

class CDlgServerMatch : public CDialog {
 public:
  CDlgServerMatch();
  bool OpenGameMatch();

  tagModuleInitParameter m_ModuleInitParameter;

 protected:
  void OnOK() override { EndDialog(1000); }
};
