// The beasts game's view as far as the frame needs it: the picture behind
// everything, the user list and the hidden banker-applicant queue.
#pragma once

#include "CApplyUser.h"
#include "CDrovenView.h"
#include "CPngImage.h"
#include "CSkinListCtrlEx.h"

inline constexpr UINT IDC_USER_LIST = 241;

class CGameClientView : public CDrovenViewGDI {
 public:
  CSkinListCtrlEx m_UserList;
  CApplyUser m_ApplyUser;

 protected:
  int OnCreate() override;
  void ResetViewState() override {}
  void LayoutViewControls(INT cx, INT cy) override;
  void PaintGameView(CDC* dc, INT cx, INT cy) override;

 private:
  CPngImage m_ImageBack;
};
