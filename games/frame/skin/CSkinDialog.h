// A dialog in the skin's colours and font: the background, the text colour of
// its labels and the edit background come from m_SkinAttribute, which a
// derived dialog may change before or in OnInitDialog. Threads: the
// user-interface thread.
#pragma once

#include "CDialog.h"
#include "CSkinResourceManager.h"

class CSkinDialog : public CDialog {
 public:
  explicit CSkinDialog(DlgTemplate dialogTemplate, CWnd* parent = nullptr);

  tagSkinAttribute m_SkinAttribute;

 protected:
  // Applies the skin; derived dialogs call it first.
  BOOL OnInitDialog() override;
  // Re-applies the colours after a change of m_SkinAttribute.
  void ApplySkin();
};
