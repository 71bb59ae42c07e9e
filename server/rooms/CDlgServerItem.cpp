/*
 * Shows the rooms stored for this machine and prepares the parameters for starting one. The
 * database fills m_ServerInfoBuffer, the list rows are made from its records, and a selected row
 * leads back to its record. Loading, by button, double click or room number, ends in
 * GetModuleInitParameter, which checks the module before it fills m_ModuleInitParameter. Rows and
 * buffer must change together, rows first when something is removed.
 */
#include "CDlgServerItem.h"

#include <cstring>

#include "BrindleTemplates.h"
#include "CDataExchange.h"
#include "CServerInfoManager.h"
#include "CTraceService.h"
#include "CVoskService.h"
#include "ModuleHelpers.h"
#include "ModuleMessage.h"

namespace {
constexpr UINT IDC_SERVER_LIST = 1012, IDC_LOAD_SERVER = 1000, IDC_DELETE_SERVER = 1018, IDC_RELOAD_LIST = 1014,
               IDC_SERVICE_ATTRIB = 3;
// The end code that means a room was loaded. It has the same number as the load button but is
// compared with the result of DoModal, not with a control id.
constexpr INT_PTR IDC_LOADED = 1000;

// "[ name ] text", cut at 127 characters.
std::u16string Bracketed(const WCHAR* name, const char16_t* text, std::size_t limit = 127) {
  std::u16string message = u"[ " + std::u16string(name) + u" ] " + text;
  if (message.size() > limit) message.resize(limit);
  return message;
}
}  // namespace

CDlgServerItem::CDlgServerItem() : CDialog(ServerItemTemplate()) {
  std::memset(&m_ModuleInitParameter, 0, sizeof(m_ModuleInitParameter));
}

CDlgServerItem::~CDlgServerItem() = default;

bool CDlgServerItem::OpenGameServer() { return DoModal() == IDC_LOADED; }

bool CDlgServerItem::OpenGameServer(WORD serverId) {
  tagGameServerInfo info{};
  WCHAR machine[33] = {};
  CVoskService::GetMachineID(machine);
  // The record lives on the stack here, which is enough because the parameters are filled before
  // this returns.
  if (!CServerInfoManager().LoadGameServerInfo(machine, serverId, info)) return false;
  return GetModuleInitParameter(&info, true);
}

void CDlgServerItem::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_SERVER_LIST, m_ServerListControl); }

BOOL CDlgServerItem::OnInitDialog() {
  CDialog::OnInitDialog();
  // Comes after the base class's own set-up because it uses the list and the buttons. A failed
  // load still opens the dialog, with an empty list.
  LoadDBServerItem();
  return TRUE;
}

BOOL CDlgServerItem::PreTranslateMessage(MSG* msg) {
  // True reports the key as handled, so Escape never turns into a cancel command.
  return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
}

BOOL CDlgServerItem::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case IDC_LOAD_SERVER: OnBnClickedLoadServer(); return TRUE;
      case IDC_DELETE_SERVER: OnBnClickedDeleteServer(); return TRUE;
      case IDC_RELOAD_LIST: LoadDBServerItem(); return TRUE;
      case IDC_SERVICE_ATTRIB: return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgServerItem::OnNotify(WPARAM, LPARAM lParam, LRESULT*) {
  auto* head = reinterpret_cast<NMHDR*>(lParam);
  if (head->idFrom != IDC_SERVER_LIST) return FALSE;
  if (head->code == LVN_ITEMCHANGED) {
    UpdateControlStatus();
    return TRUE;
  }
  if (head->code == NM_DBLCLK) {
    // Item -1 is a double click on empty space; without the test it would load whichever room is
    // still selected.
    if (reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem != -1) OnBnClickedLoadServer();
    return TRUE;
  }
  return FALSE;
}

// With no selection the index is -1, so callers test the result for null. The record belongs to
// m_ServerInfoBuffer and must not be kept across a reload or a delete.
tagGameServerInfo* CDlgServerItem::SelectedServer() const {
  return m_ServerListControl.GetServerInfo(m_ServerListControl.GetNextItem(-1, LVNI_SELECTED));
}

