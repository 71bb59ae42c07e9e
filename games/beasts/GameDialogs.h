// The beasts game's small dialogs: bank tips (deposit or withdraw), options
// (sound switches) and the quit confirmation. Threads: the user-interface thread.
#pragma once

#include "CSkinButton.h"
#include "CSkinDialog.h"

inline constexpr UINT IDD_BANK_TIPS = 121;
inline constexpr UINT IDD_GAME_OPTION = 107;
inline constexpr UINT IDD_MESSAGE_TIP = 108;
inline constexpr UINT IDC_DEPOSIT = 127;
inline constexpr UINT IDC_WITHDRAW = 128;
inline constexpr UINT IDC_ENABLE_SOUND = 106;
inline constexpr UINT IDC_ENABLE_BG_SOUND = 126;

class CBankTipsDlg : public CSkinDialog {
 public:
  CBankTipsDlg();
  // The screen position the dialog shows at; set before DoModal.
  void SetShowPosition(int x, int y);
  // True for deposit.
  bool m_bDeposit = true;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CSkinButton m_btOK;
  CSkinButton m_btCancel;
  int m_nShowX = 0;
  int m_nShowY = 0;
};

class CGameOption : public CSkinDialog {
 public:
  CGameOption();
  INT m_bEnableSound = 1;
  INT m_bEnableBGSound = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CSkinButton m_btOK;
  CSkinButton m_btCancel;
};

class CMessageTipDlg : public CSkinDialog {
 public:
  explicit CMessageTipDlg(CWnd* parent);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  CSkinButton m_btOK;
  CSkinButton m_btCancel;
};
