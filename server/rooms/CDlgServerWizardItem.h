// The two steps of the configuration wizard: the game list (step 1) and the option tabs
// (step 2). Enter and Escape inside a step act on the wizard.
#pragma once

#include "CDlgEmbeddedItem.h"
#include "CDlgServerOptionItem1.h"
#include "CDlgServerOptionItem2.h"
#include "CDlgServerOptionItem3.h"
#include "CDlgServerOptionItemCustom.h"
#include "CModuleInfoBuffer.h"
#include "CModuleInfoManager.h"
#include "CModuleListControl.h"
#include "CTabCtrl.h"
#include "ModuleHelpers.h"

// Declares the two steps the wizard embeds, both reached through a common base with a shared way
// to show, save and resize them. Step 1 holds the module list and keeps the chosen module loaded;
// step 2 holds the option pages as members and switches between them by tab index. The wizard
// gives a step its parameters before showing it, and asks it to save before moving on or
// finishing.
class CDlgServerWizardItem : public CDlgEmbeddedItem {
 public:
  using CDlgEmbeddedItem::CDlgEmbeddedItem;
  bool ShowWizardItem(const RECT& rect, CWnd* parent) { return ShowItem(rect, parent); }

 protected:
  CWnd* CommandTarget() const override;
};

class CDlgServerWizardItem1 : public CDlgServerWizardItem {
 public:
  CDlgServerWizardItem1();
  ~CDlgServerWizardItem1() override;
  bool SaveInputInfo() override;
  void RectifyControl(int cx, int cy) override;
  CModuleListControl& ModuleList() { return m_ModuleListControl; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void LoadDBModuleItem();

 private:
  CModuleListControl m_ModuleListControl;
  CModuleInfoBuffer m_ModuleInfoBuffer;
  CModuleInfoManager m_ModuleInfoManager;
  // Owns the loaded module whose manager the wizard merely points to, so the wizard must drop that
  // pointer before this closes.
  COstrelManagerHelper m_OstrelManagerHelper;
};

class CDlgServerWizardItem2 : public CDlgServerWizardItem {
 public:
  CDlgServerWizardItem2();
  bool SaveInputInfo() override;
  void RectifyControl(int cx, int cy) override;
  bool ActiveOptionItem(WORD index);
  WORD GetOptionItemCount() const { return m_wItemCount; }
  WORD GetActiveItem() const { return m_wActiveIndex; }
  CDlgServerOptionItem* GetOptionItem(WORD index) const { return index < m_wItemCount ? m_pOptionItem[index] : nullptr; }
  CTabCtrl& TabCtrl() { return m_TabCtrl; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSetFocus() override;

 private:
  CTabCtrl m_TabCtrl;
  CDlgServerOptionItem1 m_ItemOption1;
  CDlgServerOptionItem2 m_ItemOption2;
  CDlgServerOptionItem3 m_ItemOption3;
  CDlgServerOptionItemCustom m_ItemOptionCustom;
  // Maps a tab index to its page. The first m_wItemCount entries are in use and point at the
  // members above, so nothing is freed.
  CDlgServerOptionItem* m_pOptionItem[4] = {};
  WORD m_wItemCount = 0;
  // 0xFFFF means no page yet; it fails the comparison with m_wItemCount that guards each use.
  WORD m_wActiveIndex = 0xFFFF;
};
