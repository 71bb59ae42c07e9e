/*
 * Implements the wizard's two steps: choosing and loading a game module, then editing its room
 * options on tabs. Step 1 lists the modules, and its SaveInputInfo loads the selected one and
 * binds it to the wizard, which resets the shared option. Step 2 builds its tabs from what that
 * module offers and passes the wizard's option on to each page as it is shown. Tab changes save
 * nothing; the pages are read together when the step is saved.
 */
#include "CDlgServerWizardItem.h"

#include "BrindleTemplates.h"
#include "CDataExchange.h"
#include "CDlgServerWizard.h"
#include "ModuleMessage.h"

namespace {
constexpr UINT IDC_MODULE_LIST = 1002, IDC_TAB_CTRL = 9015, IDC_NEXT = 1067, IDC_LABEL = 9000;

// Puts the game name in front of a message, as in "[ name ] text", and cuts the result at 511
// characters.
std::u16string Bracketed(const WCHAR* name, const char16_t* text) {
  std::u16string message = u"[ " + std::u16string(name) + u" ] " + text;
  if (message.size() > 511) message.resize(511);
  return message;
}
}  // namespace

// The wizard shows the steps with itself as parent, so the parent is the window that should get
// the commands.
CWnd* CDlgServerWizardItem::CommandTarget() const { return GetParent(); }

// Step 1.

CDlgServerWizardItem1::CDlgServerWizardItem1() : CDlgServerWizardItem(WizardItem1Template()) {}

CDlgServerWizardItem1::~CDlgServerWizardItem1() = default;

void CDlgServerWizardItem1::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_MODULE_LIST, m_ModuleListControl); }

BOOL CDlgServerWizardItem1::OnInitDialog() {
  CDlgServerWizardItem::OnInitDialog();
  LoadDBModuleItem();
  return TRUE;
}

void CDlgServerWizardItem1::LoadDBModuleItem() {
  // The list is cleared after a successful load, so a failed one leaves it as it was.
  if (!m_ModuleInfoManager.LoadGameModuleInfo(m_ModuleInfoBuffer)) return;
  m_ModuleListControl.DeleteAllItems();
  for (tagGameModuleInfo* info : m_ModuleInfoBuffer.ModuleInfos()) m_ModuleListControl.InsertModuleInfo(info);
}

