// The coaching-fee dialogs of the timed family: the amount, its confirmation with the
// payer's password, the payee's extraction code and the two result hints. UI thread only.
#pragma once

#include <string>

#include "GameDialogs.h"

inline constexpr UINT IDM_PAY_AMOUNT = WM_USER + 110;
inline constexpr UINT IDM_PAY_CONFIRM = WM_USER + 112;
inline constexpr UINT IDM_PAY_CODE = WM_USER + 113;
// The extraction codes the table issues: six digits.
inline constexpr int PAY_CODE_LENGTH = 6;

// The amount of a fee payment, checked against the dialog's four bounds.
class CDlgPayTuition : public CTimedDialog {
 public:
  static constexpr UINT IDC_OK = 1009, IDC_CANCEL = 1010, IDC_AMOUNT = 1011, IDC_TEXT = 1012, IDC_ERROR = 1013,
                        IDC_WORDS = 1020;
  CDlgPayTuition();
  void SetText(const std::u16string& text) { m_Text = text; }
  void SetBounds(SCORE carried, DWORD least, SCORE most, DWORD keep);
  SCORE GetAmount() const { return m_lAmount; }
  // The first check the amount fails, or "" when it passes.
  std::u16string CheckAmount(SCORE amount) const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override { Finish(0, 0, 0); }
  void OnTimeUp() override { OnCancel(); }

 private:
  std::u16string m_Text = u"支付学费";
  SCORE m_lAmount = 0;
  SCORE m_lCarried = 0, m_lMost = 0;
  DWORD m_dwLeast = 0, m_dwKeep = 0;
};

// The payer confirms a payment with the password; only its digest leaves the dialog.
class CDlgInputPassword : public CTimedDialog {
 public:
  static constexpr UINT IDC_OK = 1024, IDC_CANCEL = 1025, IDC_NICKNAME = 1026, IDC_ID = 1027, IDC_AMOUNT = 1028,
                        IDC_FEE = 1033, IDC_PASSWORD = 1021;
  CDlgInputPassword();
  void Fill(const WCHAR* nickname, DWORD gameID, SCORE amount, DWORD serviceFee);
  // The digest posted last; kept until the engine has sent it, then wiped.
  const WCHAR* GetDigest() const { return m_szDigest; }
  void WipeDigest();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimeUp() override;

 private:
  void WipeEdit();
  WCHAR m_szDigest[33] = {};
};

// The payee types the extraction code the payer passes on.
class CDlgPayCode : public CTimedDialog {
 public:
  static constexpr UINT IDC_OK = 1024, IDC_CANCEL = 1025, IDC_CODE = 1023, IDC_NICKNAME = 1030, IDC_FEE = 1028,
                        IDC_CHANCES = 1031, IDC_ID = 1032;
  CDlgPayCode();
  // Fills the texts and restarts the count-down.
  void Fill(const WCHAR* nickname, DWORD gameID, SCORE fee, DWORD attempts);
  const WCHAR* GetCode() const { return m_szCode; }
  void WipeCode();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimeUp() override { OnCancel(); }

 private:
  WCHAR m_szCode[8] = {};
};

// The result of a payment, for the payer and for the payee.
class CDlgTuitionHint : public CTimedDialog {
 public:
  static constexpr UINT IDC_TEXT = 1018, IDC_OK = 1019;
  CDlgTuitionHint();
  void SetText(const std::u16string& text) { m_Text = text; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override { Finish(0, 0, 0); }
  void OnCancel() override { Finish(0, 0, 0); }
  void OnTimeUp() override { Finish(0, 0, 0); }

 private:
  std::u16string m_Text = u"支付学费提示";
};
using CDlgPayTuitionHint = CDlgTuitionHint;
using CDlgGainTuitionHint = CDlgTuitionHint;
