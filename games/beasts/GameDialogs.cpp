/*
 * Builds the beasts game's small dialogs from templates laid out in code and carries their choices
 * in public members. Each constructor passes its base a template made by a local function,
 * DoDataExchange ties the OK and Cancel buttons to skinned controls, and OnInitDialog sets the
 * title and the initial checks. OnOK copies the checks back into the members before the base
 * handler runs, so a caller reads a choice only after the dialog ended with OK.
 */
#include "GameDialogs.h"

#include "CDataExchange.h"
#include "DialogUnits.h"

namespace {

DlgTemplate BankTipsTemplate() {
  const DialogFont& f = kShellFont8;
  // Dialog units become pixels here: 186 by 95 with the 6 by 13 font gives 186 * 6 / 4 = 279 by 95
  // * 13 / 8 = 154, fractions dropped.
  DlgTemplate t = DialogFrame(f, 186, 95);
  // WS_GROUP on the deposit button opens the radio group, so checking either of the two auto radio
  // buttons clears the other.
  t.items = {
      DialogItem(f, DlgControl::Button, IDOK, u"确定", 22, 62, 50, 14, BS_DEFPUSHBUTTON),
      DialogItem(f, DlgControl::Button, IDCANCEL, u"取消", 98, 62, 50, 14, BS_PUSHBUTTON),
      DialogItem(f, DlgControl::Button, IDC_DEPOSIT, u"存款", 49, 37, 32, 10, BS_AUTORADIOBUTTON | WS_GROUP),
      DialogItem(f, DlgControl::Button, IDC_WITHDRAW, u"取款", 102, 37, 32, 10, BS_AUTORADIOBUTTON),
  };
  return t;
}

DlgTemplate GameOptionTemplate() {
  const DialogFont& f = kSongFont9;
  DlgTemplate t = DialogFrame(f, 199, 99);
  t.items = {
      DialogItem(f, DlgControl::Button, IDOK, u"确定", 28, 73, 47, 14, BS_DEFPUSHBUTTON),
      DialogItem(f, DlgControl::Button, IDCANCEL, u"取消", 120, 73, 47, 14, BS_PUSHBUTTON),
      DialogItem(f, DlgControl::Button, 0, u"常规配置：", 17, 26, 167, 34, BS_GROUPBOX),
      DialogItem(f, DlgControl::Button, IDC_ENABLE_SOUND, u"允许声音效果", 28, 41, 65, 10, BS_AUTOCHECKBOX),
      DialogItem(f, DlgControl::Button, IDC_ENABLE_BG_SOUND, u"允许背景音效", 109, 41, 65, 10, BS_AUTOCHECKBOX),
  };
  return t;
}

DlgTemplate MessageTipTemplate() {
  const DialogFont& f = kShellFont8;
  DlgTemplate t = DialogFrame(f, 187, 94);
  t.items = {
      DialogItem(f, DlgControl::Static, 0xFFFF, u"您正在游戏中，确定要强退吗？", 16, 35, 154, 8, SS_CENTER),
      DialogItem(f, DlgControl::Button, IDOK, u"确定", 23, 62, 47, 13, BS_DEFPUSHBUTTON),
      DialogItem(f, DlgControl::Button, IDCANCEL, u"取消", 98, 62, 47, 13, BS_PUSHBUTTON),
  };
  return t;
}

}  // namespace

CBankTipsDlg::CBankTipsDlg() : CSkinDialog(BankTipsTemplate()) {}

void CBankTipsDlg::SetShowPosition(int x, int y) {
  m_nShowX = x;
  m_nShowY = y;
}

void CBankTipsDlg::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, m_btOK);
  DDX_Control(dx, IDCANCEL, m_btCancel);
}

BOOL CBankTipsDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // Reset at each showing, so a reused dialog opens on deposit whatever was chosen before.
  m_bDeposit = true;
  SetWindowText(u"选择类型");
  CheckDlgButton(IDC_DEPOSIT, BST_CHECKED);
  RECT client;
  GetClientRect(&client);
  MoveWindow(m_nShowX, m_nShowY, client.right - client.left, client.bottom - client.top, TRUE);
  return TRUE;
}

void CBankTipsDlg::OnOK() {
  // Read while the controls still exist: the base OnOK ends the dialog.
  m_bDeposit = IsDlgButtonChecked(IDC_DEPOSIT) == BST_CHECKED;
  CSkinDialog::OnOK();
}

CGameOption::CGameOption() : CSkinDialog(GameOptionTemplate()) {}

void CGameOption::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, m_btOK);
  DDX_Control(dx, IDCANCEL, m_btCancel);
}

BOOL CGameOption::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(u"游戏配置");
  // The switches are INT flags and only exactly 1 ticks a box; a member holding 2 shows unchecked
  // and is stored as 0 on OK.
  CheckDlgButton(IDC_ENABLE_SOUND, m_bEnableSound == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ENABLE_BG_SOUND, m_bEnableBGSound == 1 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CGameOption::OnOK() {
  m_bEnableSound = IsDlgButtonChecked(IDC_ENABLE_SOUND) == BST_CHECKED ? 1 : 0;
  m_bEnableBGSound = IsDlgButtonChecked(IDC_ENABLE_BG_SOUND) == BST_CHECKED ? 1 : 0;
  CSkinDialog::OnOK();
}

CMessageTipDlg::CMessageTipDlg(CWnd* parent) : CSkinDialog(MessageTipTemplate(), parent) {}

void CMessageTipDlg::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, m_btOK);
  DDX_Control(dx, IDCANCEL, m_btCancel);
}

BOOL CMessageTipDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  SetWindowText(u"提示");
  return TRUE;
}
