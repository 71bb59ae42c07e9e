/*
 * Edits a copy of one server's texts and touches the list only on confirmation. OnInitDialog fills
 * the fields from the chosen entry, and OnOK builds a new server from them, has it checked and
 * then replaces or appends. The caller learns from IDOK that the list has changed and its view
 * needs refreshing.
 */
#include "CDLGEditServer.h"

namespace {

DlgTemplate EditServerTemplate() {
  using C = CDLGEditServer;
  return DlgTemplate{u"编辑服务器信息",
                     300,
                     180,
                     0,
                     {{DlgControl::Static, 0, u"服务器名称：", 10, 18, 92, 20, SS_RIGHT},
                      {DlgControl::Edit, C::IDC_NAME, u"", 106, 16, 180, 24, ES_AUTOHSCROLL},
                      {DlgControl::Static, 0, u"服务器地址：", 10, 54, 92, 20, SS_RIGHT},
                      {DlgControl::Edit, C::IDC_ADDR, u"", 106, 52, 180, 24, ES_AUTOHSCROLL},
                      {DlgControl::Static, 0, u"服务器域名：", 10, 90, 92, 20, SS_RIGHT},
                      {DlgControl::Edit, C::IDC_DOMAIN, u"", 106, 88, 180, 24, ES_AUTOHSCROLL},
                      {DlgControl::Button, C::IDC_SAVE, u"确定", 122, 136, 76, 26, BS_DEFPUSHBUTTON},
                      {DlgControl::Button, C::IDC_DISCARD, u"取消", 210, 136, 76, 26}}};
}

}  // namespace

CDLGEditServer::CDLGEditServer(brannock::CServerList& list, int editIndex, CWnd* parent)
    : CDialog(EditServerTemplate(), parent), m_list(list), m_editIndex(editIndex), m_prompt(this) {}

BOOL CDLGEditServer::OnInitDialog() {
  CDialog::OnInitDialog();
  // An index outside the list, -1 among them, leaves the fields empty for a new server.
  if (m_editIndex >= 0 && m_editIndex < m_list.GetCount()) {
    const brannock::tagServer& server = m_list.GetAt(m_editIndex);
    SetDlgItemText(IDC_NAME, server.strServerName);
    SetDlgItemText(IDC_ADDR, server.strServerAddr);
    SetDlgItemText(IDC_DOMAIN, server.strServerDomain);
  }
  return TRUE;
}

BOOL CDLGEditServer::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case IDC_SAVE: OnOK(); return TRUE;
      case IDC_DISCARD: OnCancel(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDLGEditServer::OnOK() {
  brannock::tagServer server{GetDlgItemText(IDC_NAME), GetDlgItemText(IDC_ADDR), GetDlgItemText(IDC_DOMAIN)};
  // A non-empty text is the reason for refusal. The dialog stays open with what was typed, and the
  // list is unchanged.
  if (std::u16string refusal = brannock::CServerList::CheckServer(server); !refusal.empty()) {
    m_prompt.Message(refusal, {}, IToolPrompt::Icon::Warning);
    return;
  }
  // The same range test as in OnInitDialog, so an entry that was shown is replaced and one that
  // was not is appended.
  if (m_editIndex >= 0 && m_editIndex < m_list.GetCount())
    m_list.Replace(m_editIndex, server);
  else
    m_list.Append(server);
  EndDialog(IDOK);
}
