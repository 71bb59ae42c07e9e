// The room's dispatch in a match room: timers and database answers of the match service,
// and robots that sign up instead of taking seats.
#include <cstring>

#include "CAttemperEngineSink.h"
#include "CMatchUnits.h"
#include "CTraceService.h"
#include "DataBaseRequests.h"
#include "text.h"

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
  IServerUserItem* user = m_ServerUserManager.SearchUserItem(answer.Request.dwUserID);
  if (user == nullptr) {
    SettleForLeaver(wRequestID, answer);
    return true;
  }
  return m_pMatch->OnEventDataBase(wRequestID, user, &answer.dwResult, sizeof answer.dwResult);
}

// The user left while his request was with the database. A quit has refunded already; a
// sign-up took his fee for a match he is in no list of, so the fee goes back at once. The
// refund is once per sign-up, so a refund that finds it done changes nothing.
void CAttemperEngineSink::SettleForLeaver(WORD wRequestID, const DBO_GR_MatchResult& answer) {
  if (wRequestID != DBO_GR_MATCH_FEE_RESULT || answer.dwResult != MATCH_FEE_OK) return;
  DBR_GR_MatchSignup refund = answer.Request;
  refund.wTicketID = refund.wTicketCount = 0;  // the refund gives back what the sign-up row took
  m_pDataBase->PostDataBaseRequest(DBR_GR_MATCH_QUIT, 0, &refund, sizeof refund);
  CTraceService::TraceString(FormatString(u"报名费退还：用户 %u 在报名完成前离开，比赛 %u 场次 %u", refund.dwUserID,
                                          refund.dwMatchID, refund.dwMatchNO)
                                 .c_str(),
                             TraceLevel_Info);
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
