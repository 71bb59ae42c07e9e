// The room's dispatch in a match room: timers and database answers of the match service,
// and robots that sign up instead of taking seats.
#include <cstring>

#include "CAttemperEngineSink.h"
#include "CMatchUnits.h"
#include "DataBaseRequests.h"

bool CAttemperEngineSink::OnMatchTimer(DWORD dwTimerID, DWORD dwBindParameter) {
  if (!CMatchUnits::IsMatchTimer(dwTimerID)) return false;
  m_pMatch->OnEventTimer(dwTimerID, dwBindParameter);
  return true;
}

bool CAttemperEngineSink::OnMatchDataBase(WORD wRequestID, VOID* pData, WORD wDataSize) {
  if (m_pMatch == nullptr || (wRequestID != DBO_GR_MATCH_FEE_RESULT && wRequestID != DBO_GR_MATCH_QUIT_RESULT))
    return false;
  if (wDataSize != sizeof(DBO_GR_MatchResult)) return false;
  DBO_GR_MatchResult answer;
  std::memcpy(&answer, pData, sizeof answer);
  IServerUserItem* user = m_ServerUserManager.SearchUserItem(answer.dwUserID);
  if (user == nullptr) return true;  // gone meanwhile
  return m_pMatch->OnEventDataBase(wRequestID, user, &answer.dwResult, sizeof answer.dwResult);
}

// One free robot that has not signed up asks the match for a place.
void CAttemperEngineSink::SignUpOneAndroid() {
  for (WORD i = 0; IServerUserItem* user = m_ServerUserManager.EnumUserItem(i); ++i) {
    if (user->IsAndroidUser() && user->GetUserStatus() == US_FREE && user->GetUserEnlist() == 0) {
      m_pMatch->OnUserJoinGame(user, 0);
      return;
    }
  }
}
