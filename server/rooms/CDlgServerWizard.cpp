/*
 * Runs the two-step dialog that configures a room and stores it. With a module bound through
 * SetWizardParameter beforehand it opens on step 2; otherwise step 1 loads a module and calls
 * SetWizardParameter itself. Both steps work on the one m_ModuleInitParameter, whose addresses
 * ActiveWizardItem hands them. Finishing saves the active step, lets the module rectify the
 * option, inserts or modifies the room, and copies the stored record back for the caller to read.
 */
#include "CDlgServerWizard.h"

#include <cstring>
#include <string>

#include "BrindleTemplates.h"
#include "CServerInfoManager.h"
#include "CTraceService.h"
#include "CVoskService.h"
#include "ModuleInterfaces.h"

namespace {
constexpr UINT IDC_KIND_ID = 9021, IDC_GAME_NAME = 1024, IDC_CHAIR_COUNT = 1016, IDC_DATABASE_NAME = 1018,
               IDC_SERVER_DLL = 1021, IDC_CLIENT_EXE = 1023, IDC_ITEM_FRAME = 1072, IDC_LAST = 1065,
               IDC_NEXT = 1067, IDC_FINISH = 1076;

std::u16string Decimal(long long value) {
  std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}
}  // namespace

CDlgServerWizard::CDlgServerWizard() : CDialog(WizardTemplate()), m_pWizardItem{&m_WizardItem1, &m_WizardItem2} {
  std::memset(&m_ModuleInitParameter, 0, sizeof(m_ModuleInitParameter));
}

CDlgServerWizard::~CDlgServerWizard() = default;

bool CDlgServerWizard::CreateGameServer() { return DoModal() == IDOK; }

void CDlgServerWizard::ClearWizardParameter() {
  m_pIOstrelManager = nullptr;
  m_pIModuleCustomRule = nullptr;
}

void CDlgServerWizard::SetWizardParameter(IOstrelManager* manager, const tagOstrelOption* option) {
  // For a new room an open step 2 belongs to the previous module. Destroying it makes its tabs and
  // pages initialise again from the new module's attributes and defaults.
  if (!option && m_WizardItem2.IsWindow()) m_WizardItem2.DestroyWindow();
  m_pIModuleCustomRule = nullptr;
  std::memset(&m_ModuleInitParameter, 0, sizeof(m_ModuleInitParameter));
  m_pIOstrelManager = manager;
  // Without a manager the parameters stay zeroed and no custom rule is bound.
  if (!manager) return;
  manager->GetOstrelAttrib(m_ModuleInitParameter.OstrelAttrib);
  m_pIModuleCustomRule =
      static_cast<IModuleCustomRule*>(manager->QueryInterface(IID_IModuleCustomRule, VERSION_MODULE_MANAGER));
  if (IsWindow()) ShowModuleAttrib();
  tagOstrelOption& own = m_ModuleInitParameter.OstrelOption;
  // An existing room's options are taken over unchanged. A new room starts from zeroes, gets the
  // module's default custom rule and is then rectified by the manager.
  if (option) {
    own = *option;
  } else {
    if (m_pIModuleCustomRule) m_pIModuleCustomRule->DefaultCustomRule(own.cbCustomRule, CUSTOM_RULE_SIZE);
    manager->RectifyServiceOption(own);
  }
}

void CDlgServerWizard::ShowModuleAttrib() {
  const tagOstrelAttrib& attrib = m_ModuleInitParameter.OstrelAttrib;
  // The cast shows the number as signed, so a stored 65535 appears as -1.
  SetDlgItemText(IDC_KIND_ID, Decimal(static_cast<SHORT>(attrib.wKindID)));
  SetDlgItemText(IDC_GAME_NAME, attrib.szGameName);
  SetDlgItemText(IDC_CHAIR_COUNT, Decimal(static_cast<SHORT>(attrib.wChairCount)));
  SetDlgItemText(IDC_DATABASE_NAME, attrib.szDataBaseName);
  SetDlgItemText(IDC_CLIENT_EXE, attrib.szClientEXEName);
  SetDlgItemText(IDC_SERVER_DLL, attrib.szServerDLLName);
}

