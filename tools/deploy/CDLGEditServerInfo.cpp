/*
 * Keeps a list box in step with the shared server list and passes the user's edits to that list.
 * OnCommand routes clicks to the handlers; loading, adding, editing and moving rebuild the rows
 * through Refresh, while a deletion drops just its own row. Changes stay in memory until
 * OnSaveServerList writes them to m_szIniPath, the path set by the last load or by a first save
 * without one.
 */
#include "CDLGEditServerInfo.h"

#include "CDLGEditServer.h"
#include "CDataExchange.h"
#include "CFileDialog.h"
#include "window.h"

namespace {

DlgTemplate EditorTemplate() {
  using C = CDLGEditServerInfo;
  return DlgTemplate{u"",
                     410,
                     230,
                     WS_CHILD,
                     {{DlgControl::ListBox, C::IDC_LIST, u"", 8, 8, 200, 214, LBS_NOTIFY},
                      {DlgControl::Button, C::IDC_UP, u"上移", 218, 8, 88, 26},
                      {DlgControl::Button, C::IDC_DOWN, u"下移", 314, 8, 88, 26},
                      {DlgControl::Button, C::IDC_LOCAL, u"加载本目录下ini", 218, 46, 184, 22,
                       BS_AUTORADIOBUTTON | WS_GROUP},
                      {DlgControl::Button, C::IDC_CHOSEN, u"加载指定ini", 218, 72, 184, 22, BS_AUTORADIOBUTTON},
                      {DlgControl::Button, C::IDC_ADD, u"添加", 218, 108, 88, 26},
                      {DlgControl::Button, C::IDC_EDIT, u"编辑", 314, 108, 88, 26},
                      {DlgControl::Button, C::IDC_DELETE, u"删除", 218, 142, 88, 26},
                      {DlgControl::Button, C::IDC_SAVE, u"保存", 314, 142, 88, 26},
                      {DlgControl::Button, C::IDC_CLOSE, u"取消", 314, 196, 88, 26}}};
}

}  // namespace

CDLGEditServerInfo::CDLGEditServerInfo(CWnd* parent, CWnd* mainWindow, brannock::CServerList& list, int& editIndex,
                                       std::u16string toolFolder)
    : CDialog(EditorTemplate(), parent),
      m_mainWindow(mainWindow),
      m_servers(list),
      m_nEditIndex(editIndex),
      m_toolFolder(std::move(toolFolder)),
      m_prompt(this) {}

void CDLGEditServerInfo::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_LIST, m_list); }

BOOL CDLGEditServerInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  // An empty result means no file was found: neither radio button is checked, and m_szIniPath
  // stays empty until the user loads or saves.
  std::u16string found = brannock::CServerList::LocateFile(m_toolFolder);
  CheckDlgButton(IDC_LOCAL, found.empty() ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(IDC_CHOSEN, BST_UNCHECKED);
  if (!found.empty()) Load(found);
  return TRUE;
}

