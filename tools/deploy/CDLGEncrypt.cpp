/*
 * Turns the source line into the result line with the chosen conversion. The radio buttons hold
 * the only record of the choice: Chosen reads them when a conversion is asked for, and Run passes
 * that choice, the direction and the source text to Convert. Paste fills the source field and copy
 * takes the result field, so neither of them starts a conversion.
 */
#include "CDLGEncrypt.h"

#include "Clipboard.h"
#include "window.h"

namespace {

DlgTemplate EncryptTemplate() {
  using C = CDLGEncrypt;
  return DlgTemplate{u"",
                     410,
                     230,
                     WS_CHILD,
                     {{DlgControl::Button, 0, u"", 8, 6, 394, 94, BS_GROUPBOX},
                      {DlgControl::Static, 0, u"原文数据：", 16, 26, 72, 20, SS_RIGHT},
                      {DlgControl::Edit, C::IDC_SOURCE, u"", 92, 24, 300, 24, ES_AUTOHSCROLL},
                      {DlgControl::Static, 0, u"结果数据：", 16, 62, 72, 20, SS_RIGHT},
                      {DlgControl::Edit, C::IDC_RESULT, u"", 92, 60, 300, 24, ES_AUTOHSCROLL | ES_READONLY},
                      {DlgControl::Button, 0, u"算法选择", 8, 106, 394, 56, BS_GROUPBOX},
                      {DlgControl::Button, C::IDC_XOR, u"XOR运算", 18, 128, 90, 22, BS_AUTORADIOBUTTON | WS_GROUP},
                      {DlgControl::Button, C::IDC_MD5, u"MD5运算", 112, 128, 90, 22, BS_AUTORADIOBUTTON},
                      {DlgControl::Button, C::IDC_IP, u"IP地址运算", 206, 128, 94, 22, BS_AUTORADIOBUTTON},
                      {DlgControl::Button, C::IDC_VERSION, u"版本号运算", 304, 128, 94, 22, BS_AUTORADIOBUTTON},
                      {DlgControl::Button, C::IDC_PASTE, u"粘贴", 8, 176, 76, 26},
                      {DlgControl::Button, C::IDC_COPY, u"复制", 92, 176, 76, 26},
                      {DlgControl::Button, C::IDC_ENCRYPT, u"加密", 242, 176, 76, 26},
                      {DlgControl::Button, C::IDC_DECRYPT, u"解密", 326, 176, 76, 26}}};
}

}  // namespace

CDLGEncrypt::CDLGEncrypt(CWnd* parent, CWnd* mainWindow)
    : CDialog(EncryptTemplate(), parent), m_mainWindow(mainWindow), m_prompt(this) {}

BOOL CDLGEncrypt::OnInitDialog() {
  CDialog::OnInitDialog();
  // A conversion is chosen from the start, so Chosen does not fall through to None before the
  // first click.
  CheckDlgButton(IDC_XOR, BST_CHECKED);
  return TRUE;
}

BOOL CDLGEncrypt::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Clicks on the radio buttons are not handled here: they change their own state and go on to the
  // base class.
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      case IDC_PASTE: OnPaste(); return TRUE;
      case IDC_COPY: OnCopy(); return TRUE;
      case IDC_ENCRYPT: OnEncrypt(); return TRUE;
      case IDC_DECRYPT: OnDecrypt(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDLGEncrypt::OnCancel() {
  // Escape asks the main window to close, as its close box does.
  if (m_mainWindow != nullptr) m_mainWindow->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

// Tests the buttons in a fixed order and returns the first that is checked; None stands for no
// button checked.
brannock::Conversion CDLGEncrypt::Chosen() const {
  using brannock::Conversion;
  if (IsDlgButtonChecked(IDC_XOR) == BST_CHECKED) return Conversion::Xor;
  if (IsDlgButtonChecked(IDC_MD5) == BST_CHECKED) return Conversion::MD5;
  if (IsDlgButtonChecked(IDC_IP) == BST_CHECKED) return Conversion::IP;
  if (IsDlgButtonChecked(IDC_VERSION) == BST_CHECKED) return Conversion::Version;
  return Conversion::None;
}

void CDLGEncrypt::Run(bool forward) {
  std::u16string result = brannock::Convert(Chosen(), forward, GetDlgItemText(IDC_SOURCE), m_prompt);
  // Written whatever Convert returns, so an empty result clears the previous one and the field
  // does not show the outcome of an earlier source text. Convert is given the prompt for its own
  // messages.
  SetDlgItemText(IDC_RESULT, result);
}

void CDLGEncrypt::OnPaste() {
  std::u16string text;
  // When no text can be had from the clipboard, the source field keeps its content.
  if (GetClipboardUnicodeText(text)) SetDlgItemText(IDC_SOURCE, text);
}

void CDLGEncrypt::OnCopy() { SetClipboardUnicodeText(GetDlgItemText(IDC_RESULT)); }
