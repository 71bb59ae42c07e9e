// A child dialog that another dialog shows inside itself and asks to save: a wizard step
// or an option page. Made on first use, it loads its controls once per window and writes
// them back only when asked. Enter and Escape inside it act on its owner. User-interface
// thread only.
#pragma once

#include "CDialog.h"
#include "ModuleRecords.h"

class CDlgServerWizard;

class CDlgEmbeddedItem : public CDialog {
 public:
  explicit CDlgEmbeddedItem(DlgTemplate dialogTemplate) : CDialog(std::move(dialogTemplate)) {}

  // The wizard, the module's attributes and the option being edited; the item owns none.
  void SetItemParameter(CDlgServerWizard* wizard, tagOstrelAttrib* attrib, tagOstrelOption* option) {
    m_pDlgServerWizard = wizard;
    m_pOstrelAttrib = attrib;
    m_pOstrelOption = option;
  }
  // Makes the window on first use as a child of the parent, places it and shows it.
  bool ShowItem(const RECT& rect, CWnd* parent);
  // True while there is no window; else SaveInputInfo.
  bool SaveItemData() { return IsWindow() ? SaveInputInfo() : true; }

  // Writes the controls into the option; false after telling the operator what is wrong.
  virtual bool SaveInputInfo() = 0;
  virtual void RectifyControl(int cx, int cy) = 0;

 protected:
  // Where Enter and Escape go.
  virtual CWnd* CommandTarget() const = 0;
  void OnOK() override;
  void OnCancel() override;
  void OnSize(UINT type, int cx, int cy) override;

  // Signed 32-bit decimal of the edit, 0 for other text.
  LONG ReadNumber(UINT id) const;
  // A whole 64-bit score, negative ones too; 0 for other text.
  SCORE ReadScore(UINT id) const;
  // Empty for 0.
  void ShowNumber(UINT id, LONG value);
  void ShowScore(UINT id, SCORE value);
  void LimitEdit(UINT id, int count);

  CDlgServerWizard* m_pDlgServerWizard = nullptr;
  tagOstrelAttrib* m_pOstrelAttrib = nullptr;
  tagOstrelOption* m_pOstrelOption = nullptr;
};
