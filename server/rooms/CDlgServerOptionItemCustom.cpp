/*
 * Hosts the window that the module's custom rule object creates inside this page. The module edits
 * the option's cbCustomRule bytes directly, and size and focus changes are passed on to its
 * window.
 */
#include "CDlgServerOptionItemCustom.h"

#include "BrindleTemplates.h"
#include "CDlgServerWizard.h"

CDlgServerOptionItemCustom::CDlgServerOptionItemCustom() : CDlgServerOptionItem(OptionCustomTemplate()) {}

CDlgServerOptionItemCustom::~CDlgServerOptionItemCustom() { Forget(); }

// Destroys the window before detaching, since a detached wrapper no longer has a handle to
// destroy.
void CDlgServerOptionItemCustom::Forget() {
  module_.DestroyWindow();
  module_.Detach();
  rule_ = nullptr;
}

BOOL CDlgServerOptionItemCustom::OnInitDialog() {
  CDlgServerOptionItem::OnInitDialog();
  Forget();
  rule_ = m_pDlgServerWizard ? m_pDlgServerWizard->GetModuleCustomRule() : nullptr;
  if (!rule_) return TRUE;
  RECT client;
  GetClientRect(&client);
  HWND made = rule_->CreateCustomRule(GetSafeHwnd(), client, m_pOstrelOption->cbCustomRule, CUSTOM_RULE_SIZE);
  if (made) module_.AttachHandle(made);
  return TRUE;
}

bool CDlgServerOptionItemCustom::SaveInputInfo() {
  // Without a module window the rule bytes stay unchanged, and saving succeeds.
  if (!module_.IsWindow() || !rule_) return true;
  return rule_->SaveCustomRule(m_pOstrelOption->cbCustomRule, CUSTOM_RULE_SIZE);
}

void CDlgServerOptionItemCustom::RectifyControl(int cx, int cy) {
  if (!module_.IsWindow()) return;
  module_.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CDlgServerOptionItemCustom::OnSetFocus() {
  if (module_.IsWindow()) module_.SetFocus();
}
