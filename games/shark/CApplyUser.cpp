#include "CApplyUser.h"

#include "text.h"
#include "uitypes.h"

CApplyUser::CApplyUser() {
  m_List.SetRowHeight(15);
  m_List.SetHeaderHeightFactor(0);
  m_List.SetFontSize(13, 0);
  m_List.SetListTextColor(kTextColour);
  m_List.InsertColumn(0, u"申请玩家", LVCFMT_LEFT, 125);
  m_List.InsertColumn(1, u"游戏币", LVCFMT_LEFT, 200);
  m_List.LoadBackground();
}

int CApplyUser::AddApplicant(const std::u16string& nickname, LONGLONG score) {
  const int row = m_List.InsertItem(m_List.GetItemCount(), nickname);
  m_List.SetItemText(row, 1, FormatString(u"%I64d", static_cast<long long>(score)).substr(0, 127));
  return row;
}

void CApplyUser::RemoveApplicant(const std::u16string& nickname) {
  const int row = m_List.FindItem(nickname);
  if (row >= 0) m_List.DeleteItem(row);
}

int CApplyUser::GetOwnPosition() const {
  if (m_OwnNickname.empty()) return 0;
  const int row = m_List.FindItem(m_OwnNickname);
  return row >= 0 ? row + 1 : 0;
}
