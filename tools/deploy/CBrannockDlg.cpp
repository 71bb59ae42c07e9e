/*
 * Hosts three pages in one tab control and shows one at a time. The constructor makes the page
 * objects, OnInitDialog gives them windows inside the tab control, and a tab change then goes from
 * OnNotify to OnTabSelChange, which swaps the visible page. OnCancel looks at the same server list
 * that the editor page changes.
 */
#include "CBrannockDlg.h"

#include "CDataExchange.h"
#include "text.h"

namespace {

DlgTemplate MainTemplate() {
  return DlgTemplate{u"Lorrim工具",
                     420,
                     272,
                     0,
                     {{DlgControl::TabControl, CBrannockDlg::IDC_TABS, u"", 0, 1, 420, 271}}};
}

}  // namespace

CBrannockDlg::CBrannockDlg(brannock::CServerList& servers, int& editIndex, std::u16string toolFolder,
                           std::filesystem::path installerBase)
    : CDialog(MainTemplate()), m_servers(servers), m_prompt(this) {
  // Converted before toolFolder is moved into the editor page below; after the move its content is
  // unspecified.
  std::filesystem::path work(win32::Utf16ToUtf8(toolFolder));
  m_encrypt = std::make_unique<CDLGEncrypt>(&m_tab, this);
  m_create = std::make_unique<CDLGCreate>(&m_tab, this, work, std::move(installerBase));
  m_editor = std::make_unique<CDLGEditServerInfo>(&m_tab, this, servers, editIndex, std::move(toolFolder));
}

CBrannockDlg::~CBrannockDlg() = default;

void CBrannockDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_TABS, m_tab); }

BOOL CBrannockDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_tab.InsertItem(kEncryptPage, u"加密解密工具");
  m_tab.InsertItem(kCreatePage, u"脚本创建工具");
  m_tab.InsertItem(kEditorPage, u"ServerInfo.ini 编辑器");
  // The editor page finds and loads the server list file as it is made.
  m_encrypt->Create(&m_tab);
  m_create->Create(&m_tab);
  m_editor->Create(&m_tab);
  RECT area;
  m_tab.GetClientRect(&area);
  // With FALSE, AdjustRect turns the control's whole area into the part left beside the tabs,
  // which each page then fills.
  m_tab.AdjustRect(FALSE, &area);
  for (CDialog* page : {static_cast<CDialog*>(m_encrypt.get()), static_cast<CDialog*>(m_create.get()),
                        static_cast<CDialog*>(m_editor.get())})
    page->MoveWindow(area, TRUE);
  // SetCurSel sends no TCN_SELCHANGE, so the first page has to be shown by a direct call.
  m_tab.SetCurSel(kEncryptPage);
  OnTabSelChange();
  return TRUE;
}

void CBrannockDlg::OnTabSelChange() {
  int selected = m_tab.GetCurSel();
  // GetCurSel gives -1 when no tab is selected; the pages then stay as they are.
  if (selected < kEncryptPage || selected > kEditorPage) return;
  m_encrypt->ShowWindow(selected == kEncryptPage ? SW_SHOW : SW_HIDE);
  m_create->ShowWindow(selected == kCreatePage ? SW_SHOW : SW_HIDE);
  m_editor->ShowWindow(selected == kEditorPage ? SW_SHOW : SW_HIDE);
}

BOOL CBrannockDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* head = reinterpret_cast<NMHDR*>(lParam);
  if (head != nullptr && head->idFrom == IDC_TABS && head->code == TCN_SELCHANGE) {
    OnTabSelChange();
    *result = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

void CBrannockDlg::OnCancel() {
  if (m_servers.IsModified() &&
      m_prompt.Confirm(u"服务器列表的修改还没有保存，确定要放弃修改并关闭吗？", {}) != IToolPrompt::Answer::Ok)
    return;
  CDialog::OnCancel();
}
