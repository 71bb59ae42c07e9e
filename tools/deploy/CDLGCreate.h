// The script page: the installation's five facts, the choice of what to
// generate, and the run. A child of the main dialog's tab control.
// User-interface thread.
#pragma once

#include <filesystem>
#include <string>

#include "CDialog.h"
#include "CEdit.h"
#include "CScriptGenerator.h"
#include "CWindowPrompt.h"

class CDLGCreate : public CDialog {
 public:
  enum : UINT {
    IDC_PLATFORM_NAME = 1019, IDC_COMPANY = 1023, IDC_DATABASE = 1024, IDC_GENERATE = 1025, IDC_DOMAIN = 1028,
    IDC_SERVER_ADDR = 1029, IDC_REGISTRY = 1030, IDC_INSTALLER = 1031, IDC_SERVERINFO = 1032, IDC_CLOSE = 1033,
  };
  // The kit below workFolder, the installer scripts below installerBase.
  CDLGCreate(CWnd* parent, CWnd* mainWindow, std::filesystem::path workFolder, std::filesystem::path installerBase);

  void OnOptionChanged();
  // True when everything asked for was generated.
  bool OnGenerate();
  void OnCloseTool();

  // The last run's inputs.
  const brannock::tagCreateInput& Input() const { return m_input; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override { OnCloseTool(); }

 private:
  CWnd* m_mainWindow;
  std::filesystem::path m_workFolder;
  std::filesystem::path m_installerBase;
  brannock::tagCreateInput m_input;
  CEdit m_edits[5];  // company, platform name, domain, server address, registry name
  CWindowPrompt m_prompt;
};
