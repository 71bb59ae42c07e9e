// The modal dialog that edits one server of the list, or adds one (index -1).
// User-interface thread.
#pragma once

#include "CDialog.h"
#include "CServerList.h"
#include "CWindowPrompt.h"

class CDLGEditServer : public CDialog {
 public:
  enum : UINT { IDC_NAME = 1019, IDC_ADDR = 1020, IDC_DOMAIN = 1021, IDC_SAVE = 1022, IDC_DISCARD = 1023 };
  CDLGEditServer(brannock::CServerList& list, int editIndex, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // "确定": a server the client can read back replaces the entry (or is appended).
  void OnOK() override;

 private:
  brannock::CServerList& m_list;
  int m_editIndex;
  CWindowPrompt m_prompt;
};
