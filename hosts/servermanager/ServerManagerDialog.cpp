#include "ServerManagerDialog.h"

#include "CDlgServerItem.h"
#include "CDlgServerWizard.h"
#include "ModuleHelpers.h"
#include "ModuleMessage.h"
#include "text.h"

namespace {
constexpr UINT IDC_START = 100, IDC_CREATE = 101, IDC_CONFIGURE = 102, IDC_LOG = 103;

DlgTemplate ManagerTemplate() {
  return {u"服务器管理", 520, 300, 0,
          {{DlgControl::Button, IDC_START, u"启动房间…", 10, 10, 160, 30},
           {DlgControl::Button, IDC_CREATE, u"创建房间…", 180, 10, 160, 30},
           {DlgControl::Button, IDC_CONFIGURE, u"配置房间…", 350, 10, 160, 30},
           {DlgControl::Edit, IDC_LOG, u"", 10, 50, 500, 200, ES_MULTILINE | ES_READONLY},
           {DlgControl::Button, IDCANCEL, u"退 出", 410, 260, 100, 30}}};
}

std::u16string Number(unsigned value) { return win32::Utf8ToUtf16(std::to_string(value)); }
}  // namespace

ServerManagerDialog::ServerManagerDialog(Starter starter) : CDialog(ManagerTemplate()), starter_(std::move(starter)) {}

BOOL ServerManagerDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case IDC_START: StartRoom(); return TRUE;
      case IDC_CREATE: CreateRoom(); return TRUE;
      case IDC_CONFIGURE: ConfigureRoom(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void ServerManagerDialog::Note(const std::u16string& line) {
  if (!IsWindow()) return;
  std::u16string text = GetDlgItemText(IDC_LOG);
  SetDlgItemText(IDC_LOG, text.empty() ? line : text + u"\n" + line);
}

void ServerManagerDialog::StartRoom() {
  CDlgServerItem rooms;
  if (!rooms.OpenGameServer()) return;
  last_ = rooms.m_ModuleInitParameter;
  const tagOstrelOption& option = last_.OstrelOption;
  std::string error;
  pid_t child = starter_(last_, &error);
  if (child < 0) {
    std::u16string text = u"游戏服务器启动失败：" + win32::Utf8ToUtf16(error);
    ShowModuleMessage(text.c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  Note(u"[ " + std::u16string(option.szServerName) + u" ] 房间 " + Number(option.wServerID) + u" 已启动，进程 " +
       Number(static_cast<unsigned>(child)));
}

void ServerManagerDialog::CreateRoom() {
  CDlgServerWizard wizard;
  if (!wizard.CreateGameServer()) return;
  last_ = wizard.m_ModuleInitParameter;
  Note(u"[ " + std::u16string(last_.OstrelOption.szServerName) + u" ] 房间 " + Number(last_.OstrelOption.wServerID) +
       u" 已创建");
}

void ServerManagerDialog::ConfigureRoom() {
  CDlgServerItem rooms;
  if (!rooms.OpenGameServer()) return;
  COstrelManagerHelper module(rooms.m_ModuleInitParameter.OstrelAttrib.szServerDLLName);
  if (!module.LoadComponent()) {
    ShowModuleMessage(module.GetErrorDescribe());
    return;
  }
  CDlgServerWizard wizard;
  wizard.SetWizardParameter(module.GetInterface(), &rooms.m_ModuleInitParameter.OstrelOption);
  if (!wizard.CreateGameServer()) return;
  last_ = wizard.m_ModuleInitParameter;
  Note(u"[ " + std::u16string(last_.OstrelOption.szServerName) + u" ] 房间 " + Number(last_.OstrelOption.wServerID) +
       u" 已配置");
}
