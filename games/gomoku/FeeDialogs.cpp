/*
 * Builds the four fee dialogs from in-memory templates and reports their results through Finish as
 * window messages. The amount dialog checks its input and sends the sum split over both
 * parameters; the password and code dialogs send a pointer into their own member buffer instead.
 * CPlayerActions copies from that buffer and wipes it after sending, so the dialog object has to
 * live until the message has been handled. Each dialog leaves the window procedure's button
 * handling to OnButtons and the rest to CTimedDialog.
 */
#include "FeeDialogs.h"

#include <string.h>

#include "CEdit.h"
#include "CVoskEncrypt.h"
#include "text.h"

namespace {

// "%I64d" of an edit that holds at most 10 characters: no overflow, 0 without digits.
SCORE ReadAmount(const std::u16string& text) {
  // Skips blanks, takes one sign, then reads digits up to the first other character: " -50x" gives
  // -50 and "abc" gives 0.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  SCORE v = 0;
  // Eighteen digits at most keep v below 10^18, which a 64-bit value holds.
  for (std::size_t n = 0; i < text.size() && n < 18 && text[i] >= u'0' && text[i] <= u'9'; ++i, ++n) v = v * 10 + (text[i] - u'0');
  return negative ? -v : v;
}

// The local CEdit only borrows the control's handle, and Detach gives it back before the object
// goes out of scope. A missing control is passed over.
void LimitEdit(CWnd& dialog, UINT id, int count) {
  CEdit edit;
  if (CWnd* item = dialog.GetDlgItem(static_cast<int>(id)); item && edit.AttachHandle(item->GetSafeHwnd())) {
    edit.LimitText(count);
    edit.Detach();
  }
}

std::u16string InParentheses(SCORE amount) {
  WCHAR text[64];
  FormatText(text, u"(%s)", AmountInWords(amount).c_str());
  return text;
}

// Labels with id 0 are fixed. The empty statics are filled at run time: IDC_TEXT on opening,
// IDC_WORDS with the amount in words and IDC_ERROR when a check fails.
DlgTemplate PayTuitionTemplate() {
  DlgTemplate t{u"支付学费", 434, 225, 0, {}};
  t.items = {
      {DlgControl::Button, CDlgPayTuition::IDC_OK, u"确定", 110, 180, 80, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Button, CDlgPayTuition::IDC_CANCEL, u"取消", 245, 180, 80, 24, BS_PUSHBUTTON},
      {DlgControl::Static, CDlgPayTuition::IDC_TEXT, u"", 30, 35, 374, 18, SS_CENTER},
      {DlgControl::Static, 0, u"请输入金额：", 60, 75, 100, 18, SS_LEFT},
      {DlgControl::Edit, CDlgPayTuition::IDC_AMOUNT, u"", 160, 71, 180, 22, 0},
      {DlgControl::Static, CDlgPayTuition::IDC_WORDS, u"", 160, 100, 220, 18, SS_LEFT},
      {DlgControl::Static, CDlgPayTuition::IDC_ERROR, u"", 20, 130, 394, 36, SS_CENTER},
  };
  return t;
}

DlgTemplate HintTemplate() {
  DlgTemplate t{u"系统提示", 389, 155, 0, {}};
  t.items = {
      {DlgControl::Button, CDlgTuitionHint::IDC_OK, u"确定", 155, 110, 80, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Static, CDlgTuitionHint::IDC_TEXT, u"", 20, 40, 349, 50, SS_CENTER},
  };
  return t;
}

// Fill overwrites the statics that have an id, including the fee line and its 1000.
DlgTemplate PasswordTemplate() {
  DlgTemplate t{u"确认信息", 374, 224, 0, {}};
  t.items = {
      {DlgControl::Button, CDlgInputPassword::IDC_OK, u"确定", 90, 185, 80, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Button, CDlgInputPassword::IDC_CANCEL, u"取消", 205, 185, 80, 24, BS_PUSHBUTTON},
      {DlgControl::Static, CDlgInputPassword::IDC_NICKNAME, u"对方昵称：", 40, 30, 300, 18, SS_LEFT},
      {DlgControl::Static, CDlgInputPassword::IDC_ID, u"对方 I  D ：", 40, 52, 300, 18, SS_LEFT},
      {DlgControl::Static, CDlgInputPassword::IDC_AMOUNT, u"支付金额：", 40, 74, 300, 18, SS_LEFT},
      {DlgControl::Static, CDlgInputPassword::IDC_FEE, u"服务费：1000", 40, 96, 300, 18, SS_LEFT},
      {DlgControl::Static, 0, u"密       码：", 40, 122, 80, 18, SS_LEFT},
      {DlgControl::Edit, CDlgInputPassword::IDC_PASSWORD, u"", 120, 118, 180, 22, ES_PASSWORD},
      {DlgControl::Static, 0, u"请确认以上信息，以免造成损失！！", 40, 152, 300, 18, SS_LEFT},
  };
  return t;
}

DlgTemplate PayCodeTemplate() {
  DlgTemplate t{u"提取指导费", 374, 233, 0, {}};
  t.items = {
      {DlgControl::Button, CDlgPayCode::IDC_OK, u"确定", 90, 195, 80, 24, BS_DEFPUSHBUTTON},
      {DlgControl::Button, CDlgPayCode::IDC_CANCEL, u"取消", 205, 195, 80, 24, BS_PUSHBUTTON},
      {DlgControl::Static, CDlgPayCode::IDC_NICKNAME, u"对方昵称：", 40, 30, 300, 18, SS_LEFT},
      {DlgControl::Static, CDlgPayCode::IDC_ID, u"对 方 I  D ：", 40, 52, 300, 18, SS_LEFT},
      {DlgControl::Static, CDlgPayCode::IDC_FEE, u"指 导 费  ：", 40, 74, 300, 18, SS_LEFT},
      {DlgControl::Static, 0, u"提取密码：", 40, 110, 80, 18, SS_LEFT},
      {DlgControl::Edit, CDlgPayCode::IDC_CODE, u"", 120, 106, 180, 22, 0},
      {DlgControl::Static, CDlgPayCode::IDC_CHANCES, u"请向对方索要提取密码，您还有3次输入机会！", 20, 150, 334, 18, SS_LEFT},
  };
  return t;
}

}  // namespace