BOOL CDLGEditServerInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT code = HIWORD(static_cast<DWORD>(wParam));
  UINT id = LOWORD(static_cast<DWORD>(wParam));
  // The list box reports through the same WM_COMMAND as the buttons, but with its own notification
  // code, so it is tested apart from BN_CLICKED.
  if (id == IDC_LIST && code == LBN_DBLCLK) {
    OnServerDoubleClick();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_UP: OnMoveUp(); return TRUE;
      case IDC_DOWN: OnMoveDown(); return TRUE;
      case IDC_LOCAL: OnLoadLocal(); return TRUE;
      case IDC_CHOSEN: OnLoadChosen(); return TRUE;
      case IDC_ADD: OnAddServer(); return TRUE;
      case IDC_EDIT: OnEditServer(); return TRUE;
      case IDC_DELETE: OnDeleteServer(); return TRUE;
      case IDC_SAVE: OnSaveServerList(); return TRUE;
      case IDC_CLOSE: OnCloseTool(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDLGEditServerInfo::Load(const std::u16string& path) {
  // Later saves go to this path as well.
  m_szIniPath = path;
  m_servers.Load(path, m_prompt);
  Refresh();
}

void CDLGEditServerInfo::Refresh() {
  // Emptying the list box also drops its selection, so callers that want a row selected set it
  // again after Refresh.
  m_list.ResetContent();
  for (int i = 0; i < m_servers.GetCount(); ++i) m_list.InsertString(i, m_servers.GetAt(i).strServerName.c_str());
}

void CDLGEditServerInfo::OnLoadLocal() {
  std::u16string found = brannock::CServerList::LocateFile(m_toolFolder);
  if (found.empty()) {
    m_prompt.Message(u"同目录下ServerInfo.ini不存在，请再次检查  或  点击“加载指定ini”指定正确的ini后再读取数据",
                     u"同目录下ServerInfo.ini读取失败", IToolPrompt::Icon::Warning);
    // The list, its rows and the path in use stay as they were.
    return;
  }
  Load(found);
}

void CDLGEditServerInfo::OnLoadChosen() {
  CFileDialog dialog(TRUE, u"ini", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, u"配置文件 (*.ini)|*.ini;|", this);
  dialog.SetTitle(u"请选择你需要加载的ini");
  // Cancelling the file dialog keeps the current list and path.
  if (dialog.DoModal() != IDOK) return;
  Load(dialog.GetPathName());
}

void CDLGEditServerInfo::RunEditDialog(int index) {
  // The index lives in the application; the edit dialog gets its value for this one run. Anything
  // but IDOK means the list was not changed, so the rows are left alone.
  m_nEditIndex = index;
  CDLGEditServer dialog(m_servers, m_nEditIndex, this);
  if (dialog.DoModal() == IDOK) Refresh();
}

void CDLGEditServerInfo::OnAddServer() { RunEditDialog(-1); }

void CDLGEditServerInfo::OnEditServer() {
  int selected = m_list.GetCurSel();
  // No selection gives -1, which the edit dialog would take as a request for a new entry.
  if (selected < 0) return;
  RunEditDialog(selected);
}

void CDLGEditServerInfo::OnServerDoubleClick() { RunEditDialog(m_list.GetCurSel()); }

void CDLGEditServerInfo::OnDeleteServer() {
  int selected = m_list.GetCurSel();
  // The server list goes first, and the row is deleted only if that succeeded, so rows and entries
  // keep matching.
  if (selected < 0 || !m_servers.Remove(selected)) return;
  m_list.DeleteString(UINT(selected));
  // Selects the entry that moved into the gap, or the new last one. With three entries, deleting
  // row 2 leaves two, so row 1 is selected; deleting the sole entry gives -1, which clears the
  // selection.
  m_list.SetCurSel(selected < m_servers.GetCount() ? selected : m_servers.GetCount() - 1);
}

void CDLGEditServerInfo::OnMoveUp() {
  int selected = m_list.GetCurSel();
  // A false result means nothing moved, so rows and selection stay.
  if (!m_servers.MoveUp(selected)) return;
  Refresh();
  // The selection follows the moved entry: row 2 becomes row 1, and a repeated click moves the
  // same server further.
  m_list.SetCurSel(selected - 1);
}

void CDLGEditServerInfo::OnMoveDown() {
  int selected = m_list.GetCurSel();
  if (!m_servers.MoveDown(selected)) return;
  Refresh();
  m_list.SetCurSel(selected + 1);
}

void CDLGEditServerInfo::OnSaveServerList() {
  // Nothing loaded yet: the list becomes the client's file beside the tool.
  if (m_szIniPath.empty()) {
    // Stored in the member, so the next save uses the same file and does not come through this
    // branch again.
    m_szIniPath = m_toolFolder + u"/" + std::u16string(brannock::CServerList::kFileName);
    CheckDlgButton(IDC_LOCAL, BST_CHECKED);
  }
  m_servers.Save(m_szIniPath, m_prompt);
}

void CDLGEditServerInfo::OnCloseTool() {
  if (m_mainWindow != nullptr) m_mainWindow->PostMessage(WM_COMMAND, IDCANCEL, 0);
}
