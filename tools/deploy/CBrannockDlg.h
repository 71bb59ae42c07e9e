// The tool's main window: a tab control with the converter page, the script
// page and the server list editor page. Closing it ends the tool; unsaved
// server list changes are asked about first. User-interface thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "CDLGCreate.h"
#include "CDLGEditServerInfo.h"
#include "CDLGEncrypt.h"
#include "CDialog.h"
#include "CServerList.h"
#include "CTabCtrl.h"
#include "CWindowPrompt.h"

class CBrannockDlg : public CDialog {
 public:
  enum : UINT { IDC_TABS = 1000 };
  enum Page { kEncryptPage, kCreatePage, kEditorPage };

  // The list and edit index belong to the application; the tool's folder holds the kit
  // and the server list file; installer scripts go below installerBase.
  CBrannockDlg(brannock::CServerList& servers, int& editIndex, std::u16string toolFolder,
               std::filesystem::path installerBase);
  ~CBrannockDlg() override;

  CTabCtrl& Tabs() { return m_tab; }
  CDLGEncrypt& EncryptPage() { return *m_encrypt; }
  CDLGCreate& CreatePage() { return *m_create; }
  CDLGEditServerInfo& EditorPage() { return *m_editor; }
  // Shows the page of the selected tab.
  void OnTabSelChange();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Enter closes nothing.
  void OnOK() override {}
  void OnCancel() override;

 private:
  brannock::CServerList& m_servers;
  CTabCtrl m_tab;
  std::unique_ptr<CDLGEncrypt> m_encrypt;
  std::unique_ptr<CDLGCreate> m_create;
  std::unique_ptr<CDLGEditServerInfo> m_editor;
  CWindowPrompt m_prompt;
};
