// The converter page: one line of text run through the chosen conversion,
// forward or backward, with the clipboard at hand. A child of the main
// dialog's tab control. User-interface thread.
#pragma once

#include "CDialog.h"
#include "CWindowPrompt.h"
#include "StringTools.h"

class CDLGEncrypt : public CDialog {
 public:
  enum : UINT {
    IDC_SOURCE = 1001, IDC_RESULT = 1002, IDC_XOR = 1003, IDC_MD5 = 1004, IDC_IP = 1005, IDC_VERSION = 1006,
    IDC_PASTE = 1007, IDC_COPY = 1008, IDC_ENCRYPT = 1009, IDC_DECRYPT = 1010,
  };
  // Pages close the tool through the main window.
  CDLGEncrypt(CWnd* parent, CWnd* mainWindow);

  void OnPaste();
  void OnCopy();
  void OnEncrypt() { Run(true); }
  void OnDecrypt() { Run(false); }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Enter runs nothing; the page is part of the main window.
  void OnOK() override {}
  void OnCancel() override;

 private:
  brannock::Conversion Chosen() const;
  void Run(bool forward);
  CWnd* m_mainWindow;
  CWindowPrompt m_prompt;
};
