// The game module's own page for its custom rule, a window the module makes inside this
// page (through window handles: see CWnd::GetSafeHwnd).
#pragma once

#include "CDlgServerOptionItem.h"

class IModuleCustomRule;

class CDlgServerOptionItemCustom : public CDlgServerOptionItem {
 public:
  CDlgServerOptionItemCustom();
  ~CDlgServerOptionItemCustom() override;
  bool SaveInputInfo() override;
  void RectifyControl(int cx, int cy) override;
  // The module's window, or null.
  CWnd* ModuleWindow() { return module_.IsWindow() ? &module_ : nullptr; }

 protected:
  BOOL OnInitDialog() override;
  void OnSetFocus() override;

 private:
  void Forget();
  CWnd module_;
  IModuleCustomRule* rule_ = nullptr;
};