CDlgPayTuition::CDlgPayTuition() : CTimedDialog(PayTuitionTemplate(), 10, u"支付学费 -- %ld 秒", 50) {}

// Has to be called before a payment can pass: with the initial zeros, every amount above 0 exceeds
// m_lCarried and is refused.
void CDlgPayTuition::SetBounds(SCORE carried, DWORD least, SCORE most, DWORD keep) {
  m_lCarried = carried;
  m_dwLeast = least;
  m_lMost = most;
  m_dwKeep = keep;
}

// The limits themselves are allowed, and a negative amount fails the second check at the latest,
// as m_dwLeast is unsigned. With 10000 carried, least 100, most 5000 and 6000 to keep, 4500 passes
// the first three checks but fails the last, since 4500 + 6000 is more than 10000; 4000 passes.
std::u16string CDlgPayTuition::CheckAmount(SCORE amount) const {
  WCHAR text[128];
  if (amount > m_lCarried) return u"您输入的金额超过了您本次携带的乐豆，请重新输入。";
  if (amount < static_cast<SCORE>(m_dwLeast)) {
    FormatText(text, u"您输入的金额小于每次最少支付金额：%u，请重新输入。", m_dwLeast);
    return text;
  }
  if (amount > m_lMost) {
    FormatText(text, u"您输入的金额大于每次最大可支付金额：%I64d，请重新输入。", m_lMost);
    return text;
  }
  if (amount + static_cast<SCORE>(m_dwKeep) > m_lCarried) {
    FormatText(text, u"您身上至少保留：%u，请重新输入。", m_dwKeep);
    return text;
  }
  return {};
}

