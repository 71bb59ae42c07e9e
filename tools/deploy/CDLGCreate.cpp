/*
 * Collects five texts and three choices and hands them to the script generator. Ticking a choice
 * goes through OnCommand to OnOptionChanged, which locks or frees the text fields; the generate
 * button leads to OnGenerate, which reads the controls afresh into m_input. The generator reports
 * through this page's own prompt, and closing is passed on to the main window.
 */
#include "CDLGCreate.h"

#include "CDataExchange.h"
#include "window.h"

namespace {

using C = CDLGCreate;
// This order is shared by the labels in CreateTemplate, by m_edits and by the states in
// OnOptionChanged. They are matched by index alone, so a change to one has to be made in all of
// them.
constexpr UINT kEditIds[5] = {C::IDC_COMPANY, C::IDC_PLATFORM_NAME, C::IDC_DOMAIN, C::IDC_SERVER_ADDR,
                              C::IDC_REGISTRY};

DlgTemplate CreateTemplate() {
  DlgTemplate t{u"", 410, 230, WS_CHILD, {}};
  t.items.push_back({DlgControl::Button, 0, u"获取信息", 8, 6, 240, 206, BS_GROUPBOX});
  const char16_t* labels[5] = {u"公司名称：", u"平台名称：", u"平台域名：", u"服务器地址：", u"注册表信息："};
  for (int i = 0; i < 5; ++i) {
    // Rows are 36 units apart: the third (i = 2) has its edit field at 28 + 72 = 100 and its label
    // at 102, two lower to line up with the text.
    int y = 28 + 36 * i;
    t.items.push_back({DlgControl::Static, 0, labels[i], 14, y + 2, 86, 20, SS_RIGHT});
    t.items.push_back({DlgControl::Edit, kEditIds[i], u"", 104, y, 136, 24, ES_AUTOHSCROLL});
  }
  t.items.push_back({DlgControl::Button, 0, u"功能选择", 256, 6, 146, 112, BS_GROUPBOX});
  t.items.push_back({DlgControl::Button, C::IDC_DATABASE, u"生成数据库脚本", 264, 28, 136, 22, BS_AUTOCHECKBOX});
  t.items.push_back({DlgControl::Button, C::IDC_INSTALLER, u"生成安装包脚本", 264, 58, 136, 22, BS_AUTOCHECKBOX});
  t.items.push_back({DlgControl::Button, C::IDC_SERVERINFO, u"生成ServerInfo.ini", 264, 88, 136, 22, BS_AUTOCHECKBOX});
  t.items.push_back({DlgControl::Button, C::IDC_GENERATE, u"确定", 256, 130, 68, 26});
  t.items.push_back({DlgControl::Button, C::IDC_CLOSE, u"取消", 334, 130, 68, 26});
  return t;
}

}  // namespace

CDLGCreate::CDLGCreate(CWnd* parent, CWnd* mainWindow, std::filesystem::path workFolder,
                       std::filesystem::path installerBase)
    : CDialog(CreateTemplate(), parent),
      m_mainWindow(mainWindow),
      m_workFolder(std::move(workFolder)),
      m_installerBase(std::move(installerBase)),
      m_prompt(this) {}

void CDLGCreate::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < 5; ++i) DDX_Control(dx, int(kEditIds[i]), m_edits[i]);
}

BOOL CDLGCreate::OnInitDialog() {
  CDialog::OnInitDialog();
  // CheckDlgButton sends no BN_CLICKED, so the fields' read-only state is set by the call that
  // follows.
  for (UINT id : {IDC_DATABASE, IDC_INSTALLER, IDC_SERVERINFO}) CheckDlgButton(int(id), BST_CHECKED);
  OnOptionChanged();
  return TRUE;
}

BOOL CDLGCreate::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case IDC_DATABASE:
      case IDC_INSTALLER:
      case IDC_SERVERINFO: OnOptionChanged(); return TRUE;
      case IDC_GENERATE: OnGenerate(); return TRUE;
      case IDC_CLOSE: OnCloseTool(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDLGCreate::OnOptionChanged() {
  brannock::tagEditableFields editable = brannock::EditableFields(IsDlgButtonChecked(IDC_INSTALLER) == BST_CHECKED,
                                                                  IsDlgButtonChecked(IDC_SERVERINFO) == BST_CHECKED);
  bool states[5] = {editable.bCompany, editable.bPlatformName, editable.bPlatformDomain, editable.bServerAddr,
                    editable.bRegistryName};
  // Only read-only is switched: a locked field keeps its text, and OnGenerate still reads it.
  for (int i = 0; i < 5; ++i) m_edits[i].SetReadOnly(!states[i]);
}

bool CDLGCreate::OnGenerate() {
  m_input.strCompany = GetDlgItemText(IDC_COMPANY);
  m_input.strPlatformName = GetDlgItemText(IDC_PLATFORM_NAME);
  m_input.strPlatformDomain = GetDlgItemText(IDC_DOMAIN);
  m_input.strServerAddr = GetDlgItemText(IDC_SERVER_ADDR);
  m_input.strRegistryName = GetDlgItemText(IDC_REGISTRY);
  m_input.bDatabase = IsDlgButtonChecked(IDC_DATABASE) == BST_CHECKED;
  m_input.bInstaller = IsDlgButtonChecked(IDC_INSTALLER) == BST_CHECKED;
  m_input.bServerInfo = IsDlgButtonChecked(IDC_SERVERINFO) == BST_CHECKED;
  return brannock::CScriptGenerator(m_workFolder, m_installerBase, m_prompt).Run(m_input);
}

void CDLGCreate::OnCloseTool() {
  // Posted, not sent, so this page's handler returns before the main dialog acts on it. IDCANCEL
  // leads to the main dialog's OnCancel, which may still keep the tool open.
  if (m_mainWindow != nullptr) m_mainWindow->PostMessage(WM_COMMAND, IDCANCEL, 0);
}
