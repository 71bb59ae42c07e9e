#include "CApplyUser.h"

#include "text.h"

int CApplyUser::AddApplicant(const std::u16string& nickname, LONGLONG score) {
  m_Rows.push_back({nickname, FormatString(u"%I64d", static_cast<long long>(score)).substr(0, 127)});
  return static_cast<int>(m_Rows.size()) - 1;
}

void CApplyUser::RemoveApplicant(const std::u16string& nickname) {
  for (auto it = m_Rows.begin(); it != m_Rows.end(); ++it)
    if (it->nickname == nickname) {
      m_Rows.erase(it);
      return;
    }
}

void CApplyUser::ClearApplicants() { m_Rows.clear(); }

int CApplyUser::GetOwnPosition() const {
  if (m_OwnNickname.empty()) return 0;
  for (std::size_t i = 0; i < m_Rows.size(); ++i)
    if (m_Rows[i].nickname == m_OwnNickname) return static_cast<int>(i) + 1;
  return 0;
}