BOOL CDlgPayTuition::OnInitDialog() {
  CTimedDialog::OnInitDialog();
  SetDlgItemText(IDC_TEXT, m_Text);
  LimitEdit(*this, IDC_AMOUNT, 10);
  StartCountdown();
  return TRUE;
}

BOOL CDlgPayTuition::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_AMOUNT:
      // Other notifications from the edit leave the switch and go on to the buttons and the base
      // class.
      if (HIWORD(wParam) != EN_CHANGE) break;
      SetDlgItemText(IDC_WORDS, AmountInWords(ReadAmount(GetDlgItemText(IDC_AMOUNT).substr(0, 10))));
      return TRUE;
    default: break;
  }
  if (OnButtons(wParam, IDC_OK, IDC_CANCEL)) return TRUE;
  return CTimedDialog::OnCommand(wParam, lParam);
}

void CDlgPayTuition::OnOK() {
  const SCORE amount = ReadAmount(GetDlgItemText(IDC_AMOUNT).substr(0, 10));
  // A refused amount keeps the dialog open for another try, with Finish not called and m_lAmount
  // unchanged.
  if (std::u16string error = CheckAmount(amount); !error.empty()) {
    SetDlgItemText(IDC_ERROR, error);
    SetDlgItemText(IDC_AMOUNT, u"");
    // Cleared after the edit, because emptying the edit can raise EN_CHANGE, which writes the
    // words for 0.
    SetDlgItemText(IDC_WORDS, u"");
    return;
  }
  m_lAmount = amount;
  // The unsigned copy lets the two halves be cut out without sign trouble; CPlayerActions joins
  // them again under IDM_PAY_AMOUNT.
  const auto bits = static_cast<std::uint64_t>(amount);
  Finish(IDM_PAY_AMOUNT, static_cast<WPARAM>(static_cast<DWORD>(bits)), static_cast<LPARAM>(static_cast<DWORD>(bits >> 32)));
}

CDlgInputPassword::CDlgInputPassword() : CTimedDialog(PasswordTemplate(), 11, u"确认信息 -- %ld 秒", 50) {}

// The texts go straight into the controls and are not kept in members, so the window has to exist
// first. The count-down is not touched here; OnInitDialog starts it.
void CDlgInputPassword::Fill(const WCHAR* nickname, DWORD gameID, SCORE amount, DWORD serviceFee) {
  WCHAR text[128];
  FormatText(text, u"对方昵称： %s", nickname);
  SetDlgItemText(IDC_NICKNAME, text);
  FormatText(text, u"对方 ID ： %u", gameID);
  SetDlgItemText(IDC_ID, text);
  FormatText(text, u"支付金额： %I64d %s", amount, InParentheses(amount).c_str());
  SetDlgItemText(IDC_AMOUNT, text);
  FormatText(text, u"服 务 费： %u", serviceFee);
  SetDlgItemText(IDC_FEE, text);
}

BOOL CDlgInputPassword::OnInitDialog() {
  CTimedDialog::OnInitDialog();
  LimitEdit(*this, IDC_PASSWORD, 32);
  StartCountdown();
  return TRUE;
}

BOOL CDlgInputPassword::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (OnButtons(wParam, IDC_OK, IDC_CANCEL)) return TRUE;
  return CTimedDialog::OnCommand(wParam, lParam);
}

// explicit_bzero is used because a plain memset may be dropped by the compiler when the buffer is
// not read again.
void CDlgInputPassword::WipeDigest() { explicit_bzero(m_szDigest, sizeof m_szDigest); }

void CDlgInputPassword::WipeEdit() {
  if (IsWindow()) SetDlgItemText(IDC_PASSWORD, u"");
}