bool CDlgServerItem::LoadDBServerItem() {
  // The rows go before the buffer is filled again, since they were made from its records.
  m_ServerListControl.DeleteAllItems();
  // Clearing the list leaves no selection, so the buttons that need one are switched off until a
  // row is chosen.
  for (UINT id : {IDC_LOAD_SERVER, IDC_DELETE_SERVER, IDC_SERVICE_ATTRIB})
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(FALSE);
  WCHAR machine[33] = {};
  CVoskService::GetMachineID(machine);
  if (!CServerInfoManager().LoadGameServerInfo(machine, m_ServerInfoBuffer)) return false;
  for (tagGameServerInfo* info : m_ServerInfoBuffer.ServerInfos()) m_ServerListControl.InsertServerInfo(info);
  return true;
}

bool CDlgServerItem::UpdateControlStatus() {
  tagGameServerInfo* info = SelectedServer();
  // Version 0 means the module is not installed. A version that merely differs keeps the button
  // enabled, and the attempt then explains the refusal.
  bool loadable = info && info->dwNativeVersion != 0;
  GetDlgItem(IDC_DELETE_SERVER)->EnableWindow(info != nullptr);
  GetDlgItem(IDC_LOAD_SERVER)->EnableWindow(loadable);
  GetDlgItem(IDC_SERVICE_ATTRIB)->EnableWindow(loadable);
  return true;
}

void CDlgServerItem::OnBnClickedDeleteServer() {
  int item = m_ServerListControl.GetNextItem(-1, LVNI_SELECTED);
  tagGameServerInfo* info = m_ServerListControl.GetServerInfo(item);
  if (!info) return;
  std::u16string question = u"确实要删除 [ " + std::u16string(info->szServerName) + u" ] 游戏房间吗？";
  if (question.size() > 127) question.resize(127);
  // No is the default button, so a hasty Enter deletes nothing.
  if (ShowModuleMessage(question.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  // The database comes first: if it refuses, list and buffer stay as they were. The row then goes
  // before its record, and info must not be used once the buffer has dropped it.
  if (!CServerInfoManager().DeleteGameServer(info->wServerID)) return;
  m_ServerListControl.DeleteItem(item);
  m_ServerInfoBuffer.DeleteServerInfo(info->wServerID);
  int count = m_ServerListControl.GetItemCount();
  // Selects the row that moved up, or the new last one: deleting item 4 of five leaves four rows
  // and selects min(4, 3) = 3.
  if (count > 0) m_ServerListControl.SetItemState(std::min(item, count - 1), LVIS_SELECTED, LVIS_SELECTED);
  UpdateControlStatus();
}

void CDlgServerItem::OnBnClickedLoadServer() {
  tagGameServerInfo* info = SelectedServer();
  // On failure the dialog stays open, so another room can be chosen.
  if (info && GetModuleInitParameter(info, false)) EndDialog(IDC_LOADED);
}

bool CDlgServerItem::GetModuleInitParameter(const tagGameServerInfo* info, bool traceOnly) {
  if (!info) return false;
  COstrelManagerHelper helper(info->szServerDLLName);
  std::u16string problem;
  // The order picks the right message: a missing module has version 0, which would otherwise
  // usually be reported as a changed version. The component is loaded only once the versions
  // agree.
  if (info->dwNativeVersion == 0)
    problem = Bracketed(info->szGameName, u"游戏服务器组件还没有安装，请先安装对应的游戏服务器");
  else if (info->dwNativeVersion != info->dwServerVersion)
    problem = Bracketed(info->szGameName, u"游戏服务器组件已经更新了，不能继续用于启动房间");
  else if (!helper.LoadComponent())
    problem = Bracketed(info->szGameName, u"服务组件不存在或者加载失败，请重新安装服务组件");
  if (!problem.empty()) {
    // A start without a window has no operator to answer a message box, so the problem goes to the
    // trace.
    if (traceOnly)
      CTraceService::TraceString(problem.c_str(), TraceLevel_Exception);
    else
      ShowModuleMessage(problem.c_str());
    return false;
  }
  tagOstrelAttrib& attrib = m_ModuleInitParameter.OstrelAttrib;
  // Reached only after the checks pass, so a refused room leaves the earlier parameters untouched.
  std::memset(&attrib, 0, sizeof(attrib));
  // Needs the component loaded by the last check above.
  helper->GetOstrelAttrib(attrib);
  tagOstrelOption& option = m_ModuleInitParameter.OstrelOption;
  CopyRoomRules(option, *info);
  return true;
}
