#include "CGameClientView.h"

int CGameClientView::OnCreate() {
  m_ImageBack.LoadImage(nullptr, u"VIEW_BACK");
  m_UserList.Create(LVS_REPORT | LVS_SINGLESEL, RECT{0, 0, 240, 160}, this, IDC_USER_LIST);
  m_UserList.InsertColumn(0, u"", LVCFMT_LEFT, 22);
  m_UserList.InsertColumn(1, u"昵称", LVCFMT_LEFT, 90);
  m_UserList.InsertColumn(2, u"财富", LVCFMT_LEFT, 80);
  m_UserList.InsertColumn(3, u"级别", LVCFMT_LEFT, 60);
  m_UserList.SetBkColor(RGB(24, 20, 16));
  if (m_ApplyUser.Create(this)) {
    m_ApplyUser.ShowWindow(SW_HIDE);
    m_ApplyUser.SetNotifyWnd(this);
  }
  return 0;
}

void CGameClientView::LayoutViewControls(INT cx, INT cy) {
  if (m_UserList.IsWindow()) m_UserList.MoveWindow(cx - 250, cy - 170, 240, 160, TRUE);
  m_UserList.PlaceList(cx, cy);
}

void CGameClientView::PaintGameView(CDC* dc, INT cx, INT cy) {
  dc->FillSolidRect(0, 0, cx, cy, RGB(40, 18, 8));
  if (!m_ImageBack.IsNull())
    m_ImageBack.DrawImage(dc, 0, 0, cx, cy, 0, 0, m_ImageBack.GetWidth(), m_ImageBack.GetHeight());
}