BOOL CDlgServerWizardItem1::OnNotify(WPARAM, LPARAM lParam, LRESULT*) {
  auto* head = reinterpret_cast<NMHDR*>(lParam);
  if (head->idFrom != IDC_MODULE_LIST || head->code != NM_DBLCLK) return FALSE;
  tagGameModuleInfo* info = m_ModuleListControl.GetModuleInfo(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
  // Posts the next button's command, so the step changes after the list has finished its
  // notification. The high word of IDC_NEXT is 0, which is BN_CLICKED. A module with native
  // version 0 is ignored here; SaveInputInfo explains that case to the user.
  if (info && info->dwNativeVersion != 0 && m_pDlgServerWizard)
    m_pDlgServerWizard->PostMessage(WM_COMMAND, IDC_NEXT, 0);
  return TRUE;
}

void CDlgServerWizardItem1::RectifyControl(int cx, int cy) {
  if (CWnd* label = GetDlgItem(IDC_LABEL)) label->MoveWindow(5, 8, cx - 10, 12);
  if (m_ModuleListControl.IsWindow()) m_ModuleListControl.MoveWindow(5, 28, cx - 10, cy - 28);
}

bool CDlgServerWizardItem1::SaveInputInfo() {
  tagGameModuleInfo* info = m_ModuleListControl.GetModuleInfo(m_ModuleListControl.GetNextItem(-1, LVNI_SELECTED));
  if (!info) {
    ShowModuleMessage(u"请您先从游戏列表中选择游戏组件");
    return false;
  }
  // The wizard must not keep the manager that goes now.
  m_pDlgServerWizard->ClearWizardParameter();
  // From here on the old module is gone, and a later refusal leaves the wizard without a manager
  // until a module loads.
  m_OstrelManagerHelper.CloseComponent();
  m_OstrelManagerHelper.SetModuleCreateInfo(info->szServerDLLName);
  if (info->dwNativeVersion == 0) {
    ShowModuleMessage(Bracketed(info->szGameName, u"服务组件还没有安装，请先安装服务组件").c_str());
    return false;
  }
  // Differing versions are allowed, but the user has to agree. The second button is the default,
  // so a plain Enter answers no.
  if (info->dwNativeVersion != info->dwServerVersion) {
    std::u16string question = Bracketed(info->szGameName, u"服务组件更新了，是否还继续创建房间吗？");
    if (ShowModuleMessage(question.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return false;
  }
  if (!m_OstrelManagerHelper.LoadComponent()) {
    ShowModuleMessage(Bracketed(info->szGameName, u"服务组件加载失败，创建游戏房间失败").c_str());
    return false;
  }
  // The null option asks for the module's defaults. The database name and address have to follow
  // this call, because it zeroes the option and would wipe them.
  m_pDlgServerWizard->SetWizardParameter(m_OstrelManagerHelper.GetInterface(), nullptr);
  CopyText(m_pOstrelOption->szDataBaseName, info->szDataBaseName);
  CopyText(m_pOstrelOption->szDataBaseAddr, info->szDataBaseAddr);
  return true;
}

// Step 2.

CDlgServerWizardItem2::CDlgServerWizardItem2() : CDlgServerWizardItem(WizardItem2Template()) {}

void CDlgServerWizardItem2::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_TAB_CTRL, m_TabCtrl); }

BOOL CDlgServerWizardItem2::OnInitDialog() {
  CDlgServerWizardItem::OnInitDialog();
  // The window can be destroyed and made again for another module, so the tab count and active
  // index start over each time.
  m_wItemCount = 0;
  m_wActiveIndex = 0xFFFF;
  struct Page {
    CDlgServerOptionItem* item;
    const char16_t* caption;
  };
  Page pages[] = {{&m_ItemOption1, u"基本配置"}, {&m_ItemOption2, u"房间选项"}, {&m_ItemOption3, u"分组选项"},
                  {&m_ItemOptionCustom, u"服务定制"}};
  for (const Page& page : pages) {
    // The custom page is last in the table, so leaving it out gives three tabs and doesn't shift
    // the others.
    if (page.item == &m_ItemOptionCustom && !m_pDlgServerWizard->GetModuleCustomRule()) break;
    m_TabCtrl.InsertItem(m_wItemCount, page.caption);
    m_pOptionItem[m_wItemCount++] = page.item;
  }
  ActiveOptionItem(0);
  return TRUE;
}

// Shows a page and hides the previous one without saving or destroying it, so its unsaved input
// stays in its controls. An index beyond the tabs is refused, and the active one just gets the
// focus.
bool CDlgServerWizardItem2::ActiveOptionItem(WORD index) {
  if (index >= m_wItemCount) return false;
  if (index == m_wActiveIndex) {
    m_pOptionItem[index]->SetFocus();
    return true;
  }
  RECT area;
  m_TabCtrl.GetClientRect(&area);
  // Reduces the tab control's client area to the part below the tabs. The page is a child of the
  // tab control, so the rectangle needs no further conversion.
  m_TabCtrl.AdjustRect(FALSE, &area);
  CDlgServerOptionItem* previous = m_wActiveIndex < m_wItemCount ? m_pOptionItem[m_wActiveIndex] : nullptr;
  CDlgServerOptionItem* item = m_pOptionItem[index];
  item->SetItemParameter(m_pDlgServerWizard, m_pOstrelAttrib, m_pOstrelOption);
  m_wActiveIndex = index;
  item->ShowOptionItem(area, &m_TabCtrl);
  item->SetFocus();
  if (previous && previous->IsWindow()) previous->ShowWindow(SW_HIDE);
  // Needed when the call comes from code, as in SaveInputInfo; after a user's click the tab is
  // already selected. SetCurSel sends no TCN_SELCHANGE, so this does not call back into OnNotify.
  if (m_TabCtrl.GetCurSel() != index) m_TabCtrl.SetCurSel(index);
  return true;
}

BOOL CDlgServerWizardItem2::OnNotify(WPARAM, LPARAM lParam, LRESULT*) {
  auto* head = reinterpret_cast<NMHDR*>(lParam);
  if (head->idFrom != IDC_TAB_CTRL || head->code != TCN_SELCHANGE) return FALSE;
  ActiveOptionItem(static_cast<WORD>(m_TabCtrl.GetCurSel()));
  return TRUE;
}

void CDlgServerWizardItem2::OnSetFocus() {
  if (m_wActiveIndex < m_wItemCount) m_pOptionItem[m_wActiveIndex]->SetFocus();
}

void CDlgServerWizardItem2::RectifyControl(int cx, int cy) {
  if (!m_TabCtrl.IsWindow()) return;
  m_TabCtrl.MoveWindow(5, 5, cx - 10, cy - 5);
  // Only the active page is fitted here. The others get the current area when ActiveOptionItem
  // shows them.
  if (m_wActiveIndex < m_wItemCount && m_pOptionItem[m_wActiveIndex]->IsWindow()) {
    RECT area;
    m_TabCtrl.GetClientRect(&area);
    m_TabCtrl.AdjustRect(FALSE, &area);
    m_pOptionItem[m_wActiveIndex]->MoveWindow(area);
    m_pOptionItem[m_wActiveIndex]->Invalidate();
  }
}

// Saves the pages in tab order and stops at the first refusal, bringing that page to the front. If
// the second page refuses, the first has already written its values. Pages never opened have no
// window and are skipped, so their part of the option keeps its defaults or stored values.
bool CDlgServerWizardItem2::SaveInputInfo() {
  for (WORD i = 0; i < m_wItemCount; ++i) {
    if (!m_pOptionItem[i]->IsWindow()) continue;
    if (!m_pOptionItem[i]->SaveInputInfo()) {
      ActiveOptionItem(i);
      return false;
    }
  }
  return true;
}