// The typed password is held only in the edit and a local buffer, and both are cleared before
// Finish. The digest has to stay in m_szDigest, since the message carries its address.
void CDlgInputPassword::OnOK() {
  WCHAR password[33] = {};
  GetDlgItemText(IDC_PASSWORD, password, 33);
  WipeEdit();
  CVoskEncrypt::MD5Encrypt(password, m_szDigest);
  explicit_bzero(password, sizeof password);
  Finish(IDM_PAY_CONFIRM, reinterpret_cast<WPARAM>(m_szDigest), 1);
}

// Passes message 0, unlike OnTimeUp, whose IDM_PAY_CONFIRM with zeros makes CPlayerActions send a
// payment request without a body.
void CDlgInputPassword::OnCancel() {
  WipeEdit();
  WipeDigest();
  Finish(0, 0, 0);
}

void CDlgInputPassword::OnTimeUp() {
  WipeEdit();
  WipeDigest();
  Finish(IDM_PAY_CONFIRM, 0, 0);
}

CDlgPayCode::CDlgPayCode() : CTimedDialog(PayCodeTemplate(), 11, u"提取指导费 -- %ld 秒", 60) {}

void CDlgPayCode::Fill(const WCHAR* nickname, DWORD gameID, SCORE fee, DWORD attempts) {
  WCHAR text[128];
  FormatText(text, u"对方昵称： %s", nickname);
  SetDlgItemText(IDC_NICKNAME, text);
  FormatText(text, u"对方 I D： %u", gameID);
  SetDlgItemText(IDC_ID, text);
  FormatText(text, u"指 导 费： %I64d %s", fee, InParentheses(fee).c_str());
  SetDlgItemText(IDC_FEE, text);
  // The signed cast keeps the subtraction from wrapping: 3 attempts would show -1, not a huge
  // number.
  FormatText(text, u"请向对方索要提取密码，您还有%d次输入机会！！", 2 - static_cast<INT>(attempts));
  SetDlgItemText(IDC_CHANCES, text);
  StartCountdown();
}

// The count-down is not started here as in the other fee dialogs; Fill starts it once the texts
// are in place.
BOOL CDlgPayCode::OnInitDialog() {
  CTimedDialog::OnInitDialog();
  SetWindowText(u"提取指导费");
  LimitEdit(*this, IDC_CODE, PAY_CODE_LENGTH);
  return TRUE;
}

BOOL CDlgPayCode::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (OnButtons(wParam, IDC_OK, IDC_CANCEL)) return TRUE;
  return CTimedDialog::OnCommand(wParam, lParam);
}

void CDlgPayCode::WipeCode() { explicit_bzero(m_szCode, sizeof m_szCode); }

// The old code is wiped before the new one is read, and the edit is emptied so that the next
// opening does not show it. m_szCode itself stays filled, because the message points at it.
void CDlgPayCode::OnOK() {
  WipeCode();
  GetDlgItemText(IDC_CODE, m_szCode, 8);
  SetDlgItemText(IDC_CODE, u"");
  Finish(IDM_PAY_CODE, reinterpret_cast<WPARAM>(m_szCode), 1);
}

// Cancelling still reports IDM_PAY_CODE, with zeros, and CPlayerActions then sends a request
// without a code. The time-out takes this path too.
void CDlgPayCode::OnCancel() {
  if (IsWindow()) SetDlgItemText(IDC_CODE, u"");
  WipeCode();
  Finish(IDM_PAY_CODE, 0, 0);
}

CDlgTuitionHint::CDlgTuitionHint() : CTimedDialog(HintTemplate(), 10, u"系统提示 -- %ld 秒", 50) {}

BOOL CDlgTuitionHint::OnInitDialog() {
  CTimedDialog::OnInitDialog();
  SetDlgItemText(IDC_TEXT, m_Text);
  StartCountdown();
  return TRUE;
}

BOOL CDlgTuitionHint::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The 0 stands in the place of the cancel button, which this dialog does not have.
  if (OnButtons(wParam, IDC_OK, 0)) return TRUE;
  return CTimedDialog::OnCommand(wParam, lParam);
}