BOOL CDlgServerWizard::OnInitDialog() {
  CDialog::OnInitDialog();
  // Forgets the step of an earlier run; otherwise ActiveWizardItem could take the wanted step for
  // the active one and merely set the focus.
  m_wActiveIndex = 0xFFFF;
  ActiveWizardItem(m_pIOstrelManager ? 1 : 0);
  if (m_pIOstrelManager) ShowModuleAttrib();
  return TRUE;
}

bool CDlgServerWizard::ActiveWizardItem(WORD index) {
  if (index > 1) return false;
  if (index == m_wActiveIndex) {
    m_pWizardItem[index]->SetFocus();
    return true;
  }
  CDlgServerWizardItem* previous = m_wActiveIndex <= 1 ? m_pWizardItem[m_wActiveIndex] : nullptr;
  // Moving forward must save the step being left and stops if it refuses. Moving back from step 2
  // saves nothing.
  if (previous && index > m_wActiveIndex && previous->IsWindow() && !previous->SaveInputInfo()) return false;
  RECT frame;
  CWnd* placeholder = GetDlgItem(IDC_ITEM_FRAME);
  placeholder->GetWindowRect(&frame);
  ScreenToClient(&frame);
  CDlgServerWizardItem* item = m_pWizardItem[index];
  // Must come before the step is shown: step 1 needs the wizard when it saves, and step 2 uses it
  // while creating its tabs.
  item->SetItemParameter(this, &m_ModuleInitParameter.OstrelAttrib, &m_ModuleInitParameter.OstrelOption);
  m_wActiveIndex = index;
  item->ShowWizardItem(frame, this);
  item->SetFocus();
  if (previous && previous->IsWindow()) previous->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_NEXT)->EnableWindow(index == 0);
  GetDlgItem(IDC_FINISH)->EnableWindow(index == 1);
  // Going back to choose another module is possible for a new room, whose wServerID is 0, but not
  // for a stored one.
  GetDlgItem(IDC_LAST)->EnableWindow(index == 1 && m_ModuleInitParameter.OstrelOption.wServerID == 0);
  SetWindowText(u"房间配置向导 --- [ 步骤 " + Decimal(index + 1) + u" ]");
  return true;
}

void CDlgServerWizard::OnBnClickedLast() {
  if (m_wActiveIndex == 1) ActiveWizardItem(0);
}

void CDlgServerWizard::OnBnClickedNext() {
  if (m_wActiveIndex == 0) ActiveWizardItem(1);
}

// Enter acts as the button that fits the step: next on step 1, finish otherwise.
void CDlgServerWizard::OnOK() {
  if (m_wActiveIndex == 0)
    OnBnClickedNext();
  else
    OnBnClickedFinish();
}

BOOL CDlgServerWizard::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case IDC_LAST: OnBnClickedLast(); return TRUE;
      case IDC_NEXT: OnBnClickedNext(); return TRUE;
      case IDC_FINISH: OnBnClickedFinish(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgServerWizard::OnBnClickedFinish() {
  // Covers Enter as well as the button: with no active step or no bound module nothing is stored.
  if (m_wActiveIndex > 1 || !m_pIOstrelManager) return;
  CDlgServerWizardItem* active = m_pWizardItem[m_wActiveIndex];
  if (active->IsWindow() && !active->SaveInputInfo()) return;
  tagOstrelOption& option = m_ModuleInitParameter.OstrelOption;
  // Runs after the pages have saved, so the module has the last word on the values that get
  // stored.
  m_pIOstrelManager->RectifyServiceOption(option);

  tagGameServerCreate create{};
  create.wGameID = m_ModuleInitParameter.OstrelAttrib.wKindID;
  CopyRoomRules(create, option);
  CVoskService::GetMachineID(create.szServiceMachine);

  tagGameServerInfo stored{};
  CServerInfoManager rooms;
  // An id of 0 means the room is not stored yet and is inserted; other ids are modified. If the
  // store fails, the wizard stays open with the user's input.
  if (option.wServerID == 0) {
    if (!rooms.InsertGameServer(&create, stored)) return;
    CTraceService::TraceString(u"游戏房间创建成功", TraceLevel_Info);
  } else {
    if (!rooms.ModifyGameServer(&create, stored)) return;
    CTraceService::TraceString(u"游戏房间配置成功", TraceLevel_Info);
  }
  // Every field as it was stored.
  CopyRoomRules(option, stored);
  EndDialog(IDOK);
}
