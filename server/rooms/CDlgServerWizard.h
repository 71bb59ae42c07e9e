// The room configuration wizard: step 1 picks a game module (for a new room), step 2
// edits the options on its tabs, "完 成" lets the module adjust them once more, stores
// the room (insert or modify) and ends with IDOK. The host reads m_ModuleInitParameter
// afterwards. User-interface thread only.
#pragma once

#include "CDialog.h"
#include "CDlgServerWizardItem.h"
#include "ModuleRecords.h"

class IOstrelManager;
class IModuleCustomRule;

class CDlgServerWizard : public CDialog {
 public:
  CDlgServerWizard();
  ~CDlgServerWizard() override;

  // Shows the wizard; true when a room was stored.
  bool CreateGameServer();
  // Binds the wizard to a module: with the options of an existing room, or (null) with
  // the module's defaults for a new one. The manager stays the caller's.
  void SetWizardParameter(IOstrelManager* manager, const tagOstrelOption* option);
  // Forgets the module (its manager is going away).
  void ClearWizardParameter();

  IModuleCustomRule* GetModuleCustomRule() const { return m_pIModuleCustomRule; }
  IOstrelManager* GetOstrelManager() const { return m_pIOstrelManager; }
  WORD GetActiveIndex() const { return m_wActiveIndex; }
  CDlgServerWizardItem1& WizardItem1() { return m_WizardItem1; }
  CDlgServerWizardItem2& WizardItem2() { return m_WizardItem2; }

  tagModuleInitParameter m_ModuleInitParameter;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool ActiveWizardItem(WORD index);
  void OnBnClickedLast();
  void OnBnClickedNext();
  void OnBnClickedFinish();
  void ShowModuleAttrib();

  CDlgServerWizardItem1 m_WizardItem1;
  CDlgServerWizardItem2 m_WizardItem2;
  CDlgServerWizardItem* m_pWizardItem[2];
  WORD m_wActiveIndex = 0xFFFF;
  IOstrelManager* m_pIOstrelManager = nullptr;
  IModuleCustomRule* m_pIModuleCustomRule = nullptr;
};
