// The server list editor page: loads the client's server list file from the
// tool's folder or a chosen path, edits the list through the edit dialog,
// reorders and saves it. A child of the main dialog's tab control; the list
// belongs to the application. User-interface thread.
#pragma once

#include <string>

#include "CDialog.h"
#include "CListBox.h"
#include "CServerList.h"
#include "CWindowPrompt.h"

class CDLGEditServerInfo : public CDialog {
 public:
  enum : UINT {
    IDC_LIST = 1010, IDC_UP = 1011, IDC_DOWN = 1012, IDC_LOCAL = 1013, IDC_CHOSEN = 1014, IDC_ADD = 1015,
    IDC_EDIT = 1016, IDC_DELETE = 1017, IDC_SAVE = 1018, IDC_CLOSE = 1019,
  };
  // toolFolder: where "ServerInfo.ini" is looked for, and made when a list is saved
  // before any file was loaded.
  CDLGEditServerInfo(CWnd* parent, CWnd* mainWindow, brannock::CServerList& list, int& editIndex, std::u16string toolFolder);

  void OnLoadLocal();
  void OnLoadChosen();
  void OnAddServer();
  void OnEditServer();
  void OnServerDoubleClick();
  void OnDeleteServer();
  void OnMoveUp();
  void OnMoveDown();
  void OnSaveServerList();
  void OnCloseTool();

  // The file in use; empty before one was found or chosen.
  const std::u16string& IniPath() const { return m_szIniPath; }
  CListBox& ListBox() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override { OnCloseTool(); }

 private:
  void Load(const std::u16string& path);
  void Refresh();
  void RunEditDialog(int index);

  CWnd* m_mainWindow;
  brannock::CServerList& m_servers;
  int& m_nEditIndex;
  std::u16string m_toolFolder;
  std::u16string m_szIniPath;
  CListBox m_list;
  CWindowPrompt m_prompt;
};
